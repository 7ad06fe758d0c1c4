#pragma once
// Data folder set-up: chooses between the local data folder and the module data folder, opens the
// log, and moves the data to the local folder when the log cannot be written where it is.
#include "host/ScriptHook.h"

// Chooses the data folder and opens the log; runs once, at process attach, before anything else
// is logged. Never throws: file system failures are logged and the folder chosen so far is kept.
void SetUpDataFolder(ModuleHandle module);
