#pragma once
// The game's on-screen keyboard. Waiting for it yields the script fiber frame by frame, so the
// caller (a menu body) blocks the main loop until the player has finished typing.
#include "ui/Notify.h"

#include <optional>
#include <string>
#include <string_view>

// Field lengths of the prompts: a typed number, a configuration description.
inline constexpr int kNumberEntryLength = 64;
inline constexpr int kDescriptionEntryLength = 127;

// Opens the keyboard with `initialText` in a field of at most `maxLength` characters.
void ShowKeyboard(const std::string& initialText, int maxLength);
// Yields with scriptWait(0) until the keyboard closes; the typed text, or nullopt when cancelled.
[[nodiscard]] std::optional<std::string> WaitKeyboard();

// The first `maxLength` characters of typed text, a UTF-8 character never split. The game's
// keyboard keeps to the field's length; a host that does not must not make a longer text.
[[nodiscard]] std::string WithinLength(std::string_view text, int maxLength);

// What a typed number text gives: the number, or nullopt when it is rejected (zero with
// characters left over, as for "abc"; a NaN). An infinity ("inf", "1e39") is kept for the caller
// to clamp.
[[nodiscard]] std::optional<float> ParseTypedFloat(std::string_view text);
// Asks for a number, starting from `value` in "{:f}". Stores it and returns true when accepted;
// otherwise notifies why through `notifier` and leaves `value` unchanged. The caller clamps.
bool PromptFloat(CNotifier& notifier, float& value);
