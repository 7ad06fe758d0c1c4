// Scenario commands and the JSON state of the world's vehicles: model, vehicle, poke,
// print vehicle, and the "vehicles" section of the dump.
#include "ExeImage.h"
#include "Registry.h"
#include "World.h"

#include <cstdio>
#include <limits>
#include <ostream>
#include <sstream>

namespace sim {

namespace {

// "key=value" words of a command after its positional words.
std::map<std::string, std::string> Options(const CommandArgs& args, std::size_t positional,
                                           std::initializer_list<const char*> known) {
    // Every word from `positional` on must be key=value with a key from `known`. A repeated key
    // keeps its last value, and a value may be empty; e.g. "plate=" gives "".
    std::map<std::string, std::string> options;
    for (std::size_t i = positional; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos)
            throw ScenarioError("expected key=value: '" + args[i] + "'");
        const std::string key = args[i].substr(0, eq);
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || key == k;
        if (!isKnown)
            throw ScenarioError("unknown option '" + key + "'");
        // The key ends at the first '=', so "name=a=b" gives key "name" and value "a=b".
        options[key] = args[i].substr(eq + 1);
    }
    return options;
}

std::string Number(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 3.14159265 prints as 3.14159
    // and 2.0 as 2; NaN and infinities print as text.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string List(const std::vector<float>& values) {
    // Values are joined by commas without spaces; an empty vector gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += Number(values[i]);
    }
    return text;
}

// Seat numbers of the characters the game seated ("none" when there are none).
std::string OccupiedSeats(const Vehicle& v) {
    // Seats are listed in the occupant container's iteration order.
    std::string text;
    for (const auto& [seat, ped] : v.occupants) {
        if (!text.empty())
            text += ',';
        text += std::to_string(seat);
    }
    return text.empty() ? "none" : text;
}

// Forward linear speed of each wheel (the game stores forward rotation as negative).
std::vector<float> WheelSpeeds(const Vehicle& v) {
    std::vector<float> speeds;
    for (std::size_t i = 0; i < v.wheels.size(); ++i)
        speeds.push_back(0.0f - v.WheelAngularVelocity(i) * v.WheelRadius(i));
    return speeds;
}

const Registration modelCommand("model", "model NAME [label=LABEL] [name=TEXT] — declare or change a vehicle model",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.empty())
        throw ScenarioError("model NAME [label=LABEL] [name=TEXT]");
    const auto options = Options(args, 1, {"label", "name"});
    std::optional<std::string> label;
    // The outer optional records whether name= was given. The inner one is empty when the value is
    // NULL, so DeclareModel gets three distinct cases: no name given, NULL, or text.
    std::optional<std::optional<std::string>> name;
    if (options.contains("label"))
        label = options.at("label");
    if (options.contains("name"))
        name = options.at("name") == "NULL" ? std::optional<std::string>() : options.at("name");
    World::Get().DeclareModel(args[0], label, name);
});

const Registration vehicleCommand("vehicle",
    "vehicle ID MODEL [plate=TEXT] [gears=N] [ratios=R0,R1,...] [maxvel=MPS] [engine=on|off] [wheels=N] [radius=M] [gamecvt=on|off] [ambient=on|off] — spawn a vehicle (ambient: traffic, the default; off: owned)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() < 2)
        throw ScenarioError(
            "vehicle ID MODEL [plate=] [gears=] [ratios=] [maxvel=] [engine=] [wheels=] [radius=] [gamecvt=] [ambient=]");
    const auto options =
        Options(args, 2, {"plate", "gears", "ratios", "maxvel", "engine", "wheels", "radius", "gamecvt", "ambient"});
    // VehicleSetup's defaults hold for every option that is not given.
    VehicleSetup setup;
    if (options.contains("plate"))
        setup.plate = options.at("plate");
    if (options.contains("gears"))
        setup.gears = ParseInt(options.at("gears"));
    if (options.contains("ratios")) {
        std::stringstream list(options.at("ratios"));
        std::string item;
        // Each comma-separated item is parsed as a number, in order.
        while (std::getline(list, item, ','))
            setup.ratios.push_back(static_cast<float>(ParseNumber(item)));
        // Without gears=, the gear count is the ratio count minus one; e.g. ratios=3.3,2.0,1.4,1.0
        // gives gears=3. An explicit gears= wins whatever the list length.
        if (!options.contains("gears"))
            setup.gears = static_cast<int>(setup.ratios.size()) - 1;
    }
    if (options.contains("maxvel"))
        setup.maxVel = static_cast<float>(ParseNumber(options.at("maxvel")));
    if (options.contains("engine"))
        setup.engineOn = ParseOnOff(options.at("engine"));
    if (options.contains("wheels"))
        setup.wheels = ParseInt(options.at("wheels"));
    if (options.contains("radius"))
        setup.radius = static_cast<float>(ParseNumber(options.at("radius")));
    if (options.contains("gamecvt"))
        setup.gameCvt = ParseOnOff(options.at("gamecvt"));
    if (options.contains("ambient"))
        setup.ambient = ParseOnOff(options.at("ambient"));
    image::Prepare(host);
    try {
        World::Get().Spawn(host, args[0], args[1], setup);
    } catch (const std::invalid_argument& e) {
        throw ScenarioError(e.what());
    }
});

// A float field's value: a number, or "nan", "inf" or "-inf", as a game with a broken vehicle may
// hold in its memory.
float PokedFloat(const std::string& word) {
    // These three words give their special values, and any other word goes through ParseNumber.
    if (word == "nan")
        return std::numeric_limits<float>::quiet_NaN();
    if (word == "inf")
        return std::numeric_limits<float>::infinity();
    if (word == "-inf")
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(ParseNumber(word));
}

const Registration pokeCommand("poke",
    "poke ID FIELD VALUE — the game changes a field of the vehicle's memory (topgear, ratio.N, maxvel, initmaxvel, rpm, throttle, gear)",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 3)
        throw ScenarioError("poke ID FIELD VALUE");
    Vehicle& v = World::Get().Named(args[0]);
    const std::string& field = args[1];
    const VehicleLayout& l = v.layout;
    if (field == "topgear") {
        const int gear = ParseInt(args[2]);
        // topGear is one byte, so the range 0 to 255 is enforced before narrowing.
        if (gear < 0 || gear > 255)
            throw ScenarioError("topgear must be 0 to 255");
        v.Set<std::uint8_t>(l.topGear, static_cast<std::uint8_t>(gear));
    } else if (field.rfind("ratio.", 0) == 0) {
        const int slot = ParseInt(field.substr(6));
        if (slot < 0 || slot >= l.ratioSlots)
            throw ScenarioError("ratio slot must be 0 to " + std::to_string(l.ratioSlots - 1));
        // Each ratio slot is a 4-byte float, so e.g. ratio.2 writes at l.ratios + 8.
        v.Set<float>(l.ratios + slot * 4, PokedFloat(args[2]));
    } else if (field == "maxvel") {
        v.Set<float>(l.maxVel, PokedFloat(args[2]));
    } else if (field == "initmaxvel") {
        v.Set<float>(l.initialMaxVel, PokedFloat(args[2]));
    } else if (field == "rpm") {
        v.Set<float>(l.rpm, PokedFloat(args[2]));
    } else if (field == "throttle") {
        v.Set<float>(l.throttle, PokedFloat(args[2]));
    } else if (field == "gear") {
        const int gear = ParseInt(args[2]);
        if (gear < 0 || gear > 0xFFFF)
            throw ScenarioError("gear must be 0 to 65535");
        v.Set<std::uint16_t>(l.currentGear, static_cast<std::uint16_t>(gear));
        // The same gear goes to the next gear as well, so the two fields agree after a poke.
        v.Set<std::uint16_t>(l.nextGear, static_cast<std::uint16_t>(gear));
    } else {
        throw ScenarioError("unknown field '" + field + "' (topgear, ratio.N, maxvel, initmaxvel, rpm, throttle, gear)");
    }
});

const Registration printVehicleCommand("print vehicle",
    "print vehicle ID — the gearbox and wheel fields of the vehicle's memory",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    if (args.size() != 1)
        throw ScenarioError("print vehicle ID");
    // Nothing here checks exists; the output reports it and still reads the fields from the
    // vehicle's memory.
    const Vehicle& v = World::Get().Named(args[0]);
    const VehicleLayout& l = v.layout;
    out << "vehicle " << v.id << " model=" << v.model << " plate=\"" << v.plate << "\""
        << " exists=" << (v.exists ? "true" : "false") << "\n"
        << "  topGear=" << static_cast<int>(v.Get<std::uint8_t>(l.topGear))
        << " currentGear=" << v.Get<std::uint16_t>(l.currentGear) << " nextGear=" << v.Get<std::uint16_t>(l.nextGear)
        << "\n"
        << "  ratios=" << List(v.Ratios()) << "\n"
        << "  driveMaxVel=" << Number(v.Get<float>(l.maxVel))
        << " initialDriveMaxVel=" << Number(v.Get<float>(l.initialMaxVel)) << " rpm=" << Number(v.Get<float>(l.rpm))
        << " throttle=" << Number(v.Get<float>(l.throttle)) << "\n"
        << "  wheels=" << v.wheels.size() << " wheelSpeeds=" << List(WheelSpeeds(v)) << "\n"
        << "  ambient=" << (v.ambient ? "true" : "false") << " occupants=" << OccupiedSeats(v)
        << " steering=" << Number(v.steering) << "\n";
});

const Registration vehiclesSection([](Host&, nlohmann::json& state) {
    // Starting from an object makes an empty world dump as {} rather than null.
    nlohmann::json vehicles = nlohmann::json::object();
    // Every vehicle the World lists is included, keyed by id, with its exists flag.
    for (const auto& vehicle : World::Get().Vehicles()) {
        const Vehicle& v = *vehicle;
        const VehicleLayout& l = v.layout;
        vehicles[v.id] = {
            {"model", v.model},
            {"modelHash", v.modelHash},
            {"plate", v.plate},
            {"exists", v.exists},
            {"topGear", v.Get<std::uint8_t>(l.topGear)},
            {"ratios", v.Ratios()},
            {"driveMaxVel", v.Get<float>(l.maxVel)},
            {"initialDriveMaxVel", v.Get<float>(l.initialMaxVel)},
            {"rpm", v.Get<float>(l.rpm)},
            {"throttle", v.Get<float>(l.throttle)},
            {"currentGear", v.Get<std::uint16_t>(l.currentGear)},
            {"wheelSpeeds", WheelSpeeds(v)},
            {"ambient", v.ambient},
            {"steering", v.steering},
        };
        // Occupants are an array of seat and handle pairs, in the container's iteration order.
        nlohmann::json occupants = nlohmann::json::array();
        for (const auto& [seat, ped] : v.occupants)
            occupants.push_back({{"seat", seat}, {"handle", ped}});
        vehicles[v.id]["occupants"] = std::move(occupants);
    }
    state["vehicles"] = std::move(vehicles);
});

}  // namespace

}  // namespace sim
