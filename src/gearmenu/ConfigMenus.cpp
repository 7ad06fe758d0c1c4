/*
 * Draws the load, base-configuration and save menus over the plug-in's configuration library.
 * LoadMenu and BaseConfigMenu both go through ConfigList, which walks state.library.configs, keeps
 * the entries whose ReadOnly flag fits the list, filters them with the persistent search query
 * through ConfigMatches, and copies a selected entry's gearbox values into script.config. SaveMenu
 * either rewrites the file of the loaded record or, through SaveAsOption and SaveAsNewConfig, asks
 * for a description and writes a new file. After each successful write the library is reloaded so
 * that the lists show it.
 */
#include "gearmenu/ConfigMenus.h"

#include "config/ConfigFile.h"
#include "config/ConfigLibrary.h"
#include "gearmenu/MenuCommon.h"
#include "gearmenu/StatusLines.h"
#include "host/GameNatives.h"
#include "host/Native.h"
#include "menu/Keys.h"
#include "platform/Platform.h"
#include "ui/Keyboard.h"
#include "ui/Names.h"
#include "ui/Notify.h"
#include "util/AsciiCase.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Shown by every failing path of both the plain save and the save as new.
constexpr const char* kFailedToSave = "Failed to save configuration";

std::string CurrentSubtitle(const CGearScript& script) {
    return fmt::format("Current: {}", script.loadedConfig ? ShownText(script.loadedConfig->Description) : "None");
}

// The key is looked up by name in the key table and counts only when released this frame in the
// menu's own key tracking.
bool KeyJustUp(Varnel::KeyReleases& keys, const char* name) { return keys.IsKeyJustUp(Varnel::GetKeyCode(name)); }

// A negative code means the name has no key, so it never counts as held; keys also count only
// while the game window is in front.
bool KeyHeld(int key) { return key >= 0 && Platform::IsGameWindowInForeground() && Platform::IsKeyDown(key); }

bool ShiftHeld() { return KeyHeld(Varnel::GetKeyCode("LSHIFT")) || KeyHeld(Varnel::GetKeyCode("RSHIFT")); }

// Whether a key the search takes is held down now: a character key, minus, space, or a key that
// deletes.
bool TypingKeyHeld() {
    // Each printable character from space to '}' is tried as a one-character key name; characters
    // without a key code are skipped by KeyHeld.
    for (int c = 32; c <= 125; ++c) {
        if (KeyHeld(Varnel::GetKeyCode(std::string(1, static_cast<char>(c)))))
            return true;
    }
    // These are the same named keys ReadSearchKeys takes besides single characters.
    for (const char* name : {"VK_OEM_MINUS", "SPACE", "DELETE", "BACKSPACE"}) {
        if (KeyHeld(Varnel::GetKeyCode(name)))
            return true;
    }
    return false;
}

void SearchOption(Varnel::Menu& menu, CConfigSearchState& search) {
    // search.active holds the previous frame's highlight, so keys are read before the row is drawn
    // and the row already shows this frame's change.
    if (search.active)
        ReadSearchKeys(search.query, menu.keyReleases);
    const std::vector<std::string> extras = {
        "Type while this option is selected.",
        "Delete: remove last character",
        "Backspace: clear search",
        fmt::format("Searching for: {}", search.query.empty() ? std::string("<all>") : search.query),
    };
    menu.OptionPlus("Search configurations", extras, &search.active, nullptr, nullptr, "Search");
}

// Takes the gearbox values of a list entry into the working configuration; everything else of
// the working configuration, and the record it was loaded from, stays.
void TakeGearboxValues(CGearScript& script, const CGearConfig& record) {
    // Only the gearbox fields are copied: Path, Description and LoadType of the working
    // configuration stay as they were.
    CGearConfig& config = script.config;
    config.TopGear = record.TopGear;
    config.DriveMaxVel = record.DriveMaxVel;
    config.Ratios = record.Ratios;
    config.CVT = record.CVT;
    // With no loaded record the result is always unsaved; when the copied values bring the working
    // configuration back to the loaded record, it is not.
    config.Unsaved = !(script.loadedConfig && *script.loadedConfig == config);
    script.ApplyConfig();
}

void ConfigList(Varnel::Menu& menu, CGearScript& script, PluginState& state, bool readOnly,
                CConfigSearchState& search) {
    SearchOption(menu, search);
    // The query is lowered once here because ConfigMatches compares against an already lowered
    // query.
    const std::string lowerQuery = ToLowerAscii(search.query);
    const bool hasVehicle = HasVehicle(script);

    // total counts every entry of this list and shown counts only the matches, so an empty library
    // and a search with no hits get different messages.
    int total = 0;
    int shown = 0;
    for (CGearConfig& record : state.library.configs) {
        if (record.ReadOnly != readOnly)
            continue;
        ++total;
        // The game is asked for a name only where it is used (a search, a row on screen): it is
        // asked again every frame for a model it does not know yet on a row on screen, after a
        // short wait for the search's filtering of the others.
        const bool rowVisible = menu.RowVisible(menu.optionCount + 1);
        std::string name;
        // When neither applies, the name stays empty; with an empty query ConfigMatches accepts
        // the entry anyway.
        if (rowVisible || !lowerQuery.empty())
            name = state.names.GetConfigVehicleName(record.ModelName, record.ModelHash,
                                                    rowVisible ? UnknownName::AskAgain : UnknownName::Wait);
        if (!ConfigMatches(record, name, lowerQuery))
            continue;
        ++shown;

        std::string label;
        // Rows off screen keep an empty label, so no text is formatted for them.
        if (rowVisible)
            label = fmt::format("{}{}", &record == script.loadedConfig ? "-> " : "",
                                ConfigLabel(name, std::string(ShownText(record.Description))));
        std::vector<std::string> details;
        if (readOnly) {
            details.emplace_back(hasVehicle ? "Select to apply to the current vehicle."
                                            : "Get in a vehicle to apply this configuration.");
            details.emplace_back("Read-only base configuration. Save as a new configuration to customize it.");
        } else {
            details.emplace_back("Select to load.");
            if (record.MarkedForDeletion) {
                details.emplace_back(
                    "~r~Marked for deletion. ~s~Press Right again to restore. File will be removed on menu exit!");
                label = fmt::format("~r~{}", label);
            } else {
                details.emplace_back("Press Right to mark for deletion.");
            }
        }
        details.push_back(fmt::format("Filename: {}", Paths::FileName(record.Path)));

        // Base entries get no Right action, so they can never be marked for deletion.
        std::function<void()> onRight;
        if (!readOnly)
            onRight = [&record] { record.MarkedForDeletion = !record.MarkedForDeletion; };
        bool highlighted = false;
        if (menu.OptionPlus(label, {}, &highlighted, onRight, nullptr, "", details)) {
            // hasVehicle is read once before the loop and is used for every row.
            if (hasVehicle)
                TakeGearboxValues(script, record);
            else
                state.notifier.Notify("Get in a vehicle to apply a configuration.");
        }
        // The panel gets this entry rather than the working configuration, so it shows the
        // highlighted entry's gearing.
        if (highlighted)
            GearboxPanel(menu, script, &record, kNoGearHighlighted, state.PanelStyle(), "Info");
    }

    if (total == 0)
        menu.Option(readOnly ? "No base configurations" : "No saved ratios");
    else if (shown == 0)
        menu.Option("No matching configurations");
}

// One "Save as" row; true when a file was written (the library is then reloaded).
bool SaveAsOption(Varnel::Menu& menu, CGearScript& script, PluginState& state, const std::string& text,
                  const std::vector<std::string>& details, ELoadType loadType) {
    // Nothing happens unless the row is selected this frame.
    if (!menu.Option(text, details))
        return false;
    if (!SaveAsNewConfig(script, script.config, loadType, state))
        return false;
    // The library is reloaded only after a successful write.
    state.library.LoadConfigs();
    return true;
}

}  // namespace

bool ReadSearchKeys(std::string& query, Varnel::KeyReleases& keys) {
    // This runs every frame the search row is highlighted, so the frontend stays off for the whole
    // search.
    Native::Invoke(GameNatives::kSetPauseMenuActive, 0);
    Native::Invoke(GameNatives::kDisableAllControls, 2);
    // A letter held to type it must not also drive (W, S, A, D, F, Space are the game's keys too);
    // with nothing typed the player keeps the car, on the pad and the keyboard alike.
    if (TypingKeyHeld())
        Native::Invoke(GameNatives::kDisableAllControls, 0);
    // The first released character in code order wins and returns at once: when A and B are
    // released together, only 'A' is added.
    for (int c = 32; c <= 125; ++c) {
        const int key = Varnel::GetKeyCode(std::string(1, static_cast<char>(c)));
        if (key < 0)
            continue;
        if (keys.IsKeyJustUp(key)) {
            query.push_back(static_cast<char>(c));
            return true;
        }
    }
    // Shift is checked before the plain minus so that shift and minus give '_' and not '-'.
    if (ShiftHeld() && KeyJustUp(keys, "VK_OEM_MINUS")) {
        query.push_back('_');
        return true;
    }
    if (KeyJustUp(keys, "VK_OEM_MINUS")) {
        query.push_back('-');
        return true;
    }
    if (KeyJustUp(keys, "SPACE")) {
        query.push_back(' ');
        return true;
    }
    // On an empty query DELETE is not taken and the check falls through to BACKSPACE.
    if (KeyJustUp(keys, "DELETE") && !query.empty()) {
        query.pop_back();
        return true;
    }
    if (KeyJustUp(keys, "BACKSPACE")) {
        query.clear();
        return true;
    }
    return false;
}

bool ConfigMatches(const CGearConfig& record, const std::string& displayName, const std::string& lowerQuery) {
    // An empty query matches every entry.
    if (lowerQuery.empty())
        return true;
    for (const std::string_view text :
         {std::string_view(record.ModelName), std::string_view(displayName), std::string_view(record.Description),
          Paths::FileName(record.Path)}) {
        // Compared byte by byte as lowered, without a lowered copy of a text that may be long.
        const auto found = std::search(text.begin(), text.end(), lowerQuery.begin(), lowerQuery.end(),
                                       [](char a, char b) { return ToLowerAscii(a) == b; });
        if (found != text.end())
            return true;
    }
    return false;
}

std::string ConfigLabel(const std::string& displayName, const std::string& description) {
    // For example, with the name "Sultan" the description "Sultan sport" is returned as it is,
    // while "sport" becomes "Sultan - sport". An empty name always matches, so the description is
    // returned alone.
    if (description.compare(0, displayName.size(), displayName) == 0)
        return description;
    return fmt::format("{} - {}", displayName, description);
}

bool SaveAsNewConfig(CGearScript& script, CGearConfig& config, ELoadType loadType, PluginState& state) {
    // The unit is read before the keyboard waits.
    const int unit = state.Unit();
    state.notifier.Notify("Enter configuration description.");
    ShowKeyboard("", kDescriptionEntryLength);
    // WaitKeyboard blocks until input ends; no value means the player cancelled.
    std::optional<std::string> text = WaitKeyboard();
    if (!text) {
        state.notifier.Notify("Cancelled input");
        state.notifier.Notify("No config name entered. Not saving anything.");
        return false;
    }
    // Longer input is cut to kDescriptionEntryLength and logged, and the cut text is used from
    // then on.
    if (std::string cut = WithinLength(*text, kDescriptionEntryLength); cut.size() != text->size()) {
        logger.Write(WARNING, "[Config] Typed description longer than {} characters, cut to [{}]",
                     kDescriptionEntryLength, cut);
        text = std::move(cut);
    }
    // The keyboard held the game for as long as the player typed: the vehicle may be gone.
    if (!HasVehicle(script)) {
        state.notifier.Notify(kFailedToSave);
        return false;
    }

    CGearConfig record = config;
    record.ReadOnly = false;
    record.Unsaved = false;
    record.MarkedForDeletion = false;
    // An empty description is replaced by a generated one, but the file path below is still made
    // from the typed text.
    record.Description = text->empty() ? FormatDefaultDescription(state.names, script.vehicle, config, unit) : *text;

    const std::uint32_t model = Native::UInt(GameNatives::kGetEntityModel, script.vehicle);
    record.ModelHash = model;
    const std::string label = GetModelDisplayLabel(model);
    // The model name is kept only if hashing the display label gives the vehicle's model hash
    // again; otherwise it is left empty.
    record.ModelName = Native::UInt(GameNatives::kGetHashKey, label.c_str()) == model ? label : std::string();

    // The plate text encodes the load type: the real plate, the model-autoload marker or the
    // undefined marker.
    switch (loadType) {
    case ELoadType::ModelPlate:
        record.PlateText = Native::Text(GameNatives::kGetVehiclePlateText, script.vehicle);
        break;
    case ELoadType::Model:
        record.PlateText = std::string(kPlateAutoloadModel);
        break;
    case ELoadType::None:
        record.PlateText = std::string(kPlateUndefined);
        break;
    }
    record.LoadType = loadType;
    record.Path = MakeConfigFilePath(script.vehicle, config, *text, unit);

    // An empty path counts as a failed save, the same as a failed write.
    if (record.Path.empty() || !SaveConfigFile(record, record.Path)) {
        state.notifier.Notify(kFailedToSave);
        return false;
    }
    // Of the working configuration only Unsaved changes; its Path and the loaded record stay as
    // they were.
    config.Unsaved = false;
    state.notifier.Notify("Saved as new configuration");
    logger.Write(INFO, "[Config] Saved new configuration: {}", record.Path);
    return true;
}

void LoadMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state, CConfigSearchState& search) {
    menu.Title("Load configurations");
    menu.Subtitle(CurrentSubtitle(script));
    if (HasVehicle(script))
        ConfigList(menu, script, state, false, search);
    else
        menu.Option(kNoVehicleText, kNoVehicleDetails);
}

void BaseConfigMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state, CConfigSearchState& search) {
    menu.Title("Base configurations");
    // The base list is drawn even with no vehicle; selecting an entry then only shows a notice.
    menu.Subtitle(HasVehicle(script) ? CurrentSubtitle(script) : std::string("No current vehicle"));
    ConfigList(menu, script, state, true, search);
}

void SaveMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state) {
    menu.Title("Save configuration");
    menu.Subtitle(CurrentSubtitle(script));
    if (!HasVehicle(script)) {
        menu.Option(kNoVehicleText, kNoVehicleDetails);
        return;
    }

    CGearConfig& config = script.config;
    // The plain Save row is greyed out for a read-only record, an unchanged configuration or a
    // missing file, and is live only otherwise.
    if (const CGearConfig* loaded = script.loadedConfig) {
        if (loaded->ReadOnly) {
            menu.Option("~c~Save", {"Base configurations are read-only.",
                                    "Use a Save as option below to create an editable override."});
        } else if (*loaded == config) {
            menu.Option("~c~Save", {"The current configuration is already saved."});
        } else if (config.Path.empty()) {
            // The vehicle's own gearbox, edited and kept across a reload that found a record, has
            // no file to be saved into: only the Save as options below can save it.
            menu.Option("~c~Save", {"The current configuration has no file of its own yet.",
                                    "Use a Save as option below to save it as a new configuration."});
        } else if (menu.Option("Save", {"Save the changes in the current configuration."})) {
            // The changes are written back over the loaded record's own file at config.Path.
            if (SaveConfigFile(config, config.Path)) {
                config.Unsaved = false;
                state.library.LoadConfigs();
                state.notifier.Notify("Saved changes");
                // Returning after a save skips the rows below for this frame.
                return;
            }
            state.notifier.Notify(kFailedToSave);
        }
    }

    // A successful save as returns early, so the later rows and the panel are not drawn in that
    // frame.
    if (SaveAsOption(menu, script, state, "Save as specific vehicle",
                     {"Save the current configuration for the current vehicle model and license plate.",
                      "Automatically loads for vehicles of this model with this license plate."},
                     ELoadType::ModelPlate))
        return;
    if (SaveAsOption(menu, script, state, "Save as generic vehicle",
                     {"Save the current configuration for the current vehicle model.",
                      "Automatically loads for any vehicle of this model."},
                     ELoadType::Model))
        return;
    if (SaveAsOption(menu, script, state, "Save as generic",
                     {"Save the current configuration as a generic file.",
                      "Does not automatically load for any vehicle."},
                     ELoadType::None))
        return;

    // With no entry given, the panel shows the working configuration against the loaded record.
    GearboxPanel(menu, script, nullptr, kNoGearHighlighted, state.PanelStyle(), "Info");
}
