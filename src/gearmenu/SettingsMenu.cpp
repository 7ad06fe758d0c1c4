#include "gearmenu/SettingsMenu.h"

#include "config/ConfigLibrary.h"
#include "script/NpcScripts.h"
#include "script/Script.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// NPC controllers that found a configuration for their vehicle.
long CountConfiguredNpcs() {
    return std::count_if(npcScripts.begin(), npcScripts.end(),
                         [](const auto& npc) { return npc && npc->loadedConfig != nullptr; });
}

}  // namespace

void SettingsMenu(Varnel::Menu& menu) {
    menu.Title("Settings");
    menu.Subtitle("");

    if (menu.MenuOption("View base configs", "baseconfigmenu",
                        {"Browse and apply the read-only configurations from KestrovaBase.xml."}))
        LoadConfigs();

    // Without a settings object (start-up failed before creating it) there is nothing to edit.
    if (!scriptSettings)
        return;
    CScriptSettings& settings = *scriptSettings;
    if (menu.BoolOption("Enable for NPCs", settings.EnableNPC,
                        {"Enables Kestrova for NPCs. Autoload configuration is used to select ratios.",
                         fmt::format("NPC instances: {}", CountConfiguredNpcs())}) &&
        !settings.EnableNPC)
        ClearNPC();

    menu.StringArray("Unit", {"Metric", "Imperial"}, settings.Unit,
                     {"Change between metric and imperial display units."});
}
