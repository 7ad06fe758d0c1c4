/*
 * Draws the settings body. Its rows edit the shared settings object in place, so PluginState::Unit
 * and PanelStyle return the new unit and chart choice on their next call. Entering the
 * base-configuration view first reloads the library.
 */
#include "gearmenu/SettingsMenu.h"


#include <fmt/format.h>

#include <algorithm>

namespace {

// NPC controllers that found a configuration for their vehicle.
long CountConfiguredNpcs(const CNpcScripts& npcScripts) {
    // Null entries and controllers without a loaded config are not counted, so the figure shows
    // only NPCs running a matched configuration.
    return std::count_if(npcScripts.begin(), npcScripts.end(),
                         [](const auto& npc) { return npc && npc->loadedConfig != nullptr; });
}

}  // namespace

void SettingsMenu(Varnel::Menu& menu, PluginState& state) {
    menu.Title("Settings");
    menu.Subtitle("");

    if (menu.MenuOption("View base configs", "baseconfigmenu",
                        {"Browse and apply the read-only configurations from KestrovaBase.xml."}))
        state.library.LoadConfigs();

    // Without a settings object (start-up failed before creating it) there is nothing to edit.
    if (!state.settings)
        return;
    CScriptSettings& settings = *state.settings;
    // NPC controllers are cleared only in the frame the option is acted on and left switched off;
    // switching it on clears nothing.
    if (menu.BoolOption("Enable for NPCs", settings.EnableNPC,
                        {"Enables Kestrova for NPCs. Autoload configuration is used to select ratios.",
                         fmt::format("NPC instances: {}", CountConfiguredNpcs(state.npcScripts))}) &&
        !settings.EnableNPC)
        state.npcScripts.Clear();

    menu.StringArray("Unit", {"Metric", "Imperial"}, settings.Unit,
                     {"Change between metric and imperial display units."});

    menu.BoolOption("Gearbox chart", settings.GearboxChart,
                    {"Draws the gearbox status as a chart of road speed against engine speed under its lines."});
}
