// `screenshot FILE.png`: the last frame's drawing at 1920x1080, from the recorded draw calls. The
// host's textures are not available, so each sprite is its tinted rectangle with a drawn hint of
// the texture (gradients, check boxes, arrows); texts use the DejaVu fonts.
#include "Canvas.h"
#include "Registry.h"
#include "SimHost.h"
#include "model/Movies.h"
#include "model/Notifications.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim::picture {

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Pixel size of a font per unit of the host's text scale: the host's line height on this picture.
constexpr double kFontPxPerScale = static_cast<double>(kLineHeightPerScale) * kHeight;

double Px(float fraction) { return static_cast<double>(fraction) * kWidth; }
double Py(float fraction) { return static_cast<double>(fraction) * kHeight; }

Rgba Scaled(const Rgba& tint, double brightness, double alpha = 1.0) {
    return {static_cast<int>(tint[0] * brightness), static_cast<int>(tint[1] * brightness),
            static_cast<int>(tint[2] * brightness), static_cast<int>(tint[3] * alpha)};
}

// Multiplies a texture colour by the tint, as the host does.
Rgba Tinted(const Rgba& base, const Rgba& tint) {
    return {base[0] * tint[0] / 255, base[1] * tint[1] / 255, base[2] * tint[2] / 255, base[3] * tint[3] / 255};
}

void AddStop(cairo_pattern_t* pattern, double at, const Rgba& c) {
    cairo_pattern_add_color_stop_rgba(pattern, at, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0);
}

void Backdrop(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    AddStop(sky, 0.0, {58, 74, 96, 255});
    AddStop(sky, 0.55, {92, 104, 116, 255});
    AddStop(sky, 0.56, {54, 56, 60, 255});
    AddStop(sky, 1.0, {34, 35, 38, 255});
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Lane markings, so the picture reads as a scene behind the menu.
    cairo_set_source_rgba(cr, 0.85, 0.82, 0.6, 0.35);
    for (int i = 0; i < 6; ++i) {
        const double y = 620 + i * 80.0;
        const double half = 2 + i * 2.5;
        cairo_rectangle(cr, kWidth * 0.6 - half, y, 2 * half, 30 + i * 8.0);
    }
    cairo_fill(cr);
}

void DrawRect(cairo_t* cr, const RectDraw& r) {
    SetColour(cr, r.rgba);
    cairo_rectangle(cr, Px(r.x + r.offsetX - r.w / 2), Py(r.y + r.offsetY - r.h / 2), Px(r.w), Py(r.h));
    cairo_fill(cr);
}

void Triangle(cairo_t* cr, double w, double h) {
    // Pointing to +x, inside a w x h box centred on the origin.
    cairo_move_to(cr, -0.22 * w, -0.32 * h);
    cairo_line_to(cr, 0.26 * w, 0.0);
    cairo_line_to(cr, -0.22 * w, 0.32 * h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void CheckBox(cairo_t* cr, double w, double h, bool ticked, const Rgba& colour) {
    const double side = 0.5 * std::min(w, h);
    SetColour(cr, colour);
    cairo_set_line_width(cr, std::max(2.0, side * 0.12));
    cairo_rectangle(cr, -side / 2, -side / 2, side, side);
    cairo_stroke(cr);
    if (ticked) {
        cairo_set_line_width(cr, std::max(3.0, side * 0.16));
        cairo_move_to(cr, -0.3 * side, 0.0);
        cairo_line_to(cr, -0.08 * side, 0.25 * side);
        cairo_line_to(cr, 0.34 * side, -0.3 * side);
        cairo_stroke(cr);
    }
}

void DrawSprite(cairo_t* cr, const SpriteDraw& s) {
    if (!s.dictLoaded)
        return;  // the host shows nothing until the dictionary is loaded
    const double w = Px(s.w), h = Py(s.h);
    cairo_save(cr);
    cairo_translate(cr, Px(s.x + s.offsetX), Py(s.y + s.offsetY));
    cairo_rotate(cr, s.rotation * std::numbers::pi / 180.0);
    const std::string& name = s.name;
    if (name == "gradient_nav") {
        // Highlight bar: full colour fading a little towards the right end.
        cairo_pattern_t* g = cairo_pattern_create_linear(-w / 2, 0, w / 2, 0);
        AddStop(g, 0.0, s.rgba);
        AddStop(g, 0.6, Scaled(s.rgba, 0.97));
        AddStop(g, 1.0, Scaled(s.rgba, 0.78));
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (name == "interaction_bgd") {
        // Title banner: a deep blue picture with diagonal light streaks, tinted.
        cairo_pattern_t* g = cairo_pattern_create_linear(-w / 2, -h / 2, w / 2, h / 2);
        AddStop(g, 0.0, Tinted({44, 96, 170, 255}, s.rgba));
        AddStop(g, 1.0, Tinted({14, 34, 82, 255}, s.rgba));
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        cairo_clip(cr);
        SetColour(cr, Tinted({255, 255, 255, 28}, s.rgba));
        cairo_set_line_width(cr, 10);
        for (double x = -w; x < w; x += 46) {
            cairo_move_to(cr, x, h / 2);
            cairo_line_to(cr, x + h, -h / 2);
        }
        cairo_stroke(cr);
    } else if (name == "gradient_bgd") {
        // Row and panel background: the tint, slightly lighter at the top.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
        AddStop(g, 0.0, Scaled(Tinted({40, 40, 44, 255}, {255, 255, 255, s.rgba[3]}), 1.0, 0.8));
        AddStop(g, 1.0, Scaled(s.rgba, 1.0, 0.86));
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (name.starts_with("shop_box_")) {
        // The "b" boxes are drawn dark, for the light highlight bar.
        const bool dark = name.ends_with("b");
        const bool ticked = name.find("tick") != std::string::npos;
        CheckBox(cr, w, h, ticked, dark ? Tinted({20, 20, 20, 255}, s.rgba) : s.rgba);
    } else if (name == "arrowright" || name == "arrowleft") {
        SetColour(cr, s.rgba);
        if (name == "arrowleft")
            cairo_scale(cr, -1, 1);
        Triangle(cr, w, h);
    } else {
        // Any other texture: its tinted rectangle, crossed, with its name.
        SetColour(cr, Scaled(s.rgba, 1.0, 0.5));
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        cairo_fill_preserve(cr);
        SetColour(cr, s.rgba);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, -w / 2, -h / 2);
        cairo_line_to(cr, w / 2, h / 2);
        cairo_move_to(cr, w / 2, -h / 2);
        cairo_line_to(cr, -w / 2, h / 2);
        cairo_stroke(cr);
        SetFont(cr, Face::Sans, 14);
        cairo_set_source_rgb(cr, 1, 1, 1);
        ShowText(cr, -w / 2 + 4, h / 2 - 4, s.dict + "/" + name);
    }
    cairo_restore(cr);
}

Face FaceOf(int font) { return font == 1 ? Face::Title : font == 3 ? Face::SansBold : Face::Sans; }

void DrawText(cairo_t* cr, const TextDraw& t) {
    // Font 3 is the host's symbol font: its "2" is the submenu arrow.
    TextDraw shown = t;
    if (t.font == 3 && t.text == "2")
        shown.text = "\xE2\x80\xBA\xE2\x80\xBA";
    const auto lines = WrappedRuns(shown);
    // Each line takes the width the host measured for it, never shrunk to fit: a text that
    // overflows its place in the game overflows in the picture too.
    const double size = std::max(6.0, static_cast<double>(t.scale) * kFontPxPerScale);
    SetFont(cr, FaceOf(t.font), size);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double baseline = Py(t.y + t.offsetY) + font.ascent;
    for (const auto& line : lines) {
        std::string plain;
        for (const auto& segment : line)
            plain += segment.text;
        const double drawn = TextWidthPx(cr, plain);
        const double width = TextWidth(plain, t.font, t.scale) * kWidth;
        const double stretch = drawn > 0 && width > 0 ? width / drawn : 1.0;
        double x = Px(t.x + t.offsetX);
        if (t.justify == 0)
            x -= width / 2;
        else if (t.justify == 2)
            x = Px(t.wrapEnd + t.offsetX) - width;  // right-aligned text ends at the end of its wrap range
        for (const auto& segment : line) {
            SetColour(cr, segment.rgba);
            cairo_save(cr);
            cairo_translate(cr, x, baseline);
            cairo_scale(cr, stretch, 1.0);
            ShowText(cr, 0.0, 0.0, segment.text);
            cairo_restore(cr);
            x += TextWidthPx(cr, segment.text) * stretch;
        }
        baseline += size;  // the host sets lines of a text closely, one font size apart
    }
}

void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr);
}

// The frame number, drawn last at the top right, on a dark box: nothing the plug-in draws covers it
// (the menu sits at the left by default, and even a menu moved there is drawn below it).
void Caption(cairo_t* cr, const Host& host) {
    char text[96];
    std::snprintf(text, sizeof text, "kestrova-sim  frame %llu  %.1f s", static_cast<unsigned long long>(host.Frame()),
                  host.ElapsedMs() / 1000.0);
    SetFont(cr, Face::Mono, 15);
    const double width = TextWidthPx(cr, text);
    const double right = kWidth - 12, top = 8, height = 24;
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);  // opaque: the caption looks the same over anything
    RoundedBox(cr, right - width - 16, top, width + 16, height, 4);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    ShowText(cr, right - width - 8, top + 17, text);
}

// The instructional buttons movie, drawn this frame: slot 0 rightmost, as the host lays them out.
void DrawButtonStrip(cairo_t* cr) {
    bool drawn = false;
    for (const auto& draw : MovieDraws())
        drawn = drawn || draw.liveMovie;
    if (!drawn)
        return;
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& call : MovieCalls()) {
        if (!call.liveMovie)
            continue;
        if (call.method == "CLEAR_ALL")
            slots.clear();
        if (call.method == "SET_DATA_SLOT" && call.args.size() >= 3)
            slots.emplace_back(ButtonName(call.args[1].text), call.args[2].text);
    }
    if (slots.empty())
        return;
    SetFont(cr, Face::Sans, 20);
    const double pad = 12, gap = 22, keyPad = 8, height = 44;
    double total = pad;
    for (const auto& [button, label] : slots)
        total += TextWidthPx(cr, button) + 2 * keyPad + 8 + TextWidthPx(cr, label) + gap;
    double x = kWidth - 40 - total;
    const double y = kHeight - 40 - height;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    RoundedBox(cr, x, y, total, height, 6);
    cairo_fill(cr);
    x += pad;
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        const double keyWidth = TextWidthPx(cr, it->first) + 2 * keyPad;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        RoundedBox(cr, x, y + 8, keyWidth, height - 16, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        ShowText(cr, x + keyPad, y + height / 2 + 7, it->first);
        x += keyWidth + 8;
        cairo_set_source_rgb(cr, 1, 1, 1);
        ShowText(cr, x, y + height / 2 + 7, it->second);
        x += TextWidthPx(cr, it->second) + gap;
    }
}

// Notifications still on screen, newest at the bottom, above the bottom left corner.
void DrawNotifications(cairo_t* cr) {
    const auto& onScreen = Notifications().onScreen;
    SetFont(cr, Face::Sans, 19);
    double bottom = kHeight - 60;
    const std::size_t first = onScreen.size() > 5 ? onScreen.size() - 5 : 0;
    for (std::size_t i = onScreen.size(); i-- > first;) {
        const auto lines = ColourRuns(onScreen[i].second, {255, 255, 255, 255});
        const double height = 16 + 26.0 * static_cast<double>(lines.size());
        const double top = bottom - height;
        cairo_set_source_rgba(cr, 0.08, 0.08, 0.1, 0.85);
        RoundedBox(cr, 40, top, 420, height, 5);
        cairo_fill(cr);
        double baseline = top + 8 + 19;
        for (const auto& line : lines) {
            double x = 54;
            for (const auto& segment : line) {
                SetColour(cr, segment.rgba);
                ShowText(cr, x, baseline, segment.text);
                x += TextWidthPx(cr, segment.text);
            }
            baseline += 26;
        }
        bottom = top - 8;
    }
}

void Screenshot(const Host& host, const std::string& path) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.Cr();
    Backdrop(cr);
    DrawNotifications(cr);

    // Every draw in the order the host received it.
    const FrameDrawing& frame = LastFrame();
    struct Item {
        int order;
        int kind;
        std::size_t index;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < frame.rects.size(); ++i)
        items.push_back({frame.rects[i].order, 0, i});
    for (std::size_t i = 0; i < frame.sprites.size(); ++i)
        items.push_back({frame.sprites[i].order, 1, i});
    for (std::size_t i = 0; i < frame.texts.size(); ++i)
        items.push_back({frame.texts[i].order, 2, i});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const auto& item : items) {
        if (item.kind == 0)
            DrawRect(cr, frame.rects[item.index]);
        else if (item.kind == 1)
            DrawSprite(cr, frame.sprites[item.index]);
        else
            DrawText(cr, frame.texts[item.index]);
    }
    DrawButtonStrip(cr);
    Caption(cr, host);
    canvas.WritePng(path);
}

const Registration command("screenshot", "screenshot FILE.png — a picture of the last frame's drawing",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1 || !args[0].ends_with(".png"))
        throw ScenarioError("usage: screenshot FILE.png");
    Screenshot(host, args[0]);
});

}  // namespace

}  // namespace sim::picture
