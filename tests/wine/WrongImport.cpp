// A plug-in module that imports a host library function under a wrong decorated name (the real
// library's getGameVersion returns an enum, not an int). It only takes the function's address, so
// nothing calls it: the stand-in game must refuse the module at load, as Windows does.
#include <cstdint>

extern "C" int getGameVersion();

extern "C" {

volatile std::uintptr_t importedAddress = 0;

int DllMain(void* /*module*/, std::uint32_t /*reason*/, void* /*reserved*/) {
    importedAddress = reinterpret_cast<std::uintptr_t>(&getGameVersion);
    return 1;
}

}  // extern "C"
