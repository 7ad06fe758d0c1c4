#pragma once
// The game's on-screen keyboard. Scenario answers (`keyboard TEXT`, `keyboard cancel`) wait in a
// queue; a keyboard closes with its answer in the frame after it opened (or after the answer came,
// when it came later). Without an answer it stays open.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The arguments of one opening, as received.
struct KeyboardOpening {
    int kind = 0;
    std::string title;
    std::string description;
    std::string initialText;
    std::string extra1, extra2, extra3;
    int maxLength = 0;
};

struct OnscreenKeyboard {
    // The device the player used last (non-zero: keyboard and mouse), for the button names.
    int usingKeyboardAndMouse = 1;
    std::deque<std::optional<std::string>> answers;  // nullopt: cancel
    std::vector<KeyboardOpening> openings;
    bool open = false;
    std::optional<std::optional<std::string>> answer;  // the open keyboard's answer, once known
    std::uint64_t closesAtFrame = 0;
    // After closing: the typed text (nullopt when cancelled); before any keyboard: nullopt.
    std::optional<std::string> result;
    // -1 no keyboard active, 0 typing, 1 finished, 2 cancelled. A closed keyboard answers 1 or 2 in
    // the frame in which its status is first asked after it closed, and -1 from the next frame on.
    int status = -1;
    std::uint64_t closedAnsweredAt = 0;  // the frame in which the closing status was answered
};

[[nodiscard]] OnscreenKeyboard& Keyboard();

}  // namespace sim
