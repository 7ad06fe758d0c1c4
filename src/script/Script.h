#pragma once
// The script's spine: the entry the host runs on its fiber, the one-time start-up and the
// per-frame loop. The process-wide objects live here for the life of the module.

#include "gearbox/GearScript.h"
#include "gearmenu/ScriptMenu.h"
#include "settings/ScriptSettings.h"

#include <memory>

// The general settings, created and loaded by Kestrova::ScriptInit.
extern std::shared_ptr<CScriptSettings> scriptSettings;
// The controller of the player's vehicle; created by Kestrova::ScriptInit.
extern std::shared_ptr<CGearScript> playerScript;

// The menu host; created by Kestrova::ScriptInit, sole owner of the menu.
extern std::unique_ptr<CScriptMenu<CGearScript>>& scriptMenu;

// Set once Kestrova::ScriptInit has run; a later call of the entry is a host script restart.
extern bool scriptStarted;

// The entry given to the host. Runs on the script fiber and never returns.
void ScriptMain();
// One pass of the main loop: the per-frame steps, without the final wait.
void ScriptFrame();
// Runs ScriptFrame and scriptWait(0) forever.
[[noreturn]] void ScriptLoop();

namespace Kestrova {
// Creates the process-wide objects, in start-up order.
void ScriptInit();
}  // namespace Kestrova
