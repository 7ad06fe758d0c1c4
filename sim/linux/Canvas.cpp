/*
 * Canvas owns a Cairo ARGB32 image surface and a context drawing on it, destroying them in reverse
 * order. The free functions set font, colour, measure and draw text on any context, and WritePng
 * flushes the surface and saves it as PNG. The first Canvas built registers an exit handler that
 * frees Cairo's and fontconfig's static font data.
 */
#include "Canvas.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace sim::picture {

namespace {

// Cairo and fontconfig keep font caches for the life of the process; they are released at exit so
// the leak checker sees only real leaks.
void ReleaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_((static_cast<void>([] {
                  // The function-local static makes the atexit registration run once per process;
                  // the comma expression then yields width for width_.
                  static const bool registered = std::atexit(ReleaseFontCaches) == 0;
                  return registered;
              }()),
              width)),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    // The context is destroyed before the surface it draws on.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::WritePng(const std::string& path) const {
    // A picture's folder is made when missing, so a scenario can sort its pictures into folders.
    std::error_code ignored;
    // A folder that cannot be made is ignored here; the failure then shows as the PNG write below
    // failing, with Cairo's status.
    if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, ignored);
    // Pending drawing is pushed into the surface before its pixels are read for the PNG.
    cairo_surface_flush(surface_);
    const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write '" + path + "': " + cairo_status_to_string(status));
}

void SetFont(cairo_t* cr, Face face, double sizePx) {
    // A face outside these cases keeps the context's current face, but the size below still
    // changes.
    switch (face) {
    case Face::Sans:
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        break;
    case Face::SansBold:
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        break;
    case Face::Title:
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
        break;
    case Face::Mono:
        cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        break;
    }
    cairo_set_font_size(cr, sizePx);
}

void SetColour(cairo_t* cr, const Rgba& rgba) {
    // Channels 0..255 scale to Cairo's 0..1; an alpha of 90 gives about 0.35.
    cairo_set_source_rgba(cr, rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0);
}

double TextWidthPx(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance is how far the pen moves, trailing spaces included, not the width of the drawn
    // ink.
    return extents.x_advance;
}

void ShowText(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace sim::picture
