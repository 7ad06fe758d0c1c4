#pragma once
// What the plug-in drew in the most recent frame, as the host's draw natives received it, plus the
// screen the host reports and the host's text-width model. The list is cleared at the start of
// every frame, so after a frame it holds exactly that frame's drawing.
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

using Rgba = std::array<int, 4>;

struct TextDraw {
    std::string text;
    float x = 0, y = 0;  // as passed (y includes any offset the caller added)
    int font = 0;
    float scale = 0;     // the vertical scale set before the draw
    int justify = 0;
    Rgba rgba{};
    float wrapStart = 0, wrapEnd = 1;
    bool aligned = false;  // drawn between the draw-alignment natives
    int order = 0;         // position among all draws of the frame
    float offsetX = 0, offsetY = 0;  // where the alignment moves the draw on screen (Landed)
};

struct RectDraw {
    float x = 0, y = 0, w = 0, h = 0;
    Rgba rgba{};
    bool aligned = false;
    int order = 0;
    float offsetX = 0, offsetY = 0;
};

struct SpriteDraw {
    std::string dict, name;
    float x = 0, y = 0, w = 0, h = 0, rotation = 0;
    Rgba rgba{};
    bool dictLoaded = false;  // the host only shows sprites of loaded dictionaries
    bool aligned = false;
    int order = 0;
    float offsetX = 0, offsetY = 0;
};

struct FrameDrawing {
    std::vector<TextDraw> texts;
    std::vector<RectDraw> rects;
    std::vector<SpriteDraw> sprites;
    int draws = 0;  // texts, rects and sprites so far
    int droppedRects = 0;  // rectangles past the game's limit of a frame, not drawn
};

// A texture dictionary or a movie has loaded this many frames after its first request; until then
// the game shows nothing of it.
inline constexpr std::uint64_t kLoadFrames = 3;

// The game draws this many rectangles a frame at most and drops the rest.
inline constexpr std::size_t kRectsPerFrame = 399;

struct Screen {
    int width = 1920;
    int height = 1080;
    float aspect = 16.0f / 9.0f;          // the aspect-ratio native, argument 0
    float physicalAspect = 16.0f / 9.0f;  // the aspect-ratio native, argument 1
    float safeZone = 1.0f;
};

// Height of one line of text per unit of text scale, in fractions of the screen's height: the host
// sets the lines of a text one font size apart, and a text's y is the top of its first line.
inline constexpr float kLineHeightPerScale = 64.0f / 1080.0f;

// A region of the screen in screen fractions (x: 0 left, 1 right; y: 0 top, 1 bottom).
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool Empty() const { return !(right > left) || !(bottom > top); }
};

// Where a text lands on screen: each line as wide as the width model measures it without its
// trailing spaces, placed by its justification (centred on x, starting at x, or ending at the end
// of its wrap range), broken as the host breaks it, one line height per line, moved by the draw
// alignment. Empty for a text that shows nothing.
[[nodiscard]] Box TextBox(const TextDraw& t);
// A rectangle's and a sprite's area on screen (centre and size as drawn, moved by the alignment; a
// rotated sprite takes the box around it, turned on the screen's pixels).
[[nodiscard]] Box RectBox(const RectDraw& r);
[[nodiscard]] Box SpriteBox(const SpriteDraw& s, const Screen& screen);

// The drawing of the most recent frame (of the frame running, while a frame runs).
[[nodiscard]] FrameDrawing& LastFrame();
[[nodiscard]] Screen& ScreenSettings();
// Characters a text shows: UTF-8 characters (a byte that belongs to none counts as one), colour
// and format codes (~r~, ~s~, ~h~, ~n~, ~HUD_COLOUR_RED~, ... as ColourRuns reads them) left out.
[[nodiscard]] std::size_t DrawnCharacters(const std::string& text);
// Width in screen fractions of a text in a font at a scale: proportional to the characters it
// shows, as the game measures it (codes take no width).
[[nodiscard]] float TextWidth(const std::string& text, int font, float scale);
// Frame in which a texture dictionary was first requested; absent when never requested.
[[nodiscard]] const std::map<std::string, std::uint64_t>& TextureRequests();
// `print menu`: one line per text of the last frame, in draw order; numbers to five significant
// digits.
void PrintMenu(std::ostream& out);

}  // namespace sim
