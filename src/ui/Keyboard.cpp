#include "ui/Keyboard.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "ui/Notify.h"
#include "util/ParseFloat.h"
#include "platform/Utf8.h"

#include <fmt/format.h>

#include <cmath>

void ShowKeyboard(const std::string& initialText, int maxLength) {
    const int kind = Native::Int(GameNatives::kInterfaceLanguage) == 0 ? 1 : 0;
    Native::Invoke(GameNatives::kDisplayOnscreenKeyboard, kind, "FMMC_KEY_TIP8", "", initialText.c_str(), "", "", "",
                   maxLength);
}

std::optional<std::string> WaitKeyboard() {
    while (Native::Int(GameNatives::kUpdateOnscreenKeyboard) == 0)
        scriptWait(0);
    const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(*Native::Call(GameNatives::kGetOnscreenKeyboardResult)));
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}

std::string WithinLength(std::string_view text, int maxLength) {
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsUtf8Continuation(text[i]) && ++characters > maxLength)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::optional<float> ParseTypedFloat(std::string_view text) {
    const LeadingFloat parsed = ParseLeadingFloat(text);
    // A NaN would pass every clamp of the callers and reach the vehicle; an infinity is a number
    // like any other, which the callers clamp.
    if (std::isnan(parsed.value))
        return std::nullopt;
    // Trailing characters after a non-zero number are ignored; a zero must be the whole text.
    if (parsed.value == 0.0f && parsed.consumed != text.size())
        return std::nullopt;
    return parsed.value;
}

bool PromptFloat(CNotifier& notifier, float& value) {
    notifier.Notify("Enter value");
    ShowKeyboard(fmt::format("{:f}", value), kNumberEntryLength);
    const std::optional<std::string> typed = WaitKeyboard();
    if (!typed || typed->empty()) {
        notifier.Notify("Cancelled value entry");
        return false;
    }
    const std::optional<float> parsed = ParseTypedFloat(*typed);
    if (!parsed) {
        notifier.Notify("Failed to parse entry.");
        return false;
    }
    value = *parsed;
    return true;
}
