// Draw natives of the host: text commands (display, width, movie strings), rectangles, sprites with
// their texture dictionaries, the draw alignment, the screen queries.
#include "Drawing.h"

#include "HostText.h"
#include "Movies.h"
#include "Registry.h"
#include "TextCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sim {

namespace {

constexpr std::uint64_t kBeginTextWidth = 0x54ce8ac98e120cabULL;
constexpr std::uint64_t kEndTextWidth = 0x85f061da64ed2f67ULL;
constexpr std::uint64_t kBeginTextDisplay = 0x25fbb336df1804cbULL;
constexpr std::uint64_t kEndTextDisplay = 0xcd015e5bb0d96a57ULL;
constexpr std::uint64_t kBeginMovieText = 0x80338406f3475e55ULL;
constexpr std::uint64_t kEndMovieText = 0x362e2d3fe93a9959ULL;
constexpr std::uint64_t kTextFont = 0x66e0276cc5f6b9daULL;
constexpr std::uint64_t kTextScale = 0x07c837f9a01c34c9ULL;
constexpr std::uint64_t kTextWrap = 0x63145d9c883a1a70ULL;
constexpr std::uint64_t kTextJustify = 0x4e096588b13ffecaULL;
constexpr std::uint64_t kTextColour = 0xbe6b23ffa53fb442ULL;
constexpr std::uint64_t kRect = 0x3a618a217e5154f0ULL;
constexpr std::uint64_t kSprite = 0xe7ffae5ebf23d890ULL;
constexpr std::uint64_t kDictLoaded = 0x0145f696aaaad2e4ULL;
constexpr std::uint64_t kRequestDict = 0xdfa2ef8e04127dd5ULL;
constexpr std::uint64_t kResolution = 0x873c9f3104101dd3ULL;
constexpr std::uint64_t kAspect = 0xf1307ef624a80d87ULL;
constexpr std::uint64_t kSafeZone = 0xbaf107b6bb2c97f0ULL;
constexpr std::uint64_t kAlign = 0xb8a850f20a067eb6ULL;
constexpr std::uint64_t kAlignParams = 0xf5a2c681787e579dULL;
constexpr std::uint64_t kAlignReset = 0xe3a3db414a373dabULL;

// Per-character width at scale 1, per font; fonts not listed use the first.
constexpr float kCharWidth[] = {0.020f, 0.018f, 0.016f, 0.012f, 0.020f, 0.020f, 0.020f, 0.020f};

// Which text command is open. A begin native sets it and the matching end native checks it, so an
// end with no begin, or after another kind of begin, draws or measures nothing.
enum class TextCommand { None, Width, Display, MovieText };

// Text formatting: set before a command's end, used by it and then back to the defaults.
struct TextFormat {
    int font = 0;
    float scale = 1.0f;
    int justify = 1;
    Rgba rgba{255, 255, 255, 255};
    float wrapStart = 0.0f, wrapEnd = 1.0f;
};

// One instance per host, reached through Host::Model. `frame` is emptied at each frame step.
// `screen` and `textureRequests` last across frames. `aligned` and the offsets stay until the
// alignment natives change them.
struct DrawingState {
    FrameDrawing frame;
    Screen screen;
    std::map<std::string, std::uint64_t> textureRequests;
    TextCommand command = TextCommand::None;
    TextFormat format;
    bool aligned = false;
    // What the draw alignment adds to the positions of later draws: an edge of the safe zone.
    float offsetX = 0.0f, offsetY = 0.0f;
};

// Every native, command and exported function reaches the state through Host::Get(), so they all
// share the current host's instance.
DrawingState& State() { return Host::Get().Model<DrawingState>(); }

// Reads four integer arguments starting at `first` as red, green, blue and alpha. For example, a
// rectangle passes its colour in arguments 4 to 7.
Rgba ColourArgs(const NativeContext& call, std::size_t first) {
    return {call.Int(first), call.Int(first + 1), call.Int(first + 2), call.Int(first + 3)};
}

// A dictionary counts as loaded kLoadFrames frames after its first request. Requested in frame 10,
// it reports loaded from frame 13 on. A dictionary that was never requested is never loaded.
bool DictLoaded(const Host& host, const std::string& dict) {
    const auto& requests = State().textureRequests;
    const auto it = requests.find(dict);
    return it != requests.end() && host.Frame() >= it->second + kLoadFrames;
}

void Install(Host& host) {
    // Runs at each frame step. It empties the previous frame's drawing (texts, rects, sprites, the
    // draw counter and dropped rectangles) and the host's texture draws. The screen and the
    // dictionary requests survive.
    host.AddFrameStep([&host] {
        State().frame = {};
        host.textureDraws.clear();
    });

    // Each begin native records which command is open and clears the shared command text. Text
    // gathered for an earlier command therefore never reaches this one.
    const auto begin = [](TextCommand command) {
        return [command](NativeContext&) {
            State().command = command;
            TextCommandText().clear();
        };
    };
    host.RegisterNative(kBeginTextWidth, begin(TextCommand::Width));
    host.RegisterNative(kBeginTextDisplay, begin(TextCommand::Display));
    host.RegisterNative(kBeginMovieText, begin(TextCommand::MovieText));
    host.RegisterNative(kTextFont, [](NativeContext& call) { State().format.font = call.Int(0); });
    // Only argument 1 is read as the scale; argument 0 is ignored.
    host.RegisterNative(kTextScale, [](NativeContext& call) { State().format.scale = call.Float(1); });
    host.RegisterNative(kTextJustify, [](NativeContext& call) { State().format.justify = call.Int(0); });
    host.RegisterNative(kTextColour, [](NativeContext& call) { State().format.rgba = ColourArgs(call, 0); });
    host.RegisterNative(kTextWrap, [](NativeContext& call) {
        State().format.wrapStart = call.Float(0);
        State().format.wrapEnd = call.Float(1);
    });
    // Width is measured only while a width command is open; otherwise it returns 0. Either way the
    // command closes and the format returns to its defaults, so font and scale must be set again
    // before every command.
    host.RegisterNative(kEndTextWidth, [](NativeContext& call) {
        auto& state = State();
        call.ReturnFloat(state.command == TextCommand::Width
                             ? TextWidth(TextCommandText(), state.format.font, state.format.scale)
                             : 0.0f);
        state.command = TextCommand::None;
        state.format = {};
    });
    host.RegisterNative(kEndTextDisplay, [](NativeContext& call) {
        auto& state = State();
        if (state.command == TextCommand::Display) {
            const TextFormat& f = state.format;
            // Arguments 0 and 1 are the position, kept as passed, with the current alignment
            // offsets stored beside it. `draws++` gives the text its order among all texts, rects
            // and sprites of the frame.
            state.frame.texts.push_back({TextCommandText(), call.Float(0), call.Float(1), f.font, f.scale, f.justify,
                                         f.rgba, f.wrapStart, f.wrapEnd, state.aligned, state.frame.draws++,
                                         state.offsetX, state.offsetY});
        }
        state.command = TextCommand::None;
        state.format = {};
    });
    // Unlike the width and display ends, this end leaves the format as it was set, so it carries
    // into the next command.
    host.RegisterNative(kEndMovieText, [](NativeContext&) {
        auto& state = State();
        if (state.command == TextCommand::MovieText)
            AddMovieTextArg(TextCommandText());
        state.command = TextCommand::None;
    });

    host.RegisterNative(kRect, [](NativeContext& call) {
        auto& state = State();
        // Once kRectsPerFrame rectangles are stored, further ones are only counted in
        // droppedRects. They take no order number and no place in the frame; the dump reports how
        // many were dropped.
        if (state.frame.rects.size() >= kRectsPerFrame) {
            ++state.frame.droppedRects;
            return;
        }
        state.frame.rects.push_back({call.Float(0), call.Float(1), call.Float(2), call.Float(3), ColourArgs(call, 4),
                                     state.aligned, state.frame.draws++, state.offsetX, state.offsetY});
    });
    host.RegisterNative(kDictLoaded, [&host](NativeContext& call) { call.ReturnBool(DictLoaded(host, call.Text(0))); });
    host.RegisterNative(kRequestDict, [&host](NativeContext& call) {
        // emplace keeps the frame of the first request, so requesting again every frame does not
        // restart the load delay.
        State().textureRequests.emplace(call.Text(0), host.Frame());
    });
    host.RegisterNative(kSprite, [&host](NativeContext& call) {
        auto& state = State();
        const std::string dict = call.Text(0);
        // The sprite is stored even when its dictionary has not loaded. `dictLoaded` records the
        // state at the moment of the draw, and the sprite still takes an order number.
        state.frame.sprites.push_back({dict, call.Text(1), call.Float(2), call.Float(3), call.Float(4), call.Float(5),
                                       call.Float(6), ColourArgs(call, 7), DictLoaded(host, dict), state.aligned,
                                       state.frame.draws++, state.offsetX, state.offsetY});
    });

    host.RegisterNative(kResolution, [](NativeContext& call) {
        // Each output is written only when its pointer is non-null; a null pointer leaves that
        // value unwritten.
        if (int* width = call.Pointer<int>(0))
            *width = State().screen.width;
        if (int* height = call.Pointer<int>(1))
            *height = State().screen.height;
    });
    host.RegisterNative(kAspect, [](NativeContext& call) {
        // A true argument 0 selects physicalAspect; false selects aspect.
        call.ReturnFloat(call.Bool(0) ? State().screen.physicalAspect : State().screen.aspect);
    });
    host.RegisterNative(kSafeZone, [](NativeContext& call) { call.ReturnFloat(State().screen.safeZone); });
    // Later draws are anchored to a side of the safe zone: its margin, (1 - size) / 2 of the screen
    // on each side, moves them right from the left edge ('L'), left from the right edge ('R') and
    // down or up from the top ('T') or bottom ('B'); the centre ('C') stays. Any other value
    // ignores the safe zone.
    host.RegisterNative(kAlign, [](NativeContext& call) {
        // With safeZone 0.9 the margin is 0.05. 'L','T' gives offsets (0.05, 0.05) and sets
        // `aligned`. 'R','B' gives (-0.05, -0.05) but leaves `aligned` false, since only the
        // left-top pair sets it.
        auto& state = State();
        const int horizontal = call.Int(0);
        const int vertical = call.Int(1);
        state.aligned = horizontal == 'L' && vertical == 'T';
        const float margin = 0.5f * (1.0f - state.screen.safeZone);
        state.offsetX = horizontal == 'L' ? margin : horizontal == 'R' ? -margin : 0.0f;
        state.offsetY = vertical == 'T' ? margin : vertical == 'B' ? -margin : 0.0f;
    });
    // Accepts its arguments and changes nothing.
    host.RegisterNative(kAlignParams, [](NativeContext&) {});
    // Clears both the flag and the offsets, so later draws land at the positions they pass.
    host.RegisterNative(kAlignReset, [](NativeContext&) {
        State().aligned = false;
        State().offsetX = State().offsetY = 0.0f;
    });
}

// Wraps the text in double quotes and backslash-escapes quotes and backslashes. For example, a"b
// becomes "a\"b".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

const Registration part(Install);

// Both aspects default to width / height, so 1280 720 gives 1.7778 for each. The safe zone is not
// reset and keeps its earlier value unless given. An option with no '=' sets its key to 0.
const Registration screenCommand("screen",
    "screen WIDTH HEIGHT [aspect=A] [physical=A] [safezone=Z] — the screen resolution",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() < 2)
        throw ScenarioError("screen WIDTH HEIGHT [aspect=A] [physical=A] [safezone=Z]");
    Screen& screen = State().screen;
    screen.width = ParseInt(args[0]);
    screen.height = ParseInt(args[1]);
    if (screen.width <= 0 || screen.height <= 0)
        throw ScenarioError("screen size must be positive");
    screen.aspect = screen.physicalAspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    for (std::size_t i = 2; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        const std::string key = args[i].substr(0, eq);
        // With no '=', `key` is the whole argument and the value is 0. "safezone" alone therefore
        // sets a zero safe zone.
        const float value = eq == std::string::npos ? 0.0f : static_cast<float>(ParseNumber(args[i].substr(eq + 1)));
        if (key == "aspect")
            screen.aspect = value;
        else if (key == "physical")
            screen.physicalAspect = value;
        else if (key == "safezone")
            screen.safeZone = value;
        else
            throw ScenarioError("unknown screen option: '" + args[i] + "'");
    }
});

const Registration printMenu("print menu",
    "print menu — the texts drawn in the last frame, with position, font, scale and colour",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    if (!args.empty())
        throw ScenarioError("print menu takes no arguments");
    PrintMenu(out);
});

// Each draw is written with its position as passed and with screenX/screenY, which add the
// alignment offsets. droppedRects appears only when at least one rectangle was dropped.
const Registration dump([](Host&, nlohmann::json& state) {
    const FrameDrawing& frame = State().frame;
    nlohmann::json texts = nlohmann::json::array();
    for (const auto& t : frame.texts)
        texts.push_back({{"text", t.text}, {"x", t.x}, {"y", t.y}, {"font", t.font}, {"scale", t.scale},
                         {"justify", t.justify}, {"rgba", t.rgba}, {"order", t.order},
                         {"screenX", t.x + t.offsetX}, {"screenY", t.y + t.offsetY}});
    nlohmann::json rects = nlohmann::json::array();
    for (const auto& r : frame.rects)
        rects.push_back({{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}, {"rgba", r.rgba}, {"order", r.order},
                         {"screenX", r.x + r.offsetX}, {"screenY", r.y + r.offsetY}});
    nlohmann::json sprites = nlohmann::json::array();
    for (const auto& s : frame.sprites)
        sprites.push_back({{"dict", s.dict}, {"name", s.name}, {"x", s.x}, {"y", s.y}, {"w", s.w}, {"h", s.h},
                           {"rotation", s.rotation}, {"rgba", s.rgba}, {"loaded", s.dictLoaded},
                           {"order", s.order}, {"screenX", s.x + s.offsetX}, {"screenY", s.y + s.offsetY}});
    state["lastFrame"] = {{"texts", texts}, {"rects", rects}, {"sprites", sprites}};
    if (frame.droppedRects > 0)
        state["lastFrame"]["droppedRects"] = frame.droppedRects;
});

}  // namespace

FrameDrawing& LastFrame() { return State().frame; }

Screen& ScreenSettings() { return State().screen; }

// ColourRuns splits the text into lines of coloured segments with the codes removed. Counting each
// segment's characters across all lines gives the shown total, so "~r~Hi" counts 2.
std::size_t DrawnCharacters(const std::string& text) {
    std::size_t count = 0;
    for (const auto& line : ColourRuns(text, Rgba{})) {
        for (const auto& segment : line)
            count += CharacterCount(segment.text);
    }
    return count;
}

// A font outside the table, including a negative one, uses index 0. For example, 10 shown
// characters in font 3 at scale 0.5 give 10 × 0.012 × 0.5 = 0.06.
float TextWidth(const std::string& text, int font, float scale) {
    const std::size_t index = font >= 0 && static_cast<std::size_t>(font) < std::size(kCharWidth)
                                  ? static_cast<std::size_t>(font)
                                  : 0;
    return static_cast<float>(DrawnCharacters(text)) * kCharWidth[index] * scale;
}

// Lines that show nothing are left out of the box but still move the next line down one line
// height. If no line shows anything, the all-zero box is returned, which Box::Empty reports as
// empty.
Box TextBox(const TextDraw& t) {
    Box box{};
    bool any = false;
    const float lineHeight = kLineHeightPerScale * t.scale;
    float top = t.y + t.offsetY;
    for (const auto& line : WrappedRuns(t)) {
        std::string plain;
        for (const auto& segment : line)
            plain += segment.text;
        const float full = TextWidth(plain, t.font, t.scale);
        // Trailing spaces are trimmed from the shown width. For a line of only spaces,
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the shown width is 0. Placement
        // still uses the full width.
        const float shown = TextWidth(plain.substr(0, plain.find_last_not_of(' ') + 1), t.font, t.scale);
        if (shown > 0.0f) {
            // Centred (0): x 0.5 with full width 0.2 starts at 0.4. Right (2): the line ends at
            // wrapEnd whatever x is. Any other value starts at x.
            const float left = t.justify == 0   ? t.x - 0.5f * full
                               : t.justify == 2 ? t.wrapEnd - full
                                                : t.x;
            const Box lineBox{left + t.offsetX, top, left + shown + t.offsetX, top + lineHeight};
            box = any ? Box{std::min(box.left, lineBox.left), std::min(box.top, lineBox.top),
                            std::max(box.right, lineBox.right), std::max(box.bottom, lineBox.bottom)}
                      : lineBox;
            any = true;
        }
        top += lineHeight;
    }
    return box;
}

// x and y are the centre. For example, x 0.5, w 0.2 spans 0.4 to 0.6 before the offset is added.
Box RectBox(const RectDraw& r) {
    const float x = r.x + r.offsetX;
    const float y = r.y + r.offsetY;
    return {x - 0.5f * r.w, y - 0.5f * r.h, x + 0.5f * r.w, y + 0.5f * r.h};
}

Box SpriteBox(const SpriteDraw& s, const Screen& screen) {
    // Turned on the screen's pixels: a quarter turn swaps the sides as the player sees them.
    const double width = static_cast<double>(screen.width), height = static_cast<double>(screen.height);
    const double angle = static_cast<double>(s.rotation) * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(angle)), n = std::abs(std::sin(angle));
    // The sizes are taken to pixels so that the rotation keeps the true shape, then brought back
    // to fractions. For example, w = h = 0.1 on 1920×1080 at 90° gives halfW 0.5 × 108 / 1920 ≈
    // 0.028 and halfH 0.5 × 192 / 1080 ≈ 0.089.
    const double wPx = s.w * width, hPx = s.h * height;
    const auto halfW = static_cast<float>(0.5 * (wPx * c + hPx * n) / width);
    const auto halfH = static_cast<float>(0.5 * (wPx * n + hPx * c) / height);
    const float x = s.x + s.offsetX;
    const float y = s.y + s.offsetY;
    return {x - halfW, y - halfH, x + halfW, y + halfH};
}

const std::map<std::string, std::uint64_t>& TextureRequests() { return State().textureRequests; }

void PrintMenu(std::ostream& out) {
    for (const auto& t : State().frame.texts) {
        // snprintf cuts the numbers at 160 bytes, including the newline, rather than overrun the
        // buffer.
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, " x=%.5g y=%.5g font=%d scale=%.5g justify=%d rgba=%d,%d,%d,%d\n",
                      static_cast<double>(t.x), static_cast<double>(t.y), t.font, static_cast<double>(t.scale),
                      t.justify, t.rgba[0], t.rgba[1], t.rgba[2], t.rgba[3]);
        out << Quoted(t.text) << numbers;
    }
}

}  // namespace sim
