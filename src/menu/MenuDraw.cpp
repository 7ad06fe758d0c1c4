// Drawing of the menu: the host's text measurement, the layout of title, rows, footer, details and
// side panel as draw commands, and the end-of-frame replay of the frame's list.
#include "menu/Menu.h"

#include "host/Native.h"
#include "menu/MenuNatives.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace Varnel {

namespace {

// Opaque black and white: black fills the bars, white colours the value arrows of a row that is
// not highlighted.
constexpr Color kBlack = {0, 0, 0, 255};
constexpr Color kWhite = {255, 255, 255, 255};
// Caps the 0.01 steps fitTitle takes off the scale before it wraps: 50 steps take at most 0.5 off
// the starting scale.
constexpr int kMaxTitleReductions = 50;
// The drawing area runs from 0 to 1 across and down: nothing drawn beyond that is seen.
constexpr float kScreenExtent = 1.0f;
// Lines of one wrapped block at most, whatever the line height (a screen shows far fewer).
constexpr std::size_t kMaxShownLines = 1000;
// Texts up to this many bytes are measured whole; longer ones in starts of twice as many each time.
constexpr std::size_t kFirstVisibleProbe = 256;

}  // namespace

// --- host primitives ---------------------------------------------------------------------------------

std::size_t Menu::WidthKeyHash::operator()(const WidthKey& key) const noexcept {
    // The text's hash is the seed; the font and then the scale are each folded in with shifted
    // copies of the running hash, so the order of the fields matters.
    std::size_t hash = std::hash<std::string>{}(key.text);
    hash ^= std::hash<int>{}(key.font) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash ^= std::hash<float>{}(key.scale) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

// Widths are cached per text, font and scale. On a miss the host is asked: the text is added, then
// the font and scale are set, and the end call returns the width.
float Menu::measureText(const std::string& text, float scale, int font) const {
    WidthKey key{text, font, scale};
    if (const auto it = widths_.find(key); it != widths_.end())
        return it->second;
    Native::Invoke(Natives::kBeginTextWidth, "STRING");
    Native::Invoke(Natives::kAddTextString, text.c_str());
    Native::Invoke(Natives::kSetTextFont, font);
    Native::Invoke(Natives::kSetTextScale, scale, scale);
    const float width = Native::Float(Natives::kEndTextWidth, 1);
    // At kMaxRememberedWidths entries the cache is emptied whole rather than trimmed, which keeps
    // it bounded; later measurements fill it again.
    if (widths_.size() >= kMaxRememberedWidths)
        widths_.clear();
    widths_.emplace(std::move(key), width);
    return width;
}

// Scale used when measuring row text: font 0 uses three quarters of optionTextSize (0.4 gives
// 0.3), other fonts use it unchanged.
float Menu::rowTextScale() const { return optionsFont == 0 ? optionTextSize * 0.75f : optionTextSize; }

// Width over height of the host's resolution, asked on every call: 1920 by 1080 gives about 1.78.
float Menu::screenRatio() {
    int width = 0;
    int height = 0;
    Native::Invoke(Natives::kScreenResolution, &width, &height);
    return static_cast<float>(width) / static_cast<float>(height);
}

// --- text layout -------------------------------------------------------------------------------------

namespace {

// The colour code in effect at the end of `line` ("~r~"), given the one in effect at its start;
// empty for the text's own colour ("~s~" returns to it).
std::string ColourAtEnd(const std::string& line, std::string colour) {
    static constexpr std::string_view kColours = "rbgyopcmuws";
    // Each tilde with two characters after it is checked; a code is a tilde, a letter from
    // kColours and a tilde. After a match the scan skips to the closing tilde, so that tilde
    // cannot open a code of its own. For example, "a ~r~b~s~" ends with "" and "a ~g~b" ends with
    // "~g~".
    for (std::size_t at = line.find('~'); at != std::string::npos && at + 2 < line.size(); at = line.find('~', at + 1)) {
        if (line[at + 2] == '~' && kColours.find(line[at + 1]) != std::string_view::npos) {
            colour = line[at + 1] == 's' ? "" : line.substr(at, 3);
            at += 2;
        }
    }
    return colour;
}

// The lines are drawn one by one, and each draw starts in the text's own colour: a colour set by a
// code is set again at the start of the next line, as the host does within one wrapped text.
std::vector<std::string> CarryColours(std::vector<std::string> lines) {
    // colour holds the code in effect at the end of the previous line. Each line's own end colour
    // is worked out from its text before that prefix is inserted. For example, lines "~r~a" and
    // "b" become "~r~a" and "~r~b".
    std::string colour;
    for (std::string& wrapped : lines) {
        const std::string carried = colour;
        colour = ColourAtEnd(wrapped, colour);
        wrapped.insert(0, carried);
    }
    return lines;
}

}  // namespace

// Measures starts of 256, 512, 1024 and so on bytes, each sized by Utf8PrefixSize, and returns the
// first one wider than maxWidth, so the cut text still reaches the limit. A 700-byte text is
// probed at 256 and 512 only; if both fit, or the text is 256 bytes or fewer, it comes back whole.
std::string_view Menu::visiblePrefix(std::string_view text, float maxWidth, float scale, int font) const {
    for (std::size_t probe = kFirstVisibleProbe; probe < text.size(); probe *= 2) {
        const std::string_view start = text.substr(0, Utf8PrefixSize(text, probe));
        if (measureText(std::string(start), scale, font) > maxWidth)
            return start;
    }
    return text;
}

// Returns the byte length of the longest start of word whose measured width fits maxWidth, growing
// only by whole lead-plus-continuation sequences; a word that fits whole returns its full size
// after one measurement.
std::size_t Menu::fittingPrefix(std::string_view word, float maxWidth, float scale, int font) const {
    const auto width = [&](std::size_t size) { return measureText(std::string(word.substr(0, size)), scale, font); };
    const float whole = width(word.size());
    if (whole <= maxWidth)
        return word.size();
    // From the share of the width that fits, then a character at a time either way.
    std::size_t size = Utf8PrefixSize(word, static_cast<std::size_t>(static_cast<float>(word.size()) * maxWidth / whole));
    // The proportional guess may be too long. For example, a 10-byte word 0.2 wide with maxWidth
    // 0.1 starts at about 5 bytes; whole characters are dropped from its end until the start fits
    // or nothing is left.
    while (size > 0 && width(size) > maxWidth)
        size -= LastUtf8CharacterSize(word.substr(0, size));
    // Then the start grows one character at a time, a lead byte plus its continuation bytes, for
    // as long as the longer start still fits.
    while (size < word.size()) {
        std::size_t next = size + 1;
        while (next < word.size() && IsUtf8Continuation(word[next]))
            ++next;
        if (width(next) > maxWidth)
            break;
        size = next;
    }
    if (size == 0) {  // not even one character fits: one a line all the same
        // A non-empty piece is always returned for a non-empty word, so wrapText's piece loop
        // always advances.
        size = 1;
        while (size < word.size() && IsUtf8Continuation(word[size]))
            ++size;
    }
    return size;
}

// Packs space-separated words into lines no wider than maxWidth, each word followed by a space,
// and carries colour codes across lines. A positive wordLimit cuts each word with visiblePrefix
// and splits it into fitting pieces; 0 keeps words whole.
std::vector<std::string> Menu::wrapText(float maxWidth, std::string_view text, float scale, int font,
                                        std::size_t maxLines, float wordLimit) const {
    std::vector<std::string> lines;
    // maxLines 0 gives no lines at all, whereas an empty text otherwise gives one empty line.
    if (maxLines == 0)
        return lines;
    std::string line;
    // Words run up to each space; a space at the very end starts no word.
    for (std::size_t pos = 0; pos < text.size();) {
        // Two spaces in a row give an empty word, which still adds a space to the line.
        const std::size_t space = text.find(' ', pos);
        const std::size_t stop = space == std::string_view::npos ? text.size() : space;
        std::string_view word = text.substr(pos, stop - pos);
        // After the last word pos becomes text.size() + 1, which ends the loop without reading
        // past the end.
        pos = stop + 1;
        if (wordLimit > 0.0f)
            word = visiblePrefix(word, wordLimit, scale, font);
        // Shown text breaks a word wider than the block (a long file name on a narrow menu) into
        // pieces that fit, one a line, rather than run it over the block's edge.
        do {
            const std::string_view piece = word.substr(0, wordLimit > 0.0f ? fittingPrefix(word, maxWidth, scale, font)
                                                                           : word.size());
            word.remove_prefix(piece.size());
            const std::string wordText(piece);
            // The current line is measured with its trailing space, so a piece that would fit
            // exactly without that space goes to the next line instead.
            if (maxWidth < measureText(wordText, scale, font) + measureText(line, scale, font)) {
                lines.push_back(line);
                line.clear();
                // Reaching maxLines drops this piece and every word after it; the unfinished line
                // is not added.
                if (lines.size() == maxLines)
                    return CarryColours(std::move(lines));
            }
            line += wordText;
            line += ' ';
        } while (!word.empty());
    }
    // The last line is always added, even when empty, as for an empty text.
    lines.push_back(line);
    return CarryColours(std::move(lines));
}

// Used as the lowest y for wrapped text: a finite host value from 0.5 to 1 is kept (0.9 keeps
// lines above y 0.9), and any other value gives 1.
float Menu::shownBottom() const {
    const float size = Native::Float(Natives::kSafeZoneSize);
    // A size no display setting gives keeps the whole screen.
    return std::isfinite(size) && size >= 0.5f && size <= 1.0f ? size : kScreenExtent;
}

std::vector<std::string> Menu::wrapShown(float maxWidth, std::string_view text, float scale, int font, float top,
                                         float lineHeight, float bottom) const {
    // Lines i = 0, 1, ... take top + i x lineHeight to the next; one that would end below the
    // bottom is left out, so nothing runs past the safe zone.
    std::size_t maxLines = kMaxShownLines;
    if (lineHeight > 0.0f) {
        // With top 0.5, bottom 0.9 and lineHeight 0.1, the result is floor(4 + 0.0001) = 4 lines;
        // the small addition keeps a quotient that float rounding leaves just under 4 from losing
        // a line. A top at or below the bottom gives 0 lines.
        const float rows = std::floor((bottom - top) / lineHeight + 1e-4f);
        maxLines = rows > 0.0f ? static_cast<std::size_t>(std::min(rows, static_cast<float>(kMaxShownLines))) : 0;
    }
    // wordLimit is at least the screen width, so every word is cut to what could be seen and
    // broken into pieces that fit maxWidth.
    return wrapText(maxWidth, text, scale, font, maxLines, std::max(kScreenExtent, maxWidth));
}

// Takes 0.01 off the scale per pass until the title fits the menu's width less both margins. It
// stops stepping at half of titleTextSize or after 50 steps, then wraps at that scale. If a
// wrapped line is still too wide, the scale is multiplied by available over widest: widest 0.3 on
// available 0.2 gives two thirds.
void Menu::fitTitle(std::string& title, float& scale, float startScale) const {
    const float available = menuWidth - 2.0f * margin;
    scale = startScale;
    int reductions = 0;
    while (measureText(title, scale, titleFont) > available) {
        if (scale > 0.5f * titleTextSize && reductions < kMaxTitleReductions) {
            scale -= 0.01f;
            ++reductions;
            continue;
        }
        // Lines are joined with '\n', which Title counts to raise the text by a fifth of
        // titleHeight per break.
        const std::vector<std::string> lines = wrapText(available, title, scale, titleFont);
        title.clear();
        float widest = 0.0f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                title += '\n';
            title += lines[i];
            widest = std::max(widest, measureText(lines[i], scale, titleFont));
        }
        // A word wider than the menu (a narrow menu on a wide screen) makes the title smaller still,
        // so that no line runs over the menu's edges into the side panel or off the screen.
        if (widest > available)
            scale *= available / widest;
        return;
    }
}

// --- queueing ----------------------------------------------------------------------------------------

void Menu::queueText(DrawLayer layer, std::string text, int font, float x, float y, float scale, Color color,
                     int justify) {
    // Each text command records the menu's left and right edges as they are when it is queued, not
    // when it is replayed.
    frame_.Add(layer, TextCommand{std::move(text), font, x, y, scale, color, justify, leftEdge(), rightEdge()});
}

void Menu::queueSprite(DrawLayer layer, std::string dict, std::string name, float x, float y, float width,
                       float height, float rotation, Color color) {
    frame_.Add(layer, SpriteCommand{std::move(dict), std::move(name), x, y, width, height, rotation, color});
}

// Looks the index up in the parallel dict and name lists. An index past either list, or a negative
// one (which becomes a huge size_t), gives an empty string for that part.
std::pair<std::string, std::string> Menu::texture(int textureIndex) const {
    const auto index = static_cast<std::size_t>(textureIndex);
    return {index < textureDicts.size() ? textureDicts[index] : std::string(),
            index < textureNames.size() ? textureNames[index] : std::string()};
}

void Menu::queueSprite(DrawLayer layer, int textureIndex, float x, float y, float width, float height,
                       float rotation, Color color) {
    auto [dict, name] = texture(textureIndex);
    queueSprite(layer, std::move(dict), std::move(name), x, y, width, height, rotation, color);
}

void Menu::queueRect(DrawLayer layer, float x, float y, float width, float height, Color color) {
    frame_.Add(layer, RectCommand{x, y, width, height, color});
}

// --- header --------------------------------------------------------------------------------------------

void Menu::Title(const std::string& title, const std::string& textureDict, const std::string& textureName,
                 float textSize) {
    // Resets the row cursor and the option count, so rows queued after this call are placed below
    // the title and counted from zero.
    runningY = 0.0f;
    optionCount = 0;
    const auto lineBreaks = static_cast<float>(std::count(title.begin(), title.end(), '\n'));
    // As the text shrinks below titleTextSize it moves down by the difference times 2 times
    // titleTextOffset. Each line break raises it by a fifth of titleHeight.
    const float textTop = menuY + titleTextOffset + (titleTextSize - textSize) * 2.0f * titleTextOffset -
                          lineBreaks * titleHeight / 5.0f;
    queueText(DrawLayer::Text, title, titleFont, menuX, textTop, textSize, titleTextColor, 0);
    queueSprite(DrawLayer::Background, textureDict, textureName, menuX, menuY + titleCentreOffset, menuWidth,
                titleHeight, 0.0f, titleBackgroundColor);
    // The cursor and the header end both sit at the title's bottom; Subtitle adds its height to
    // both.
    runningY = titleHeight;
    headerEndY = titleHeight;
}

// Fits the title to the menu's width, then draws it on the texture chosen by titleTextureIndex.
void Menu::Title(const std::string& title) {
    std::string fitted = title;
    float size = titleTextSize;
    fitTitle(fitted, size, titleTextSize);
    const auto [dict, name] = texture(titleTextureIndex);
    Title(fitted, dict, name, size);
}

void Menu::Subtitle(const std::string& text) {
    // Subtitles are not shortened: what lies beyond the screen's width is left out.
    const float drawnSize = optionsFont == 0 ? subtitleTextSize * 0.75f : subtitleTextSize;
    // Measured at drawnSize against the screen width; visiblePrefix keeps the first probed start
    // wider than the screen, so the text still reaches the edge.
    queueText(DrawLayer::Text, std::string(visiblePrefix(text, kScreenExtent, drawnSize, optionsFont)), optionsFont,
              leftEdge() + margin, menuY + runningY, subtitleTextSize, titleTextColor, 1);
    queueRect(DrawLayer::Bar, menuX, menuY + runningY + subtitleCentreOffset, menuWidth, subtitleHeight, kBlack);
    // The subtitle's height moves both the row cursor and the header end, so rows and the side
    // panel start below it.
    runningY += subtitleHeight;
    headerEndY += subtitleHeight;
}

// --- values --------------------------------------------------------------------------------------------

Menu::ValueLayout Menu::layoutOptionValue(const std::string& text, int arrows) {
    // Arrows are 0.025 high and 0.025 divided by the screen ratio wide, which gives them the same
    // size in pixels both ways (about 0.0141 at 16:9). room measures from the right edge to the
    // left arrow's left edge; without arrows it is the value's width plus half the inset.
    ValueLayout value;
    value.width = measureText(text, rowTextScale(), optionsFont);
    if (arrows > 0) {
        value.arrowWidth = 0.025f / screenRatio();
        value.room = rightInset + value.width + 1.5f * value.arrowWidth;  // to the left arrow's left edge
    } else {
        value.room = 0.5f * rightInset + value.width;
    }
    return value;
}

void Menu::drawOptionValue(const std::string& text, const ValueLayout& value, const Row& row) {
    if (value.arrowWidth > 0.0f) {
        // A highlighted row gets black arrows and any other row gets white ones; the value text
        // switches between the select and normal text colours the same way.
        const Color arrowColor = row.highlighted ? kBlack : kWhite;
        queueSprite(DrawLayer::Icon, "commonmenu", "arrowleft", rightEdge() - rightInset - value.width - value.arrowWidth,
                    row.centre, value.arrowWidth, 0.025f, 0.0f, arrowColor);
        queueSprite(DrawLayer::Icon, "commonmenu", "arrowright", rightEdge() - rightInset, row.centre,
                    value.arrowWidth, 0.025f, 0.0f, arrowColor);
    }
    queueText(DrawLayer::Text, text, optionsFont, 0.5f * rightInset + value.arrowWidth, row.top, optionTextSize,
              row.highlighted ? optionsTextSelectColor : optionsTextColor, 2);
}

// --- footer and details ----------------------------------------------------------------------------

void Menu::drawMenuDetails() {
    // With more options than maxDisplay, the footer sits below the maxDisplay shown rows after the
    // header; otherwise it sits at the row cursor. For example, 12 options with maxDisplay 10
    // place it 10 row heights below the header end.
    const float footerTop = optionCount > maxDisplay
                                ? menuY + headerEndY + static_cast<float>(maxDisplay) * optionHeight
                                : menuY + runningY;
    const float footerCentre = footerTop + rowCentreOffset;
    queueRect(DrawLayer::Bar, menuX, footerCentre, menuWidth, optionHeight, kBlack);
    // The position counter, for example "3 / 12".
    queueText(DrawLayer::Text, std::to_string(currentOption) + " / " + std::to_string(optionCount), optionsFont,
              0.5f * rightInset, footerTop, optionTextSize, titleTextColor, 2);
    // The options background covers only the shown rows, centred halfway down them.
    const auto shownRows = static_cast<float>(std::min(maxDisplay, optionCount));
    queueSprite(DrawLayer::Background, backgroundTextureIndex, menuX,
                menuY + headerEndY + 0.5f * shownRows * optionHeight, menuWidth, shownRows * optionHeight, 0.0f,
                optionsBackgroundColor);

    // Details start two thirds of a row below the footer's centre.
    if (!details.empty())
        drawMenuDetails(details, footerCentre + optionHeight / 1.5f);

    const auto arrow = [&](float y, float rotation) {
        queueSprite(DrawLayer::Icon, "commonmenu", "arrowright", menuX, y, 0.016f, 0.026f, rotation, titleTextColor);
    };
    // The first option gets one arrow at 90 degrees and the last one arrow at 270; any other
    // option gets both, stacked. A single option takes the first branch.
    if (currentOption == 1) {
        arrow(footerTop + 0.0175f, 90.0f);
    } else if (currentOption == optionCount) {
        arrow(footerTop + 0.0175f, 270.0f);
    } else {
        arrow(footerTop + 0.0105f, 270.0f);
        arrow(footerTop + 0.0245f, 90.0f);
    }
}

void Menu::drawMenuDetails(const std::vector<std::string>& lines, float y0) {
    const float scale = rowTextScale();
    // The background reaches (optionHeight - detailLineHeight) below the last line.
    const float bottom = shownBottom() - (optionHeight - detailLineHeight);
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        // Each detail line starts below the lines already wrapped, so later lines get fewer rows,
        // and none once the bottom is reached.
        const float top = y0 + static_cast<float>(wrapped.size()) * detailLineHeight;
        std::vector<std::string> part =
            wrapShown(menuWidth, line, scale, optionsFont, top, detailLineHeight, bottom);
        wrapped.insert(wrapped.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        queueText(DrawLayer::Text, wrapped[i], optionsFont, leftEdge() + margin,
                  y0 + static_cast<float>(i) * detailLineHeight, optionTextSize, optionsTextColor, 1);
    // A thin black bar one sixteenth of a row high marks the top of the details.
    queueRect(DrawLayer::Bar, menuX, y0, menuWidth, 0.0625f * optionHeight, kBlack);
    // Three lines at 0.03 with optionHeight 0.035 give 0.095; the sprite is centred half that far
    // below y0.
    const float height = static_cast<float>(wrapped.size()) * detailLineHeight + (optionHeight - detailLineHeight);
    queueSprite(DrawLayer::Background, backgroundTextureIndex, menuX, y0 + 0.5f * height, menuWidth, height, 0.0f,
                optionsBackgroundColor);
}

// --- side panel ----------------------------------------------------------------------------------------

void Menu::drawOptionPlusExtras(const std::vector<std::string>& extras, const std::string& title,
                                const PanelChart* chart) {
    drawOptionPlusTitle(title);
    // Only a header of exactly one title and one subtitle gets the panel's subtitle bar.
    if (headerEndY == titleHeight + subtitleHeight)
        queueRect(DrawLayer::Bar, menuX + menuWidth, menuY + titleHeight + subtitleCentreOffset, menuWidth,
                  subtitleHeight, kBlack);
    // h is the panel's content height below the header end; each helper places its item at that
    // depth and then adds the item's own height.
    float h = 0.0f;
    const float bottom = shownBottom();
    for (const std::string& line : extras) {
        // A line starting with imgPrefix is a host texture and one starting with sprPrefix is a
        // sprite; any other line is wrapped text.
        if (line.starts_with(imgPrefix))
            drawOptionPlusImage(line, h);
        else if (line.starts_with(sprPrefix))
            drawOptionPlusSprite(line, h);
        else
            drawOptionPlusText(line, h, bottom);
    }
    if (chart)
        drawPanelChart(*chart, h, bottom);
    // The background is queued last, once h covers every item.
    queueSprite(DrawLayer::Background, backgroundTextureIndex, menuX + menuWidth, menuY + headerEndY + 0.5f * h,
                menuWidth, h, 0.0f, optionsBackgroundColor);
}

// Fitted like the menu title and drawn one menu width to the right, on the title texture turned
// 180 degrees.
void Menu::drawOptionPlusTitle(const std::string& title) {
    std::string fitted = title;
    float size = titleTextSize;
    fitTitle(fitted, size, titleTextSize);
    const float x0 = menuX + menuWidth;
    queueText(DrawLayer::Text, std::move(fitted), titleFont, x0, menuY + titleTextOffset, size, titleTextColor, 0);
    queueSprite(DrawLayer::Background, titleTextureIndex, x0, menuY + titleCentreOffset, menuWidth, titleHeight, 180.0f,
                titleBackgroundColor);
}

// Lines are 0.8 row heights apart; h grows only by the lines kept above the bottom.
void Menu::drawOptionPlusText(const std::string& line, float& h, float bottom) {
    const float top = menuY + headerEndY + h;
    const std::vector<std::string> lines =
        wrapShown(menuWidth, line, rowTextScale(), optionsFont, top, 0.8f * optionHeight, bottom);
    for (std::size_t i = 0; i < lines.size(); ++i)
        queueText(DrawLayer::Text, lines[i], optionsFont, rightEdge() + margin,
                  top + static_cast<float>(i) * 0.8f * optionHeight, optionTextSize, optionsTextColor, 1);
    h += static_cast<float>(lines.size()) * 0.8f * optionHeight;
}

void Menu::drawOptionPlusSprite(const std::string& line, float& h) {
    char dict[128] = {};
    char name[128] = {};
    int width = 0;
    int height = 0;
    // Expects the prefix, a dict and a name (whitespace-free, up to 127 characters each), then W
    // and H with integers, for example "dict name W256H128". Anything that fills fewer than 4
    // fields draws the format error row.
    const std::string format = sprPrefix + "%127s %127s W%dH%d";
    if (std::sscanf(line.c_str(), format.c_str(), dict, name, &width, &height) != 4) {
        drawOptionPlusFormatError(line, h);
        return;
    }
    const float top = menuY + headerEndY + h;
    const float imageWidth = menuWidth - 2.0f * margin;
    const float aspect = Native::Float(Natives::kAspectRatio, false);
    // Keeps the source's proportions, scaled by the aspect ratio: width 0.2 at 256 by 128 with
    // aspect 1.78 gives 0.178.
    const float spriteHeight = imageWidth / static_cast<float>(width) * static_cast<float>(height) * aspect;
    queueSprite(DrawLayer::Icon, dict, name, rightEdge() + margin + 0.5f * imageWidth,
                top + 0.5f * spriteHeight + margin, imageWidth, spriteHeight, 0.0f, titleTextColor);
    // Leaves one margin above and one below the sprite.
    h += 2.0f * margin + spriteHeight;
}

void Menu::drawOptionPlusImage(const std::string& line, float& h) {
    int id = 0;
    int width = 0;
    int height = 0;
    // Expects the prefix, then an id, W and H, for example "5W100H50"; fewer than 3 fields draws
    // the format error row.
    const std::string format = imgPrefix + "%dW%dH%d";
    if (std::sscanf(line.c_str(), format.c_str(), &id, &width, &height) != 3) {
        drawOptionPlusFormatError(line, h);
        return;
    }
    const float top = menuY + headerEndY + h;
    float imageWidth = menuWidth - 2.0f * margin;
    const float imageHeight = imageWidth / static_cast<float>(width) * static_cast<float>(height);
    float x = rightEdge() + margin;
    const float y = top + margin;

    const float safeZone = Native::Float(Natives::kSafeZoneSize);
    const float safeOffset = (1.0f - safeZone) * 0.5f;
    const float aspect = Native::Float(Natives::kAspectRatio, false);
    const float physicalAspect = Native::Float(Natives::kAspectRatio, true);
    const float unshifted = x;
    // Above kWideAspect, x moves right by the extra aspect divided by twice the aspect.
    if (aspect > kWideAspect)
        x += (aspect - kWideAspect) / (2.0f * aspect);
    float offsetX = safeOffset;
    // When the physical aspect exceeds the set one, this branch replaces the wide shift: x, the
    // width and the safe-zone offset are all scaled by their ratio q.
    if (physicalAspect > aspect) {
        const float q = aspect / physicalAspect;
        x = unshifted * q + q;
        imageWidth *= q;
        offsetX = q * safeOffset;
    }
    // A host texture: the host draws it in its own pass, above the whole menu.
    frame_.textures.push_back(TextureCommand{id, 0, -9999, 60, imageWidth, imageHeight, 0.0f, 0.0f, offsetX + x,
                                             safeOffset + y, 0.0f, aspect, 1.0f, 1.0f, 1.0f, 1.0f});
    // The panel grows by the image height times the aspect ratio, plus a margin above and below.
    h += aspect * imageHeight + 2.0f * margin;
}

void Menu::drawOptionPlusFormatError(const std::string& line, float& h) {
    // The faulty line is shown as it stands, after "Format error: ", taking one row's height.
    queueText(DrawLayer::Text, "Format error: " + line, optionsFont, rightEdge() + margin, menuY + headerEndY + h,
              optionTextSize, optionsTextColor, 1);
    h += optionHeight;
}

// --- end of frame ----------------------------------------------------------------------------------

void Menu::drawLayers() {
    // Replays the frame's commands. The swap keeps them in drawnFrame_ and hands the older list,
    // cleared, to the next frame. details is cleared so that each frame supplies its own.
    ReplayDrawList(frame_);
    // The drawn frame is kept for reading; the older list's room takes the next frame.
    std::swap(frame_, drawnFrame_);
    frame_.Clear();
    details.clear();
}

void Menu::drawButtonHints() {
    const std::string selectButton = Native::Text(Natives::kControlButtonText, 2, 176, 0);
    const std::string selectLabel = Native::Text(Natives::kLabelText, "HUD_INPUT2");
    const std::string backButton = Native::Text(Natives::kControlButtonText, 2, 177, 0);
    const std::string backLabel = Native::Text(Natives::kLabelText, "HUD_INPUT3");
    // The movie is cleared and refilled on every call before it is drawn fullscreen. Slot 0 pairs
    // the first button's text with its label and slot 1 pairs the second.
    buttonHints.CallFunction("CLEAR_ALL");
    buttonHints.CallFunction("TOGGLE_MOUSE_BUTTONS", {0});
    buttonHints.CallFunction("CREATE_CONTAINER");
    buttonHints.CallFunction("SET_DATA_SLOT", {0, TextArg(selectButton), TextArg(selectLabel)});
    buttonHints.CallFunction("SET_DATA_SLOT", {1, TextArg(backButton), TextArg(backLabel)});
    buttonHints.CallFunction("DRAW_INSTRUCTIONAL_BUTTONS", {-1});
    buttonHints.DrawFullscreen();
}

}  // namespace Varnel
