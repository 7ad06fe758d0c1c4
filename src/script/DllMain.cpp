/*
 * Handles the loader's attach and detach calls: attach sets up the data folder, logs the build and
 * game version and registers ScriptMain with the host; detach unregisters the module; any
 * exception is logged as fatal instead of escaping.
 */
#include "script/DllMain.h"

#include "BuildInfo.h"
#include "host/ScriptHook.h"
#include "script/Script.h"
#include "util/DataFolder.h"
#include "util/GameVersion.h"
#include "util/Logger.h"
#include "util/Paths.h"

namespace {

void OnProcessAttach(ModuleHandle module) {
    // First, so that the data path logged on the next lines is already set.
    SetUpDataFolder(module);
    logger.Write(INFO, "Kestrova {} ({} @ {})", KESTROVA_VERSION_STRING, KESTROVA_COMMIT_ID, KESTROVA_BUILD_TIME);
    logger.Write(INFO, "[Script] Data path: {}", Paths::GetDataFolder());
    LogGameVersion();
    scriptRegister(module, ScriptMain);
    logger.Write(INFO, "[Script] Registered");
}

void OnProcessDetach(ModuleHandle module) {
    scriptUnregister(module);
    logger.Write(INFO, "[Script] Unregistered");
}

}  // namespace

extern "C" int DllMain(void* module, std::uint32_t reason, void* /*reserved*/) {
    // Nothing may unwind into the loader: an exception here would take the game down.
    try {
        if (reason == kProcessAttach)
            OnProcessAttach(module);
        else if (reason == kProcessDetach)
            OnProcessDetach(module);
    } catch (const std::exception& e) {
        logger.Write(FATAL, "[Script] Process entry failed: {}", e.what());
    } catch (...) {
        logger.Write(FATAL, "[Script] Process entry failed");
    }
    // Kept at 1 after a caught failure too: a zero on attach would make the loader refuse the
    // module.
    return 1;
}
