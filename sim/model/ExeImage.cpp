#include "ExeImage.h"

#include "ScriptPrograms.h"

#include "Registry.h"
#include "SimHost.h"
#include "VehicleLayout.h"
#include "World.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace sim::image {

namespace {

constexpr std::size_t kArenaSize = 256 * 1024;
constexpr std::size_t kPage = 4096;
alignas(kPage) std::uint8_t arena[kArenaSize];

constexpr std::size_t kSlotSize = 0x400;          // one pattern (and its stubs) per slot
constexpr std::size_t kFirstSlot = 0x2000;        // code-like filler before the first pattern
constexpr std::size_t kDecoyOffset = 0x10000;     // second copies (must never be the ones found)
constexpr std::size_t kDataCell = kArenaSize - 0x100;  // a readable data cell for RIP-relative loads

const char* const kHostLibrary = "ScriptHookV.dll";
const char* const kFallbackExport = "?getScriptHandleBaseAddress@@YAPEAEH@Z";

// The game's entity-address function, reached through the planted call or jump.
std::uint8_t* EntityAddressEntry(int handle) { return World::Get().EntityAddress(handle); }

struct Planter {
    std::uint8_t* at;  // where the pattern starts
    const VehicleLayout& layout;
    bool decoy;

    void Put32(std::size_t offset, std::int64_t value) const {
        if (value < INT32_MIN || value > INT32_MAX)
            throw std::logic_error("stand-in image: value out of 32-bit range");
        const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
        for (int i = 0; i < 4; ++i)
            at[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // Displacement of a call or jump whose 32-bit operand lies at `offset` to `target`.
    void PutRel32(std::size_t offset, const void* target) const {
        const auto next = reinterpret_cast<std::intptr_t>(at + offset + 4);
        Put32(offset, reinterpret_cast<std::intptr_t>(target) - next);
    }
    // jmp qword [rip+0] followed by the absolute address of the entity-address entry.
    void PutJumpToEntry(std::size_t offset) const {
        const std::uint8_t jump[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
        std::memcpy(at + offset, jump, sizeof jump);
        const auto target = reinterpret_cast<std::uint64_t>(&EntityAddressEntry);
        std::memcpy(at + offset + sizeof jump, &target, sizeof target);
    }
    // A field offset; decoys carry a different one.
    [[nodiscard]] std::int64_t Field(int offset) const { return offset + (decoy ? 0x40 : 0); }
};

struct PlantRow {
    const char* name;
    int minVersion;
    int maxVersion;
    const char* code;  // hexadecimal bytes, "??" free
    std::function<void(const Planter&)> encode;
};

// The game's code around each field, per version range.
const std::vector<PlantRow>& Rows() {
    static const std::vector<PlantRow> rows = {
        // call <entity address> right after loading the handle
        {"entity", 1010, INT_MAX, "41 8B 4C 1C ?? E8 ?? ?? ?? ??",
         [](const Planter& p) { p.PutRel32(6, reinterpret_cast<const void*>(&EntityAddressEntry)); }},
        // the function itself: cmp ecx,-1; je +0x64; mov r8d,ecx; ...
        {"entity", 1001, 1009, "83 F9 FF 74 64 41 89 C8",
         [](const Planter& p) {
             p.PutJumpToEntry(8);
             p.PutJumpToEntry(5 + 0x64);
         }},
        {"entity", 101, 1000, "85 ED 74 0F 8B CD E8 ?? ?? ?? ?? 48 8B F8 48 85 C0 74 2E",
         [](const Planter& p) { p.PutRel32(7, reinterpret_cast<const void*>(&EntityAddressEntry)); }},
        // the function itself: cmp ecx,-1; je +0x31; mov r9,[rip+d]; mov r8d,ecx; mov rax,[r9+8]; ...
        {"entity", INT_MIN, 100, "83 F9 FF 74 31 4C 8B 0D ?? ?? ?? ?? 44 8B C1 49 8B 41 08",
         [](const Planter& p) {
             p.PutRel32(8, arena + kDataCell);
             p.PutJumpToEntry(19);
             p.PutJumpToEntry(5 + 0x31);
         }},
        {"gear", 1001, INT_MAX, "0F B7 8E ?? ?? 00 00 66 3B 8E ?? ?? 00 00 74 ??",
         [](const Planter& p) {
             p.Put32(3, p.Field(p.layout.nextGear));
             p.Put32(10, p.Field(p.layout.currentGear));
         }},
        {"gear", INT_MIN, 1000, "48 8D 8F ?? ?? ?? ?? 4C 8B C3 F3 0F 11 7C 24",
         [](const Planter& p) { p.Put32(3, p.Field(p.layout.nextGear)); }},
        {"driveforce", 46, 1000, "F3 0F 10 8F ?? ?? ?? ?? F3 0F 5E ?? 41 0F 2F ??",
         [](const Planter& p) { p.Put32(4, p.Field(p.layout.driveForce)); }},
        {"rpm", INT_MIN, 1000, "76 03 0F 28 F0 F3 44 0F 10 93 ?? ?? ?? ??",
         [](const Planter& p) { p.Put32(10, p.Field(p.layout.rpm)); }},
        {"handling", 1001, INT_MAX, "88 90 ?? ?? ?? 00 0F B7 90 ?? 00 00 00",
         [](const Planter& p) { p.Put32(2, p.Field(p.layout.handling) + 9); }},
        {"handling", INT_MIN, 1000, "3C 03 0F 85 ?? ?? ?? ?? 48 8B 41 20 48 8B 88 ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??",
         [](const Planter& p) { p.Put32(22, p.Field(p.layout.handling)); }},
        {"throttle", 1001, INT_MAX, "F3 0F 11 BE ?? ?? 00 00 48 8B 86 ?? ?? 00 00 F3 0F 59 B8 ?? 00 00 00 48 89 DA",
         [](const Planter& p) { p.Put32(4, p.Field(p.layout.throttle) - 16); }},
        {"throttle", INT_MIN, 1000, "74 0A F3 0F 11 ?? ?? ?? ?? ?? EB 25",
         [](const Planter& p) { p.Put32(6, p.Field(p.layout.throttle) - 16); }},
        {"wheels", 1001, INT_MAX,
         "8B 90 ?? ?? 00 00 4C 8B ?? ?? ?? 00 00 48 8B 40 20 48 8B 80 B0 00 00 00 4C 8B ?? F3 0F 11 44 24 30",
         [](const Planter& p) { p.Put32(2, p.Field(p.layout.wheelCount)); }},
        {"wheels", INT_MIN, 1000, "3B B7 ?? ?? ?? ?? 7D 0D",
         [](const Planter& p) { p.Put32(2, p.Field(p.layout.wheelCount)); }},
        {"wheelangvel", 1001, INT_MAX, "C7 83 ?? ?? 00 00 00 00 00 00 48 89 D9 48 8D 54 24 30",
         [](const Planter& p) { p.Put32(2, p.Field(p.layout.wheelAngularVelocity) - 16); }},
        {"wheelangvel", INT_MIN, 1000, "45 0F 57 ?? F3 0F 11 ?? ?? ?? 00 00 F3 0F 5C",
         [](const Planter& p) { p.Put32(8, p.Field(p.layout.wheelAngularVelocity) - 12); }},
    };
    return rows;
}

// "41 8B ?? E8" -> bytes, with -1 for a free byte.
std::vector<int> Decode(const char* code) {
    std::vector<int> out;
    for (const char* c = code; *c;) {
        if (*c == ' ') {
            ++c;
            continue;
        }
        if (c[0] == '?' && c[1] == '?') {
            out.push_back(-1);
        } else {
            auto digit = [](char h) {
                return h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h - 'a' + 10;
            };
            out.push_back(digit(c[0]) * 16 + digit(c[1]));
        }
        c += 2;
    }
    return out;
}

// What is planted in the arena, and what to plant at the next frame.
struct ImageState {
    std::set<std::string> absent;  // patterns left out
    bool dirty = true;             // the arena is planted anew at the next frame
    int plantedVersion = INT_MIN;
    std::vector<std::pair<std::string, std::uintptr_t>> planted;  // pattern name, address
};

ImageState& State() { return Host::Get().Model<ImageState>(); }

void Protect(bool writable) {
#ifdef _WIN32
    DWORD previous = 0;
    VirtualProtect(arena, kArenaSize, writable ? PAGE_READWRITE : PAGE_EXECUTE_READ, &previous);
#else
    mprotect(arena, kArenaSize, writable ? PROT_READ | PROT_WRITE : PROT_READ | PROT_EXEC);
#endif
}

// Deterministic filler that looks like code to a scanner: mostly the bytes compilers emit most.
void FillWithCode() {
    static const std::uint8_t common[] = {0x48, 0x8B, 0x89, 0x00, 0x0F, 0xE8, 0x4C, 0x24, 0x44, 0x41, 0xFF, 0x85,
                                          0xC0, 0x83, 0x8D, 0x74, 0x75, 0xEB, 0xC3, 0xCC, 0x10, 0x20, 0x08, 0x40};
    std::uint32_t state = 0x2545F491u;
    for (std::size_t i = 0; i < kArenaSize; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t r = state >> 8;
        arena[i] = (r & 3) != 0 ? common[(r >> 2) % sizeof common] : static_cast<std::uint8_t>(r >> 12);
    }
}

void PlantOne(const PlantRow& row, std::uint8_t* at, const VehicleLayout& layout, bool decoy) {
    const std::vector<int> bytes = Decode(row.code);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        at[i] = bytes[i] >= 0 ? static_cast<std::uint8_t>(bytes[i]) : 0x11;
    row.encode(Planter{at, layout, decoy});
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] >= 0 && at[i] != bytes[i])
            throw std::logic_error(std::string("stand-in image: encoding breaks the pattern of ") + row.name);
    }
}

// The first place in the arena where the row's fixed bytes occur (the simulator's own check
// that nothing before the planted copy looks like it).
const std::uint8_t* FirstOccurrence(const PlantRow& row) {
    const std::vector<int> bytes = Decode(row.code);
    for (std::size_t a = 0; a + bytes.size() <= kArenaSize; ++a) {
        std::size_t i = 0;
        while (i < bytes.size() && (bytes[i] < 0 || arena[a + i] == bytes[i]))
            ++i;
        if (i == bytes.size())
            return arena + a;
    }
    return nullptr;
}

void Plant(int version) {
    Protect(true);
    FillWithCode();
    std::memset(arena + kDataCell, 0, kArenaSize - kDataCell);
    // The data cell holds a pointer to itself: the old entity code loads through it.
    const auto self = reinterpret_cast<std::uint64_t>(arena + kDataCell);
    std::memcpy(arena + kDataCell, &self, sizeof self);

    // The script program table reference of the menu's selector probe, before the pattern slots.
    std::memset(arena, 0xCC, kFirstSlot);
    PlantScriptTableReference(arena + 0x1000, version);

    const VehicleLayout layout = LayoutFor(version);
    State().planted.clear();
    std::size_t slot = 0;
    for (const auto& row : Rows()) {
        if (version < row.minVersion || version > row.maxVersion)
            continue;
        std::uint8_t* at = arena + kFirstSlot + slot * kSlotSize;
        ++slot;
        std::memset(at, 0xCC, kSlotSize);
        if (State().absent.contains(row.name))
            continue;
        PlantOne(row, at, layout, false);
        State().planted.emplace_back(row.name, reinterpret_cast<std::uintptr_t>(at));
        if (std::string(row.name) != "entity") {
            std::memset(at + kDecoyOffset, 0xCC, kSlotSize);
            PlantOne(row, at + kDecoyOffset, layout, true);
        }
    }
    for (const auto& row : Rows()) {
        if (version < row.minVersion || version > row.maxVersion)
            continue;
        const std::uint8_t* first = FirstOccurrence(row);
        const std::uintptr_t expected = PlantedAt(row.name);
        if (reinterpret_cast<std::uintptr_t>(first) != expected && !(State().absent.contains(row.name) && !first))
            throw std::logic_error(std::string("stand-in image: filler holds the pattern of ") + row.name);
    }
    Protect(false);
    State().plantedVersion = version;
    State().dirty = false;
}

void InstallHostLibrary(Host& host) {
    host.exports[std::string(kHostLibrary) + "!"] = nullptr;
    host.exports[std::string(kHostLibrary) + "!" + kFallbackExport] = reinterpret_cast<void*>(&EntityAddressEntry);
}

const Registration part([](Host& host) {
    host.imageBase = reinterpret_cast<std::uintptr_t>(arena);
    host.imageSize = kArenaSize;
    InstallHostLibrary(host);
    host.AddFrameStep([&host] { Prepare(host); });
});

const Registration absentCommand("absent",
    "absent NAME — leave a code pattern out of the stand-in executable (entity, gear, driveforce, rpm, handling, throttle, wheels, wheelangvel, fallback, scripthook)",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    if (args.size() != 1)
        throw ScenarioError("absent PATTERN|fallback|scripthook");
#ifdef _WIN32
    // The real plug-in looks the host library up through Windows, in the stand-in ScriptHookV.dll
    // that is really loaded: the simulated export table it never asks.
    if (args[0] == "fallback" || args[0] == "scripthook")
        out << "note: under Wine the plug-in asks the real ScriptHookV.dll, which absent " << args[0]
            << " does not change; it has no effect here\n";
#else
    (void)out;
#endif
    if (args[0] == "fallback")
        RemoveFallbackExport(host);
    else if (args[0] == "scripthook")
        UnloadHostLibrary(host);
    else {
        try {
            SetAbsent(args[0]);
        } catch (const std::invalid_argument& e) {
            throw ScenarioError(e.what());
        }
        Prepare(host);
    }
});

}  // namespace

const std::vector<std::string>& PatternNames() {
    static const std::vector<std::string> names = {"entity",   "gear",     "driveforce", "rpm",
                                                   "handling", "throttle", "wheels",     "wheelangvel"};
    return names;
}

void Prepare(Host& host) {
    const ImageState& image = State();
    if (image.dirty || image.plantedVersion != host.Config().gameVersion)
        Plant(host.Config().gameVersion);
}

void SetAbsent(const std::string& name, bool isAbsent) {
    const auto& names = PatternNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw std::invalid_argument("unknown pattern '" + name + "'");
    if (isAbsent)
        State().absent.insert(name);
    else
        State().absent.erase(name);
    State().dirty = true;
}

void ClearAbsent() {
    State().absent.clear();
    State().dirty = true;
}

std::uintptr_t PlantedAt(const std::string& name) {
    for (const auto& [plantedName, address] : State().planted) {
        if (plantedName == name)
            return address;
    }
    return 0;
}

void RemoveFallbackExport(Host& host) {
    host.exports.erase(std::string(kHostLibrary) + "!" + kFallbackExport);
}

void UnloadHostLibrary(Host& host) {
    const std::string prefix = std::string(kHostLibrary) + "!";
    for (auto it = host.exports.begin(); it != host.exports.end();)
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? host.exports.erase(it) : std::next(it);
}

void RestoreHostLibrary(Host& host) { InstallHostLibrary(host); }

std::size_t Size() { return kArenaSize; }

}  // namespace sim::image
