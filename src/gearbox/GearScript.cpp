#include "gearbox/GearScript.h"

#include "gearbox/CvtSimulation.h"
#include "host/GameNatives.h"
#include "host/Native.h"
#include "memory/VehicleMemory.h"
#include "platform/Platform.h"
#include "util/AsciiCase.h"
#include "util/Logger.h"

#include <algorithm>
#include <cctype>

namespace {

std::int64_t NowMs() { return static_cast<std::int64_t>(Platform::SteadyClockMs()); }

bool EntityExists(int entity) { return Native::Bool(GameNatives::kDoesEntityExist, entity); }

// Whether the vehicle's gearbox can be read: its structure's address and the top gear's offset.
bool VehicleMemoryReadable(const CVehicleMemory& memory, int vehicle) {
    return memory.vehicleOffsets.topGearOffset != 0 && memory.GetAddressOfEntity(vehicle) != nullptr;
}

std::string Trim(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

}  // namespace

CGearScript::CGearScript(std::vector<CGearConfig>& library, const CVehicleMemory& vehicleMemory)
    : configs(library), memory(vehicleMemory), lastCheckMs(NowMs()) {}

bool IsPlayerDriving(int vehicle, int ped, bool checkDriverSeat) {
    if (vehicle == 0 || !EntityExists(vehicle) || !Native::Bool(GameNatives::kIsPedInVehicle, ped, vehicle, 0))
        return false;
    if (!checkDriverSeat)
        return true;
    // A free driver's seat is not the player's; asking who sits in it would seat a random driver.
    if (Native::Bool(GameNatives::kIsVehicleSeatFree, vehicle, -1, 0))
        return false;
    return Native::Int(GameNatives::kGetPedInVehicleSeat, vehicle, -1, 0) == ped;
}

bool PlateEquals(std::string a, std::string b) { return ToLowerAscii(Trim(a)) == ToLowerAscii(Trim(b)); }

void CGearScript::Tick() {
    const int ped = Native::Int(GameNatives::kPlayerPedId);
    const int candidate = Native::Int(GameNatives::kGetVehiclePedIsIn, ped, 0);
    const int newVehicle = IsPlayerDriving(candidate, ped, true) ? candidate : 0;
    if (newVehicle != vehicle) {
        vehicle = newVehicle;
        applyPending_ = false;
        cvtRpm = memory.GetCurrentRPM(vehicle);
        const auto ratios = memory.GetGearRatios(vehicle);
        cvtRatio = ratios.size() >= 2 ? ratios[1] : 1.0f;
        Autoload(true, false);
        LogAppliedConfig();
    }
    if (!EntityExists(vehicle))
        return;
    KeepConfigApplied();
}

void CGearScript::LogAppliedConfig() const {
    // A base record is read-only; of the player's files, a model record is found by the model and
    // any other by the plate (the search order of Autoload).
    if (loadedConfig == nullptr || config.TopGear >= memory.gearSlotCount)
        return;
    const char* match = loadedConfig->ReadOnly                     ? "the model, in the base file"
                        : loadedConfig->LoadType == ELoadType::Model ? "the model"
                                                                     : "the plate";
    logger.Write(INFO, "[Gearbox] Applied to the player's {}: {} (matched {})", loadedConfig->ModelName,
                 loadedConfig->Path, match);
}

void CGearScript::KeepConfigApplied() {
    // The vehicle's own gearbox read while its memory could not be reached is all zeros: it is
    // read again once the memory can be, so those zeros never overwrite the car. A car read
    // properly keeps its configuration, whatever its top gear, and the game's changes are undone.
    if (configUnread_ && loadedConfig == nullptr && !config.Unsaved && VehicleMemoryReadable(memory, vehicle))
        TakeVehicleGearbox();
    // What was written while the vehicle had no address (the entering step's writes, the initial
    // drive velocity among them, which the periodic check does not compare) is written once it has one.
    if (applyPending_ && memory.GetAddressOfEntity(vehicle) != nullptr)
        ApplyConfig();
    if (NowMs() > lastCheckMs + checkIntervalMs && NeedsReapply()) {
        lastCheckMs = NowMs();
        ApplyConfig();
    }
    if (config.CVT.Enable && VehicleMemoryReadable(memory, vehicle) && memory.GetTopGear(vehicle) == 1)
        UpdateCVT();
}

void CGearScript::Autoload(bool checkDriver, bool keepUnsaved) {
    if (!EntityExists(vehicle)) {
        loadedConfig = nullptr;
        return;
    }
    if (checkDriver) {
        const int ped = Native::Int(GameNatives::kPlayerPedId);
        if (vehicle == 0 || !Native::Bool(GameNatives::kIsPedInVehicle, ped, vehicle, 0)) {
            loadedConfig = nullptr;
            TakeVehicleGearbox();
            return;
        }
    }
    const std::uint32_t model = Native::UInt(GameNatives::kGetEntityModel, vehicle);
    const std::string plate = Native::Text(GameNatives::kGetVehiclePlateText, vehicle);

    const CGearConfig* found = nullptr;
    const auto firstWhere = [&](auto&& matches) -> const CGearConfig* {
        for (const auto& record : configs) {
            if (record.ModelHash == model && matches(record))
                return &record;
        }
        return nullptr;
    };
    found = firstWhere([&](const CGearConfig& r) { return !r.ReadOnly && PlateEquals(r.PlateText, plate); });
    if (!found)
        found = firstWhere([](const CGearConfig& r) { return !r.ReadOnly && r.LoadType == ELoadType::Model; });
    if (!found)
        found = firstWhere([](const CGearConfig& r) { return r.ReadOnly && r.LoadType == ELoadType::Model; });

    loadedConfig = found;
    if (!(keepUnsaved && config.Unsaved)) {
        if (found) {
            config = *found;
            configUnread_ = false;
        } else {
            TakeVehicleGearbox();
        }
    }
    ApplyConfig();
}

void CGearScript::TakeVehicleGearbox() {
    config = DefaultConfig();
    configUnread_ = !VehicleMemoryReadable(memory, vehicle);
}

void CGearScript::ApplyConfig() {
    // A record can come from a file whose top gear exceeds this game's ratio array: the game would
    // then read past it, so such a record is not written at all.
    applyPending_ = false;
    if (config.TopGear >= memory.gearSlotCount)
        return;
    applyPending_ = memory.GetAddressOfEntity(vehicle) == nullptr;
    memory.SetTopGear(vehicle, config.TopGear);
    memory.SetDriveMaxFlatVel(vehicle, config.DriveMaxVel);
    memory.SetInitialDriveMaxFlatVel(vehicle, config.DriveMaxVel / 1.2f);
    const std::size_t slots = std::min<std::size_t>(config.Ratios.size(), memory.gearSlotCount);
    for (std::size_t i = 0; i < slots; ++i)
        memory.SetGearRatio(vehicle, static_cast<int>(i), config.Ratios[i]);
}

bool CGearScript::NeedsReapply() const {
    if (memory.GetTopGear(vehicle) != config.TopGear)
        return true;
    if (!(memory.GetDriveMaxFlatVel(vehicle) == config.DriveMaxVel))
        return true;
    const auto ratios = memory.GetGearRatios(vehicle);
    for (std::size_t i = 0; i < config.TopGear; ++i) {
        const float current = i < ratios.size() ? ratios[i] : 0.0f;
        const float wanted = i < config.Ratios.size() ? config.Ratios[i] : 0.0f;
        if (!(current == wanted))
            return true;
    }
    return false;
}

CGearConfig CGearScript::DefaultConfig() const {
    CGearConfig record;
    record.ModelName = "noconfig";
    record.ModelHash = 0;
    record.PlateText = "noconfig";
    record.LoadType = ELoadType::None;
    record.Description = "Default";
    record.TopGear = memory.GetTopGear(vehicle);
    record.DriveMaxVel = memory.GetDriveMaxFlatVel(vehicle);
    record.Ratios = memory.GetGearRatios(vehicle);
    return record;
}

void CGearScript::UpdateCVT() {
    const float dt = Native::Float(GameNatives::kGetFrameTime);
    const auto wheelSpeeds = memory.GetWheelSpeeds(vehicle);
    SCvtState state{cvtRatio, cvtRpm};
    const auto out =
        StepCvt(config.CVT, {dt, memory.GetDriveMaxFlatVel(vehicle), wheelSpeeds, memory.GetThrottleP(vehicle)}, state);
    if (!out)
        return;
    cvtRatio = state.ratio;
    cvtRpm = state.rpm;
    memory.SetGearRatio(vehicle, 1, *out);
}
