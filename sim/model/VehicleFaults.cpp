// Vehicle faults that strike while the script runs: `delete ID at=N native=HASH` (armed here,
// parsed by the delete command in Player.cpp) and `address ID null|real`.
#include "VehicleFaults.h"

#include "Player.h"
#include "Registry.h"
#include "World.h"

#include <cstdint>
#include <ostream>

namespace sim {

namespace {

// One armed deletion: the handle of the vehicle it concerns, the counted call that carries it out,
// and this frame's count. It stays in the list until OnNativeCall erases it.
struct ArmedDeletion {
    int handle = 0;
    int call = 1;              // the counted call that deletes, from 1
    std::uint64_t hash = 0;    // 0: every native call counts
    int counted = 0;           // counted calls in this frame
};

struct ArmedDeletions {
    std::vector<ArmedDeletion> list;
};

// The armed deletions are kept as a model part of the host, so every function here works on the
// same list.
std::vector<ArmedDeletion>& Armed() { return Host::Get().Model<ArmedDeletions>().list; }

std::uint64_t ParseHash(const std::string& word) {
    // Requires the "0x" prefix plus at least one digit, and at most 16 digits, so the value fits
    // 64 bits.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    if (!hex || word.size() > 18)
        throw ScenarioError("native=HASH takes a hexadecimal hash such as 0x7239b21a38f536ba, not '" + word + "'");
    std::uint64_t hash = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const char c = word[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            throw ScenarioError("not a hexadecimal hash: '" + word + "'");
        // Each digit shifts in four bits; for example "0x1A" gives 1, then 0x1A = 26.
        hash = hash << 4 | static_cast<std::uint64_t>(digit);
    }
    return hash;
}

// Counts the call for every armed deletion it concerns and carries out those it reaches.
void OnNativeCall(std::uint64_t hash, const std::vector<std::uint64_t>& args) {
    auto& armed = Armed();
    for (std::size_t i = 0; i < armed.size();) {
        ArmedDeletion& a = armed[i];
        // Only the low 32 bits of the first argument are compared with the handle. A call without
        // arguments counts as naming the vehicle.
        const bool namesIt = args.empty() || static_cast<int>(static_cast<std::uint32_t>(args[0])) == a.handle;
        const bool counts = a.hash == 0 || (hash == a.hash && namesIt);
        // For example, with at=2 the first counting call brings `counted` to 1 and keeps the
        // entry; the second brings it to 2 and carries out the deletion.
        if (!counts || ++a.counted < a.call) {
            ++i;
            continue;
        }
        Vehicle* vehicle = World::Get().ByHandle(a.handle);
        // The entry is erased without advancing i, because the next entry moves into slot i. A
        // handle with no vehicle only disarms.
        armed.erase(armed.begin() + static_cast<std::ptrdiff_t>(i));
        if (vehicle)
            DeleteVehicle(*vehicle);
    }
}

const Registration part([](Host& host) {
    // Counts restart each frame, so at=N means the Nth counting call within one frame.
    host.AddFrameStep([] {
        for (auto& a : Armed())
            a.counted = 0;
    });
    host.AddCallStep(OnNativeCall);
});

const Registration addressCommand("address",
    "address ID null|real — the game's entity-address lookup answers null for the vehicle, or its address again",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 2 || (args[1] != "null" && args[1] != "real"))
        throw ScenarioError("usage: address ID null|real");
    // World::EntityAddress answers null while this flag is set.
    World::Get().Named(args[0]).addressNull = args[1] == "null";
});

}  // namespace

void ArmDeletion(Vehicle& vehicle, const std::vector<std::string>& options) {
    if (!vehicle.exists)
        throw ScenarioError("vehicle '" + vehicle.id + "' no longer exists");
    ArmedDeletion armed;
    armed.handle = vehicle.handle;
    for (const std::string& option : options) {
        // rfind(..., 0) == 0 tests for a prefix; a later option of the same kind overrides an
        // earlier one.
        if (option.rfind("at=", 0) == 0)
            armed.call = ParseInt(option.substr(3));
        else if (option.rfind("native=", 0) == 0)
            armed.hash = ParseHash(option.substr(7));
        else
            throw ScenarioError("usage: delete ID [at=N] [native=HASH]");
    }
    // Checked after all options are read, so a missing at= keeps the default of 1.
    if (armed.call < 1)
        throw ScenarioError("at=N counts native calls from 1");
    Armed().push_back(armed);
}

}  // namespace sim
