/*
 * Draws the bodies of the main menu and the gearbox editor, both working on the player
 * controller's `config`. Each edit row's left, right and select callbacks change the config in
 * place; edits of top gear, final drive, ratios and the presets then go through ApplyAndMark,
 * which pushes the config to the vehicle and flags it unsaved. The editor draws its status panel
 * at most once per frame. A highlighted gear row draws it with that gear marked, and the end of
 * the body draws it only when no gear row did. The CVT path draws it and returns early.
 */
#include "gearmenu/GearboxMenus.h"

#include "BuildInfo.h"
#include "config/ConfigLibrary.h"
#include "gearmenu/GearPresets.h"
#include "gearmenu/GearboxPanel.h"
#include "gearmenu/MenuCommon.h"
#include "gearmenu/StatusLines.h"
#include "memory/VehicleMemory.h"
#include "ui/Keyboard.h"
#include "ui/Names.h"
#include "ui/Speed.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Appended to the main menu's status row and to the editor subtitle whenever `config.Unsaved` is
// set.
constexpr const char* kUnsavedMark = " ~o~(Unsaved)~s~";
const std::vector<std::string> kSettingsDetails = {"Change script preferences."};

// The game's own CVT flag in the handling data's flags word.
constexpr std::uint32_t kHandlingFlagCvt = 0x1000;

// Final drive bounds in metres per second; FinalDriveOption scales them into the display unit
// before comparing.
constexpr float kMinDriveMaxVel = GearLimits::MinDriveMaxVel;
constexpr float kMaxDriveMaxVel = GearLimits::MaxDriveMaxVel;
// One left or right press moves a ratio by this amount.
constexpr float kRatioStep = 0.01f;

// The allowed range of one gear row: reverse takes the reverse range, every forward gear the
// forward range.
struct RatioLimits {
    float min;
    float max;
};
constexpr RatioLimits kReverseLimits = {GearLimits::MinReverseRatio, GearLimits::MaxReverseRatio};
constexpr RatioLimits kForwardLimits = {GearLimits::MinForwardRatio, GearLimits::MaxForwardRatio};

// Whether the vehicle's ratio array can be reached at all (a read of it would otherwise yield 0).
bool RatioArrayAddressable(const CVehicleMemory& memory, int vehicle) {
    return memory.vehicleOffsets.gearRatiosOffset != 0 && memory.GetAddressOfEntity(vehicle) != nullptr;
}

// The config is applied to the vehicle first, then flagged, so the car already runs the edited
// values when the panel shows "(Unsaved)".
void ApplyAndMark(CGearScript& script) {
    script.ApplyConfig();
    script.config.Unsaved = true;
}

// Left stops at 1 forward gear and right at `gearSlotCount - 1`. `Ratios` is resized to `TopGear +
// 1` (reverse plus forward gears) on every press, even one refused at a limit, so the list length
// keeps matching the top gear.
void TopGearOption(Varnel::Menu& menu, CGearScript& script) {
    CGearConfig& config = script.config;
    const auto onLeft = [&] {
        if (config.TopGear > 1)
            --config.TopGear;
        config.Ratios.resize(config.TopGear + 1u);
        ApplyAndMark(script);
    };
    const auto onRight = [&] {
        if (config.TopGear + 1 <= script.memory.gearSlotCount - 1)
            ++config.TopGear;
        config.Ratios.resize(config.TopGear + 1u);
        // The new top gear starts a little taller than the one below it, as the game's own curves
        // do; at the limit this re-derives the top gear's ratio.
        if (config.TopGear > 1 && RatioArrayAddressable(script.memory, script.vehicle)) {
            // The new ratio is taken from the vehicle's current ratio for the gear below, not from
            // `config`. For example, a 5th gear at 1.000 gives a 6th gear of 0.900.
            const float ratio = script.memory.GetGearRatio(script.vehicle, config.TopGear - 1) * 0.9f;
            script.memory.SetGearRatio(script.vehicle, config.TopGear, ratio);
            config.Ratios.back() = ratio;
        }
        ApplyAndMark(script);
    };
    menu.OptionPlus(fmt::format("Top gear: < {} >", config.TopGear), {}, nullptr, onRight, onLeft, "",
                    {"Press left to decrease top gear, right to increase top gear.",
                     "~r~Warning: The default gearbox can't shift down from 9th gear!"});
}

// `d` holds the final drive speed in the display unit. Each press steps it by one unit and is
// refused if the step would leave the range. A typed value is clamped into the range instead, and
// `store` converts it back to metres per second.
void FinalDriveOption(Varnel::Menu& menu, CGearScript& script, int unit, CNotifier& notifier) {
    CGearConfig& config = script.config;
    const float f = SpeedFactor(unit);
    float d = config.DriveMaxVel * f;
    const auto store = [&] {
        config.DriveMaxVel = d / f;
        ApplyAndMark(script);
    };
    const auto onLeft = [&] {
        if (!(d - 1.0f < f * kMinDriveMaxVel))
            d = d - 1.0f;
        store();
    };
    const auto onRight = [&] {
        if (!(d + 1.0f > f * kMaxDriveMaxVel))
            d = d + 1.0f;
        store();
    };
    const std::string details =
        fmt::format("Select to type final drive in {}. Press left to decrease, right to increase.", SpeedUnitText(unit));
    if (menu.OptionPlus(fmt::format("Final drive max: < {} >", FormatSpeed(config.DriveMaxVel, unit)), {}, nullptr,
                        onRight, onLeft, "", {details})) {
        if (PromptFloat(notifier, d)) {
            d = std::clamp(d, f * kMinDriveMaxVel, f * kMaxDriveMaxVel);
            store();
        }
    }
}

// The six parameters of the simulated CVT; true when any of them was acted on.
bool CvtOptions(Varnel::Menu& menu, CGearConfig::SCVT& cvt, CNotifier& notifier) {
    // Adapts PromptFloat to FloatOption's typed-entry callback, so every CVT field can also be
    // typed.
    const auto prompt = [&notifier](float& value) { return PromptFloat(notifier, value); };
    bool changed = false;
    for (const SCvtField& field : kCvtFields) {
        float& value = cvt.*field.member;
        std::vector<std::string> details = {field.menuDetail};
        if (field.menuHint)
            details.emplace_back(field.menuHint);
        // Shows the value's reciprocal as seconds; for example, a value of 4 reads "approx 0.25s".
        if (field.showsShiftTime)
            details.push_back(fmt::format("Currently approx {:.2f}s", 1.0f / value));
        // `|=` keeps the result true once any one of the six fields has been acted on.
        changed |= menu.FloatOption(field.menuLabel, value, field.min, field.max, field.step, prompt, details);
    }
    return changed;
}

// One row per gear, reverse first; true when one of them is highlighted (its panel is drawn).
bool GearRatioOptions(Varnel::Menu& menu, CGearScript& script, const std::string& vehicleName, SPanelStyle style,
                      CNotifier& notifier) {
    CGearConfig& config = script.config;
    bool anyHighlighted = false;
    for (int i = 0; i <= config.TopGear; ++i) {
        // A record that holds fewer ratios than its top gear shows only the gears it has.
        if (static_cast<std::size_t>(i) >= config.Ratios.size())
            break;
        const auto gear = static_cast<std::uint8_t>(i);
        const RatioLimits limits = i == 0 ? kReverseLimits : kForwardLimits;
        // `i` is captured by value because the callbacks must edit the ratio of this row, not the
        // loop's later value.
        const auto onLeft = [&, i] {
            // A press that would leave the gear's limits leaves the ratio unchanged, but the
            // config is still applied and marked.
            const float x = config.Ratios[i] - kRatioStep;
            if (!(x < limits.min))
                config.Ratios[i] = x;
            ApplyAndMark(script);
        };
        const auto onRight = [&, i] {
            const float x = config.Ratios[i] + kRatioStep;
            if (!(x > limits.max))
                config.Ratios[i] = x;
            ApplyAndMark(script);
        };
        bool highlighted = false;
        if (menu.OptionPlus(fmt::format("{} gear", GearName(gear)), {}, &highlighted, onRight, onLeft, "",
                            {"Select to type gear ratio. Press left to decrease, right to increase."})) {
            float typed = config.Ratios[i];
            if (PromptFloat(notifier, typed)) {
                // A typed ratio is clamped into the gear's limits rather than rejected.
                config.Ratios[i] = std::clamp(typed, limits.min, limits.max);
                ApplyAndMark(script);
            }
        }
        // The panel is drawn here with this gear marked; the caller then skips its own panel.
        if (highlighted) {
            anyHighlighted = true;
            GearboxPanel(menu, script, nullptr, gear, style, vehicleName);
        }
    }
    return anyHighlighted;
}

}  // namespace

// Without a vehicle only the settings entry is offered; otherwise the status row, the editor,
// loading, saving and settings.
void MainMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state) {
    menu.Title("Kestrova");
    menu.Subtitle(std::string("~b~") + KESTROVA_VERSION_STRING);

    if (!HasVehicle(script)) {
        menu.Option(kNoVehicleText, kNoVehicleDetails);
        menu.MenuOption("Settings", "settingsmenu", kSettingsDetails);
        return;
    }

    std::string statusText = "Gearbox status";
    std::vector<std::string> statusDetails;
    if (script.config.Unsaved) {
        statusText += kUnsavedMark;
        statusDetails = {"~o~The current config has unsaved changes!~s~"};
    }
    bool statusHighlighted = false;
    menu.OptionPlus(statusText, {}, &statusHighlighted, nullptr, nullptr, "", statusDetails);
    // The status panel appears only while its row is highlighted, with no gear marked.
    if (statusHighlighted)
        GearboxPanel(menu, script, nullptr, kNoGearHighlighted, state.PanelStyle(), VehicleDisplayName(state.names, script));
    menu.MenuOption("Gearbox edit", "ratiomenu", {"Edit gearbox parameters: number of gears and gear ratios."});
    if (menu.MenuOption("Load ratios", "loadmenu"))
        state.library.LoadConfigs();
    menu.MenuOption("Save ratios", "savemenu");
    menu.MenuOption("Settings", "settingsmenu", kSettingsDetails);
}

void GearboxEditMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state) {
    const SPanelStyle style = state.PanelStyle();
    CGearConfig& config = script.config;
    menu.Title("Gearbox edit");
    // The subtitle names the loaded record's description (cut by ShownText) or "Default", plus the
    // unsaved mark.
    menu.Subtitle(std::string(script.loadedConfig ? ShownText(script.loadedConfig->Description) : "Default") +
                  (config.Unsaved ? kUnsavedMark : ""));

    if (!HasVehicle(script)) {
        menu.Option(kNoVehicleText, kNoVehicleDetails);
        return;
    }

    const std::string vehicleName = VehicleDisplayName(state.names, script);

    // A vehicle whose handling flags carry the game's CVT bit gets a notice instead of the top
    // gear row; final drive and ratios stay editable.
    if ((script.memory.GetHandlingFlags(script.vehicle) & kHandlingFlagCvt) != 0)
        menu.Option("Vehicle has CVT, can't be edited.", {"Get in a vehicle to change its gear stats."});
    else
        TopGearOption(menu, script);

    FinalDriveOption(menu, script, style.unit, state.notifier);

    // The simulated CVT can be switched only with exactly one forward gear.
    if (config.TopGear == 1) {
        if (menu.BoolOption("Custom CVT", config.CVT.Enable,
                            {"A continuous variable transmission (CVT) smoothly changes gear ratios. This option "
                             "simulates a tunable CVT."})) {
            config.Unsaved = true;
            // The simulation leaves its last ratio in the car, and the periodic check never looks
            // at the top gear's own ratio: switching it off puts the configured ratio back.
            if (!config.CVT.Enable)
                script.ApplyConfig();
        }
    }
    // With the simulated CVT running, its six parameters replace the ratio rows and presets, so
    // the panel is drawn here and the body ends.
    if (config.TopGear == 1 && config.CVT.Enable) {
        if (CvtOptions(menu, config.CVT, state.notifier))
            config.Unsaved = true;
        GearboxPanel(menu, script, nullptr, kNoGearHighlighted, style, vehicleName);
        return;
    }

    // Must run before the presets, so the presets know whether a gear row has already drawn the
    // panel.
    const bool gearHighlighted = GearRatioOptions(menu, script, vehicleName, style, state.notifier);

    const std::vector<std::string> overwrites = {"~r~Overwrites~w~ the ratios visible on the right!"};
    if (menu.Option("Apply geometric progression",
                    {"Set gear ratios based on geometric progression baseline, much like real transmissions.",
                     overwrites[0]})) {
        // Both presets replace the whole list with `TopGear + 1` entries, reverse first.
        config.Ratios = MakeGeometricRatios(config.TopGear);
        ApplyAndMark(script);
    }
    if (menu.Option("Apply default approximation",
                    {"Set ratios based on an approximation of the default curve, similar to vanilla Harth ratios.",
                     overwrites[0]})) {
        config.Ratios = MakeDefaultRatios(config.TopGear);
        ApplyAndMark(script);
    }

    // Drawn only when no gear row drew it, so the panel appears once per frame.
    if (!gearHighlighted)
        GearboxPanel(menu, script, nullptr, kNoGearHighlighted, style, vehicleName);
}
