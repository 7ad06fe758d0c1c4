#pragma once
// Typed helper over nativeInit / nativePush64 / nativeCall.
// Integers, handles and booleans are pushed zero-extended; a float as its bit pattern in the low
// 32 bits; a string as a pointer to NUL-terminated text.
#include "host/ScriptHook.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Native {

inline void PushArg(float value) { nativePush64(std::bit_cast<std::uint32_t>(value)); }
inline void PushArg(bool value) { nativePush64(value ? 1u : 0u); }
inline void PushArg(const char* text) { nativePush64(reinterpret_cast<std::uintptr_t>(text)); }
template <typename T>
    requires std::is_pointer_v<T> && (!std::is_same_v<T, const char*>) && (!std::is_same_v<T, char*>)
inline void PushArg(T pointer) { nativePush64(reinterpret_cast<std::uintptr_t>(pointer)); }
inline void PushArg(char* text) { PushArg(static_cast<const char*>(text)); }
template <std::integral T>
    requires(!std::is_same_v<T, bool>)
inline void PushArg(T value) {
    // Zero-extended from the argument's own width: a handle of -1 goes as 0x00000000FFFFFFFF.
    nativePush64(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)));
}

template <typename... Args>
std::uint64_t* Call(std::uint64_t hash, Args... args) {
    nativeInit(hash);
    (PushArg(args), ...);
    return nativeCall();
}

// Result readers: the low 32 bits of the first slot.
template <typename... Args>
void Invoke(std::uint64_t hash, Args... args) { Call(hash, args...); }

template <typename... Args>
int Int(std::uint64_t hash, Args... args) {
    return static_cast<int>(static_cast<std::uint32_t>(*Call(hash, args...)));
}

template <typename... Args>
std::uint32_t UInt(std::uint64_t hash, Args... args) {
    return static_cast<std::uint32_t>(*Call(hash, args...));
}

template <typename... Args>
bool Bool(std::uint64_t hash, Args... args) {
    return static_cast<std::uint32_t>(*Call(hash, args...)) != 0;
}

template <typename... Args>
float Float(std::uint64_t hash, Args... args) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(*Call(hash, args...)));
}

// A text result is a pointer in the first slot, copied at once; null gives an empty string.
template <typename... Args>
std::string Text(std::uint64_t hash, Args... args) {
    const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(*Call(hash, args...)));
    return text ? std::string(text) : std::string();
}

}  // namespace Native
