// The player, seats and the entity natives the gearbox controller and the NPC update ask: who is
// in which vehicle, whether an entity exists or is dead, a vehicle's model, plate and engine.
// Scenario commands: enter, leave, engine, kill, delete.
#include "Player.h"

#include "Registry.h"
#include "VehicleFaults.h"
#include "World.h"

#include <string>

namespace sim {

namespace {

constexpr std::uint64_t kPlayerPedId = 0xd80958fc74e988a6ULL;
constexpr std::uint64_t kVehiclePedIsIn = 0x9a9112a0fe9a4713ULL;
constexpr std::uint64_t kPedInVehicleSeat = 0xbb40dd2270b65366ULL;
constexpr std::uint64_t kIsSeatFree = 0x22ac59a870e6a669ULL;
constexpr std::uint64_t kEntityExists = 0x7239b21a38f536baULL;
constexpr std::uint64_t kPedInVehicle = 0xa3ee4a07279bb9dbULL;
constexpr std::uint64_t kEntityModel = 0x9f47b058362c84b5ULL;
constexpr std::uint64_t kPlateText = 0x7ce1ccb9b293020eULL;
constexpr std::uint64_t kEntityDead = 0x5f9532f3b5cc2551ULL;
constexpr std::uint64_t kEngineRunning = 0xae31e7df9b5b132eULL;

Vehicle* Existing(int handle) {
    Vehicle* v = World::Get().ByHandle(handle);
    return v && v->exists ? v : nullptr;
}

// Seats of every vehicle: the driver's (-1) and three more.
constexpr int kLastSeat = 2;

// Handles of the characters the game seats in traffic vehicles.
struct OccupantHandles {
    int next = 0x7001;
};

int NextOccupantHandle() {
    int& next = Host::Get().Model<OccupantHandles>().next;
    const int handle = next;
    next += 0x100;
    return handle;
}

// Who sits in a seat of an existing vehicle: the player, a character the game seated, or 0.
int SeatOccupant(const Vehicle& v, int seat) {
    const auto& player = Player();
    if (player.vehicle == v.handle && player.seat == seat)
        return player.ped;
    const auto it = v.occupants.find(seat);
    return it == v.occupants.end() ? 0 : it->second;
}

bool IsOccupant(int handle) {
    for (const auto& v : World::Get().Vehicles())
        for (const auto& [seat, ped] : v->occupants)
            if (v->exists && ped == handle)
                return true;
    return false;
}

// The vehicle the player sits in, while it exists.
int PlayerVehicle() {
    auto& player = Player();
    return Existing(player.vehicle) ? player.vehicle : 0;
}

const Registration natives([](Host& host) {
    host.RegisterNative(kPlayerPedId, [](NativeContext& call) { call.ReturnInt(Player().ped); });
    host.RegisterNative(kVehiclePedIsIn, [](NativeContext& call) {
        call.ReturnInt(call.Int(0) == Player().ped ? PlayerVehicle() : 0);
    });
    // The game answers who sits in an empty seat of a traffic vehicle by seating a random
    // character there first.
    host.RegisterNative(kPedInVehicleSeat, [](NativeContext& call) {
        Vehicle* v = Existing(call.Int(0));
        const int seat = call.Int(1);
        if (!v || seat < -1 || seat > kLastSeat) {
            call.ReturnInt(0);
            return;
        }
        int occupant = SeatOccupant(*v, seat);
        if (occupant == 0 && v->ambient && !v->dead)
            occupant = v->occupants[seat] = NextOccupantHandle();
        call.ReturnInt(occupant);
    });
    host.RegisterNative(kIsSeatFree, [](NativeContext& call) {
        const Vehicle* v = Existing(call.Int(0));
        const int seat = call.Int(1);
        call.ReturnBool(v && seat >= -1 && seat <= kLastSeat && SeatOccupant(*v, seat) == 0);
    });
    host.RegisterNative(kEntityExists, [](NativeContext& call) {
        call.ReturnBool(call.Int(0) == Player().ped || Existing(call.Int(0)) != nullptr || IsOccupant(call.Int(0)));
    });
    host.RegisterNative(kPedInVehicle, [](NativeContext& call) {
        call.ReturnBool(call.Int(0) == Player().ped && call.Int(1) != 0 && PlayerVehicle() == call.Int(1));
    });
    host.RegisterNative(kEntityModel, [](NativeContext& call) {
        const Vehicle* v = Existing(call.Int(0));
        call.ReturnUInt(v ? v->modelHash : 0);
    });
    host.RegisterNative(kPlateText, [](NativeContext& call) {
        const Vehicle* v = Existing(call.Int(0));
        call.ReturnText(v ? v->plate.c_str() : nullptr);
    });
    host.RegisterNative(kEntityDead, [](NativeContext& call) {
        const Vehicle* v = Existing(call.Int(0));
        call.ReturnBool(v && v->dead);
    });
    host.RegisterNative(kEngineRunning, [](NativeContext& call) {
        const Vehicle* v = Existing(call.Int(0));
        call.ReturnBool(v && v->engineOn && !v->dead);
    });
});

const Registration enterCommand("enter",
    "enter ID [seat=driver|passenger] — the player takes a seat (a bare enter is select)",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    // A bare `enter` is the short form of the menu's select key (`select`, MenuKeys.cpp).
    if (const CommandHandler* select = args.empty() ? FindCommand("select") : nullptr) {
        (*select)(host, args, out);
        return;
    }
    if (args.empty() || args.size() > 2)
        throw ScenarioError("usage: enter ID [seat=driver|passenger]");
    Vehicle& v = World::Get().Named(args[0]);
    int seat = -1;
    if (args.size() == 2) {
        if (args[1] == "seat=driver")
            seat = -1;
        else if (args[1] == "seat=passenger")
            seat = 0;
        else
            throw ScenarioError("expected seat=driver or seat=passenger, not '" + args[1] + "'");
    }
    if (!v.exists)
        throw ScenarioError("vehicle '" + args[0] + "' no longer exists");
    v.occupants.erase(seat);  // a character the game seated there makes room for the player
    Player().vehicle = v.handle;
    Player().seat = seat;
});

const Registration leaveCommand("leave", "leave — the player gets out",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (!args.empty())
        throw ScenarioError("usage: leave");
    Player().vehicle = 0;
    Player().seat = 0;
});

const Registration engineCommand("engine", "engine ID on|off — switch the vehicle's engine",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 2)
        throw ScenarioError("usage: engine ID on|off");
    World::Get().Named(args[0]).engineOn = ParseOnOff(args[1]);
});

const Registration killCommand("kill", "kill ID — the vehicle is dead",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: kill ID");
    Vehicle& v = World::Get().Named(args[0]);
    v.dead = true;
    v.engineOn = false;
});

// `delete ID` deletes at once; with `at=N` or `native=HASH` the deletion is armed to strike while
// the script runs inside a frame (VehicleFaults.cpp).
const Registration deleteCommand("delete",
    "delete ID [at=N] [native=HASH] — the vehicle no longer exists (at once, or at a native call inside the next frame)",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.empty())
        throw ScenarioError("usage: delete ID [at=N] [native=HASH]");
    Vehicle& v = World::Get().Named(args[0]);
    if (args.size() == 1) {
        DeleteVehicle(v);
        return;
    }
    ArmDeletion(v, std::vector<std::string>(args.begin() + 1, args.end()));
});

const Registration playerSection([](Host&, nlohmann::json& state) {
    const auto& player = Player();
    const Vehicle* v = Existing(player.vehicle);
    if (!v) {
        state["player"] = {{"vehicle", nullptr}, {"seat", nullptr}};
        return;
    }
    state["player"] = {{"vehicle", v->id}, {"seat", player.seat == -1 ? "driver" : "passenger"}};
});

}  // namespace

void DeleteVehicle(Vehicle& vehicle) {
    World::Get().Delete(vehicle);
    if (Player().vehicle == vehicle.handle)
        Player().vehicle = 0;
}

PlayerState& Player() {
    return Host::Get().Model<PlayerState>();
}

}  // namespace sim
