#pragma once
// A Cairo picture for the simulator's image commands (Linux only): a surface with its context, text
// in the DejaVu fonts, the host's colour codes inside texts, PNG output.
#include "model/Drawing.h"
#include "model/HostText.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace sim::picture {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    [[nodiscard]] cairo_t* Cr() const { return cr_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Writes the picture, making its folder when missing; throws std::runtime_error when the file
    // cannot be written.
    void WritePng(const std::string& path) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Face { Sans, SansBold, Title, Mono };

// Selects a face at a pixel size.
void SetFont(cairo_t* cr, Face face, double sizePx);
void SetColour(cairo_t* cr, const Rgba& rgba);
// Width of a text in the current font, in pixels.
[[nodiscard]] double TextWidthPx(cairo_t* cr, const std::string& text);
// Draws one line with its left end at x and its baseline at y.
void ShowText(cairo_t* cr, double x, double y, const std::string& text);

}  // namespace sim::picture
