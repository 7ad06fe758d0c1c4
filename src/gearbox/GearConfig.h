#pragma once
// The gear configuration record: a vehicle's gearbox as the plug-in edits, stores and applies it.
// A plain value, copied whole; equality compares the gearbox values only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ELoadType : std::int32_t {
    ModelPlate = 0,
    Model = 1,
    None = 2,
};

// Plate texts that mark a record as loading for a whole model, or for no vehicle.
inline constexpr std::string_view kPlateAutoloadModel = "autoload_model";
inline constexpr std::string_view kPlateUndefined = "undefined";

// Defaults of the simulated CVT: one set for new records, records built from a vehicle and
// files that lack a CVT element.
namespace CvtDefaults {
inline constexpr bool Enable = false;
inline constexpr float LowRatio = 3.3f;
inline constexpr float HighRatio = 0.9f;
inline constexpr float RPMTarget = 0.8f;
inline constexpr float ShiftUpSpeed = 4.0f;
inline constexpr float ShiftDownSpeed = 8.0f;
inline constexpr float LoadResponseRate = 2.0f;
}  // namespace CvtDefaults

// The editor's limits: the values a record may hold and hand to a vehicle, whether typed, stepped
// or read from a file.
namespace GearLimits {
inline constexpr float MinDriveMaxVel = 1.0f;     // m/s
inline constexpr float MaxDriveMaxVel = 1000.0f;  // m/s
inline constexpr float MinReverseRatio = -10.0f;
inline constexpr float MaxReverseRatio = -0.1f;
inline constexpr float MinForwardRatio = 0.1f;
inline constexpr float MaxForwardRatio = 10.0f;
}  // namespace GearLimits

// The editor's limits of the simulated CVT's parameters.
namespace CvtLimits {
inline constexpr float MinRatio = 0.0f;  // low and high range ratios
inline constexpr float MaxRatio = 10.0f;
inline constexpr float MinRPMTarget = 0.01f;
inline constexpr float MaxRPMTarget = 0.99f;
inline constexpr float MinShiftSpeed = 0.25f;  // up and down
inline constexpr float MaxShiftSpeed = 100.0f;
inline constexpr float MinLoadResponseRate = 0.01f;
inline constexpr float MaxLoadResponseRate = 10.0f;
}  // namespace CvtLimits

class CGearConfig {
public:
    struct SCVT {
        bool Enable = CvtDefaults::Enable;
        float LowRatio = CvtDefaults::LowRatio;
        float HighRatio = CvtDefaults::HighRatio;
        float RPMTarget = CvtDefaults::RPMTarget;          // normalised engine speed (0.2 idle, 1.0 max)
        float ShiftUpSpeed = CvtDefaults::ShiftUpSpeed;    // ratio ranges per second, falling
        float ShiftDownSpeed = CvtDefaults::ShiftDownSpeed;  // ratio ranges per second, rising
        float LoadResponseRate = CvtDefaults::LoadResponseRate;  // per second
    };

    std::string ModelName;
    std::uint32_t ModelHash = 0;
    std::string PlateText;
    ELoadType LoadType = ELoadType::ModelPlate;
    std::string Description;
    std::uint8_t TopGear = 0;
    float DriveMaxVel = 0.0f;  // metres per second
    std::vector<float> Ratios;  // index 0 = reverse, i = gear i; TopGear + 1 entries
    SCVT CVT;
    bool Unsaved = false;
    bool MarkedForDeletion = false;
    bool ReadOnly = false;
    std::string Path;

    // True when the gearbox values agree (plain float ==, so NaN is unequal to itself).
    [[nodiscard]] bool operator==(const CGearConfig& other) const;
};

// The load type that a plate text stands for.
[[nodiscard]] ELoadType LoadTypeFromPlate(std::string_view plate);
