#pragma once
// How the host shows a text: colour codes between tildes and line breaks. Used by the pictures and
// by the interactive menu view.
#include "Drawing.h"

#include <string>
#include <vector>

namespace sim {

// A run of text in one colour.
struct Segment {
    std::string text;
    Rgba rgba{};
};
// Splits a host text into lines (at "\n" and "~n~") of coloured runs: "~r~", "~b~", "~g~", "~y~",
// "~o~", "~p~", "~c~", "~m~", "~u~" and "~w~" change the colour, "~s~" returns to `base`, "~h~" is
// dropped; a long colour code ("~HUD_COLOUR_RED~") is dropped and changes the colour when it names
// one of those; anything else between tildes stays as written.
[[nodiscard]] std::vector<std::vector<Segment>> ColourRuns(const std::string& text, const Rgba& base);
// Characters of a text: a continuation byte that a lead byte announced belongs to its character;
// any other byte (a stray continuation byte too) is a character of its own.
[[nodiscard]] std::size_t CharacterCount(const std::string& bytes);
// The lines a drawn text shows, as the host breaks them: at its line breaks, and a left-justified or
// centred line before a word that would pass the end of the text's wrap range (for a centred text the
// range is its start to its end; for a left-justified one, its x to its end). A right-justified text
// ends at the end of its range and is not broken.
[[nodiscard]] std::vector<std::vector<Segment>> WrappedRuns(const TextDraw& t);
// The text without its colour codes, lines joined by one space (their trailing spaces dropped).
[[nodiscard]] std::string PlainText(const std::string& text);

}  // namespace sim
