#pragma once
// Every native the simulated host answers, with the arguments the game reads and the kind of its
// result. The game reads a missing argument as whatever lies on its stack, so a call with
// another count is recorded (Host::WrongArgumentCounts) and fails the test that made it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sim {

enum class NativeResult { None, Int, Float, Text };

// What each argument slot holds, one letter a slot: 'i' an integer (a handle, a boolean), 'f' a
// float in the low half, 't' a pointer to UTF-8 text, 'p' a pointer the native writes through.
struct NativeSignature {
    std::uint64_t hash;
    std::string_view arguments;
    NativeResult result;

    [[nodiscard]] constexpr std::size_t ArgumentCount() const { return arguments.size(); }
};

// The native's signature, or null for a native the game does not have for the host.
[[nodiscard]] const NativeSignature* FindNativeSignature(std::uint64_t hash);

}  // namespace sim
