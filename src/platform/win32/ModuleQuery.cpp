// Whether a module is loaded in the process, for the fallback lookup of the host library's
// entity-address export (a missing module and a missing export are reported differently).
#include "platform/Platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace Platform {

bool IsModuleLoaded(const char* moduleName) { return moduleName != nullptr && GetModuleHandleA(moduleName) != nullptr; }

}  // namespace Platform
