#include "gearmenu/StatusLines.h"

#include "gearmenu/MenuCommon.h"
#include "memory/VehicleMemory.h"
#include "ui/Names.h"
#include "ui/Speed.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace {

// A record read from a file or a vehicle may hold fewer ratios than its top gear asks for: a
// missing one reads as 0 here rather than past the list.
float RatioAt(const CGearConfig& record, std::size_t gear) {
    return gear < record.Ratios.size() ? record.Ratios[gear] : 0.0f;
}

std::string LoadTypeText(ELoadType type) {
    switch (type) {
    case ELoadType::ModelPlate:
        return "Model & Plate";
    case ELoadType::Model:
        return "Model";
    case ELoadType::None:
        return "None";
    }
    return fmt::format("Unknown ({})", static_cast<std::int32_t>(type));
}

// " (Was {:.3f})" with the compared value when there is one and it differs (NaN differs).
std::string WasSuffix(const std::optional<float>& was, float now) {
    if (!was || *was == now)
        return "";
    return fmt::format(" (Was {:.3f})", *was);
}

}  // namespace

std::vector<std::string> GetGearboxStatusLines(const CGearScript& script, const CGearConfig* record,
                                               std::uint8_t highlightedGear, int unit) {
    const auto Speed = [unit](float mps) { return FormatSpeed(mps, unit); };
    const CGearConfig& shown = record ? *record : script.config;
    const CGearConfig* compared = record ? nullptr : script.loadedConfig;
    const bool differs = compared && !(shown == *compared);

    std::vector<std::string> lines;
    lines.push_back(std::string(ShownText(shown.Description)) + (differs ? " ~o~(Unsaved)~s~" : ""));

    const CGearConfig* origin = record ? record : compared;
    lines.push_back(std::string("Origin: ") +
                    (origin ? (origin->ReadOnly ? "Base config" : "Vehicle config") : "Default"));
    lines.push_back("Load type: " + LoadTypeText(shown.LoadType));
    lines.push_back(" ");

    const bool shownCvt = shown.TopGear == 1 && shown.CVT.Enable;
    std::string topGear = fmt::format("Top gear: {}{}", shown.TopGear, shownCvt ? " (CVT)" : "");
    if (compared && compared->TopGear != shown.TopGear) {
        const bool comparedCvt = compared->TopGear == 1 && compared->CVT.Enable && !shown.CVT.Enable;
        topGear += fmt::format(" (Was {}{})", compared->TopGear, comparedCvt ? " (CVT)" : "");
    }
    lines.push_back(topGear);

    std::string finalDrive = "Final drive: " + Speed(shown.DriveMaxVel);
    if (compared && !(compared->DriveMaxVel == shown.DriveMaxVel))
        finalDrive += fmt::format(" (Was {})", Speed(compared->DriveMaxVel));
    lines.push_back(finalDrive);
    lines.push_back(" ");
    lines.push_back("Gear ratios:");

    const int topShown = shown.TopGear;
    const std::size_t firstGearLine = lines.size();
    const int lastGear = compared ? std::max<int>(topShown, compared->TopGear) : topShown;
    for (int i = 0; i <= lastGear; ++i) {
        const auto gear = static_cast<std::uint8_t>(i);
        std::string line;
        if (i > topShown) {
            line = fmt::format("{}: None", GearName(gear));
        } else {
            const float ratio = RatioAt(shown, gear);
            line = fmt::format("{}{}: {:.3f} ({})", gear == highlightedGear ? "-> " : "", GearName(gear), ratio,
                               Speed(shown.DriveMaxVel / ratio));
        }
        if (differs) {
            if (i > compared->TopGear)
                line += " (Was None)";
            else if (i > topShown || !(RatioAt(shown, gear) == RatioAt(*compared, gear)))
                line += fmt::format(" (Was {:.3f})", RatioAt(*compared, gear));
        }
        lines.push_back(line);
    }

    // A running CVT takes the place of the 1st gear's ratio: its six values stand where that line
    // was, also when the loaded record had more gears (their lines read None, with the old ratios),
    // so the lines give the ends of the CVT's range that the chart draws.
    if (shownCvt) {
        const auto was = [&](float CGearConfig::SCVT::*field) -> std::optional<float> {
            if (!compared)
                return std::nullopt;
            return compared->CVT.*field;
        };
        std::vector<std::string> cvtLines;
        for (const SCvtField& field : kCvtFields) {
            const float value = shown.CVT.*field.member;
            std::string line = fmt::format("{}: {:.3f}", field.statusLabel, value);
            if (field.isRatio)
                line += fmt::format(" ({})", Speed(shown.DriveMaxVel / value));
            cvtLines.push_back(line + WasSuffix(was(field.member), value));
        }
        const auto firstGear = lines.begin() + static_cast<std::ptrdiff_t>(firstGearLine + 1);
        lines.insert(lines.erase(firstGear), cvtLines.begin(), cvtLines.end());
    }

    if (!record) {
        const auto currentGear = static_cast<std::uint8_t>(script.memory.GetCurrentGear(script.vehicle));
        lines.push_back(" ");
        lines.push_back(fmt::format("Current gear: {}", currentGear));
        lines.push_back(fmt::format("Current ratio: {:3f}", script.memory.GetGearRatio(script.vehicle, currentGear)));
    }
    return lines;
}
