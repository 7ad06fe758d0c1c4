#pragma once
// The library's process entry. The loader calls it with the module handle of the plug-in; the
// simulated host calls the same function. Always returns 1 (TRUE); never lets an exception out.
#include <cstdint>

inline constexpr std::uint32_t kProcessDetach = 0;
inline constexpr std::uint32_t kProcessAttach = 1;

extern "C" int DllMain(void* module, std::uint32_t reason, void* reserved);
