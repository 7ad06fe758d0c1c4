#pragma once
// Every native the simulated host answers, with the number of arguments the game reads and the kind
// of its result. The game reads a missing argument as whatever lies on its stack, so a call with
// another count is recorded (Host::WrongArgumentCounts) and fails the test that made it.
#include <cstdint>

namespace sim {

enum class NativeResult { None, Int, Float, Text };

struct NativeSignature {
    std::uint64_t hash;
    int arguments;
    NativeResult result;
};

// The native's signature, or null for a native the game does not have for the host.
[[nodiscard]] const NativeSignature* FindNativeSignature(std::uint64_t hash);

}  // namespace sim
