/*
 * Turns host text carrying colour codes into coloured runs, wraps those runs to a width, and
 * strips the codes to plain text. ColourRuns is the base step: it splits text into lines of
 * same-colour segments, which WrappedRuns then breaks further by measured word width and PlainText
 * joins back into a single line. CharacterCount counts UTF-8 code points in a byte string.
 */
#include "HostText.h"

#include <string_view>
#include <utility>

namespace sim {

namespace {

// Returns false for an unknown letter and leaves out untouched. Every colour keeps base's alpha,
// and 's' restores base entirely.
bool CodeColour(char code, const Rgba& base, Rgba& out) {
    const int a = base[3];
    switch (code) {
    case 'r': out = {224, 50, 50, a}; return true;
    case 'b': out = {93, 182, 229, a}; return true;
    case 'g': out = {114, 204, 114, a}; return true;
    case 'y': out = {240, 200, 80, a}; return true;
    case 'o': out = {255, 133, 85, a}; return true;
    case 'p': out = {132, 102, 226, a}; return true;
    case 'c': out = {139, 139, 139, a}; return true;
    case 'm': out = {99, 99, 99, a}; return true;
    case 'u': out = {0, 0, 0, a}; return true;
    case 'w': out = {240, 240, 240, a}; return true;
    case 's': out = base; return true;
    default: return false;
    }
}

// The length of a long colour code starting at `at` ("~HUD_COLOUR_RED~": upper-case letters,
// digits and underscores after the prefix), 0 when none starts there; `letter` gets the short
// code of the same colour, or 0 for a colour the host draws that no short code names.
std::size_t HudColourCode(const std::string& text, std::size_t at, char& letter) {
    static constexpr std::string_view kPrefix = "~HUD_COLOUR_";
    if (text.compare(at, kPrefix.size(), kPrefix) != 0)
        return 0;
    const std::size_t end = text.find('~', at + kPrefix.size());
    // A '~' right after the prefix means an empty name, as in "~HUD_COLOUR_~", which is not
    // treated as a code.
    if (end == std::string::npos || end == at + kPrefix.size())
        return 0;
    const std::string_view name = std::string_view(text).substr(at + kPrefix.size(), end - at - kPrefix.size());
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return 0;
    }
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"RED", 'r'},    {"BLUE", 'b'},  {"GREEN", 'g'}, {"YELLOW", 'y'}, {"ORANGE", 'o'},
        {"PURPLE", 'p'}, {"GREY", 'c'}, {"BLACK", 'u'}, {"WHITE", 'w'},
    };
    // A well-formed name missing from this table, such as "~HUD_COLOUR_FOO~", is still consumed as
    // a code but leaves letter 0, so the current colour stays unchanged.
    letter = 0;
    for (const auto& [colour, code] : kNamed) {
        if (name == colour)
            letter = code;
    }
    // Example: for "~HUD_COLOUR_RED~" at 0, end is 15 and the result is 16, which covers both
    // tildes.
    return end + 1 - at;
}

}  // namespace

std::vector<std::vector<Segment>> ColourRuns(const std::string& text, const Rgba& base) {
    // The output starts with one empty line, so empty input yields one line with no segments.
    std::vector<std::vector<Segment>> lines(1);
    Rgba colour = base;
    std::string run;
    const auto flush = [&] {
        if (!run.empty())
            lines.back().push_back({run, colour});
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        char letter = 0;
        // Long codes are tried first at every position; a lower-case or malformed one returns 0
        // and its characters stay in the text.
        if (const std::size_t length = HudColourCode(text, i, letter); length > 0) {
            flush();
            Rgba next{};
            if (letter != 0 && CodeColour(letter, base, next))
                colour = next;
            i += length - 1;
            continue;
        }
        // A short code must be exactly "~X~". An unknown X, such as "~z~", falls through and is
        // kept as literal text.
        if (text[i] == '~' && i + 2 < text.size() && text[i + 2] == '~') {
            const char code = text[i + 1];
            Rgba next{};
            if (code == 'n') {
                flush();
                lines.emplace_back();
                i += 2;
                continue;
            }
            // "~h~" is dropped without a flush, so it neither starts a segment nor changes the
            // colour.
            if (code == 'h') {
                i += 2;
                continue;
            }
            if (CodeColour(code, base, next)) {
                flush();
                colour = next;
                i += 2;
                continue;
            }
        }
        run += text[i];
    }
    flush();
    return lines;
}

std::vector<std::vector<Segment>> WrappedRuns(const TextDraw& t) {
    const auto lines = ColourRuns(t.text, t.rgba);
    // Justify 0 measures room from wrapStart; any other value measures it from the draw position
    // x.
    const float room = t.justify == 0 ? t.wrapEnd - t.wrapStart : t.wrapEnd - t.x;
    // Justify 2, or a room that is zero, negative or NaN, returns the lines unwrapped.
    if (t.justify == 2 || !(room > 0.0f))
        return lines;
    std::vector<std::vector<Segment>> out;
    for (const auto& line : lines) {
        out.emplace_back();
        float width = 0.0f;
        for (const auto& segment : line) {
            for (std::size_t start = 0; start < segment.text.size();) {
                const std::size_t space = segment.text.find(' ', start);
                // Each word keeps its trailing space, so joining the pieces rebuilds the text
                // exactly.
                const std::size_t end = space == std::string::npos ? segment.text.size() : space + 1;
                const std::string word = segment.text.substr(start, end - start);
                start = end;
                const float shown = TextWidth(word.substr(0, word.find_last_not_of(' ') + 1), t.font, t.scale);
                // The fit test ignores the trailing space, but the width added below includes it.
                // Because a line's first word is never moved, a word wider than the room stays on
                // a line by itself.
                if (width > 0.0f && width + shown > room) {
                    out.emplace_back();
                    width = 0.0f;
                }
                auto& current = out.back();
                // Neighbouring words of the same colour merge into one segment, including across
                // the segment boundaries of the input.
                if (!current.empty() && current.back().rgba == segment.rgba)
                    current.back().text += word;
                else
                    current.push_back({word, segment.rgba});
                width += TextWidth(word, t.font, t.scale);
            }
        }
    }
    return out;
}

std::string PlainText(const std::string& text) {
    std::string out;
    // The base colour does not matter here, since only the text is kept.
    for (const auto& line : ColourRuns(text, {255, 255, 255, 255})) {
        std::string plain;
        for (const auto& segment : line)
            plain += segment.text;
        // Wrapped lines keep a trailing space: one space between lines.
        while (!plain.empty() && plain.back() == ' ')
            plain.pop_back();
        // Example: "a~n~b" becomes "a b". An empty line between two others still adds its
        // separator, which gives two spaces.
        if (!out.empty())
            out += ' ';
        out += plain;
    }
    return out;
}

std::size_t CharacterCount(const std::string& bytes) {
    std::size_t count = 0;
    int announced = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A continuation byte is skipped only when a lead byte announced it; a stray one counts as
        // one character.
        if ((byte & 0xC0u) == 0x80u && announced > 0) {
            --announced;
            continue;
        }
        ++count;
        // Example: é (C3 A9) announces 1 and counts as one character. A byte of 0xF8 or above
        // announces nothing.
        announced = (byte & 0xE0u) == 0xC0u ? 1 : (byte & 0xF0u) == 0xE0u ? 2 : (byte & 0xF8u) == 0xF0u ? 3 : 0;
    }
    return count;
}

}  // namespace sim
