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

class CGearConfig {
public:
    // The simulated CVT: off by default; its six parameters are described, with their defaults,
    // in kCvtFields.
    struct SCVT {
        bool Enable = false;
        float LowRatio = DefaultOf(&SCVT::LowRatio);
        float HighRatio = DefaultOf(&SCVT::HighRatio);
        float RPMTarget = DefaultOf(&SCVT::RPMTarget);        // normalised engine speed (0.2 idle, 1.0 max)
        float ShiftUpSpeed = DefaultOf(&SCVT::ShiftUpSpeed);  // ratio ranges per second, falling
        float ShiftDownSpeed = DefaultOf(&SCVT::ShiftDownSpeed);  // ratio ranges per second, rising
        float LoadResponseRate = DefaultOf(&SCVT::LoadResponseRate);  // per second

        // The default of one of the six parameters, from kCvtFields.
        static constexpr float DefaultOf(float SCVT::*member);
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

// One parameter of the simulated CVT, as the file reader and writer, the equality, the editor's
// menu and the status lines all take it. A value read from a file is kept as written; the limits
// bound what the menu steps and types, and an infinity read from a file.
struct SCvtField {
    float CGearConfig::SCVT::*member;
    const char* element;       // the file's element name
    float defaultValue;        // new records, records built from a vehicle, files without the element
    float min;                 // the editor's limits
    float max;
    float step;                // one press of left or right in the menu
    const char* menuLabel;     // the menu row
    const char* menuDetail;    // the row's first detail line
    const char* menuHint;      // a second detail line, or null
    bool showsShiftTime;       // the row adds the time the value takes through the whole range
    const char* statusLabel;   // the status line
    bool isRatio;              // the status line adds the top speed the ratio gives
};

// The six parameters, in file, menu and status line order.
inline constexpr SCvtField kCvtFields[] = {
    {&CGearConfig::SCVT::LowRatio, "CVT.LowRatio", 3.3f, 0.0f, 10.0f, 0.01f, "CVT: Low range ratio",
     "Gear ratio for low range gearing, essentially \"first gear\".", nullptr, false, "Low range ratio", true},
    {&CGearConfig::SCVT::HighRatio, "CVT.HighRatio", 0.9f, 0.0f, 10.0f, 0.01f, "CVT: High range ratio",
     "Gear ratio for high range gearing, essentially \"top gear\".", nullptr, false, "High range ratio", true},
    {&CGearConfig::SCVT::RPMTarget, "CVT.RPMTarget", 0.8f, 0.01f, 0.99f, 0.01f, "CVT: RPM Power target",
     "Relative RPM where the engine delivers peak power.", nullptr, false, "RPM Target", false},
    {&CGearConfig::SCVT::ShiftUpSpeed, "CVT.ShiftUpSpeed", 4.0f, 0.25f, 100.0f, 0.25f, "CVT: Shift up speed",
     "Speed at which the CVT can go through the full RPM range when upshifting.",
     "1.0 -> 1s, 5.0 -> 0.2s, 10.0 -> 0.1s", true, "Shift up speed", false},
    {&CGearConfig::SCVT::ShiftDownSpeed, "CVT.ShiftDownSpeed", 8.0f, 0.25f, 100.0f, 0.25f, "CVT: Shift down speed",
     "Speed at which the CVT can go through the full RPM range when downshifting. Should be quicker than upshifts.",
     "1.0 -> 1s, 5.0 -> 0.2s, 10.0 -> 0.1s", true, "Shift down speed", false},
    {&CGearConfig::SCVT::LoadResponseRate, "CVT.LoadResponseRate", 2.0f, 0.01f, 10.0f, 0.01f,
     "CVT: Load response rate", "Rate at which the CVT closes the gap to the target RPM.",
     "Higher -> faster response", false, "Load response rate", false},
};

constexpr float CGearConfig::SCVT::DefaultOf(float SCVT::*member) {
    for (const SCvtField& field : kCvtFields) {
        if (field.member == member)
            return field.defaultValue;
    }
    return 0.0f;
}

// The load type that a plate text stands for.
[[nodiscard]] ELoadType LoadTypeFromPlate(std::string_view plate);
