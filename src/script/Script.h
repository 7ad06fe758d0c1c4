#pragma once
// The script's spine: the entry the host runs on its fiber, the one-time start-up and the
// per-frame loop. It owns the plug-in's run-time state for the life of the module and passes each
// piece down to what uses it.
#include "gearmenu/PluginState.h"

// The entry given to the host. Runs on the script fiber and never returns.
void ScriptMain();
// One pass of the main loop over `state`: the per-frame steps, without the final wait.
void ScriptFrame(PluginState& state);
// Runs ScriptFrame on the plug-in's state and scriptWait(0) forever.
[[noreturn]] void ScriptLoop();

namespace Kestrova {
// Creates the process-wide objects, in start-up order, into the plug-in's state, then has the menu
// find the selector global (which may wait, yielding to the game, up to 10 s).
void ScriptInit();
}  // namespace Kestrova
