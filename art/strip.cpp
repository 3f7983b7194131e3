// The host's strip mapping and the drawing of counter drums.
#include "art/strip.h"

#include <string>

namespace art {
namespace {

// Converts between a value and the place on a strip that stands under the window's centre line,
// and draws drum strips, their masks and edge ticks. The digits are placed through this mapping
// while the shaded cells simply divide the strip evenly, so the two agree only when the travel
// moves one cell per digit.
constexpr double kPixelCentre_px = 0.5;
constexpr double kDrumStep = 10; // drum position per digit
constexpr int kDotSpacing_px = 2;

} // namespace

// The range must not be empty, as it is the divisor. With a range of 0 to 100, a 220 px strip and
// a 20 px window, value 50 gives 0.5 * 200 = 100 px, and centre_y gives 100 + 10 - 0.5 = 109.5.
double StripTravel::offset_px(double value) const {
    return (value - min) / (max - min) * (strip_px - window_px);
}

double StripTravel::centre_y(double value) const {
    return offset_px(value) + window_px / 2.0 - kPixelCentre_px;
}

// Divides by the travel, so the strip must differ in length from its window.
double StripTravel::value_at(double y) const {
    return min + (y + kPixelCentre_px - window_px / 2.0) / (strip_px - window_px) * (max - min);
}

void edge_ticks(Canvas& canvas, double y, double length_px, double line_px, Colour colour) {
    // The canvas' outer edges lie half a pixel beyond its first and last pixel centres.
    const double left = -kPixelCentre_px, right = canvas.width_px() - kPixelCentre_px;
    canvas.line({left, y}, {left + length_px, y}, line_px, colour);
    canvas.line({right - length_px, y}, {right, y}, line_px, colour);
}

std::vector<StripLabel> drum_labels(const StripTravel& travel, int cells) {
    std::vector<StripLabel> labels;
    for (int n = 0; n < cells; ++n)
        labels.push_back({travel.centre_y(kDrumStep * n), std::to_string(n % 10)});
    return labels;
}

void draw_drum(Canvas& canvas, const StripTravel& travel, const DrumStyle& style) {
    // Divided as a double, so that cells of a fractional height still fill the strip.
    const double cell_px = double(travel.strip_px) / style.cells;
    for (int n = 0; n < style.cells; ++n) {
        // Shaded like a cylinder seen through its window: light in the middle, dark at the edges.
        cairo_t* cr = canvas.cairo();
        const double top = n * cell_px - kPixelCentre_px;
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, top + cell_px);
        auto stop = [&](double at, Colour c) {
            cairo_pattern_add_color_stop_rgb(shade, at, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        };
        stop(0, style.shade);
        stop(0.5, style.ground);
        stop(1, style.shade);
        cairo_rectangle(cr, -kPixelCentre_px, top, canvas.width_px(), cell_px);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    }
    // The digits come after the shading, which would otherwise cover them.
    canvas.strip_labels(canvas.centre().x, drum_labels(travel, style.cells), style.font, style.digit);
}

void draw_drum_mask(Canvas& canvas, Colour dots) {
    const int w = canvas.width_px(), h = canvas.height_px();
    canvas.fill_pixels(0, 0, w, h, kNearBlack);
    // Dots stand on odd columns and leave the first and last columns clear: a 12 px mask has them
    // at 1, 3, 5, 7 and 9.
    for (int x = 1; x < w - 1; x += kDotSpacing_px) {
        canvas.fill_pixels(x, 0, 1, 1, dots);
        canvas.fill_pixels(x, h - 1, 1, 1, dots);
    }
}

} // namespace art
