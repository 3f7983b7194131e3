// Window frames and setting knobs of instrument faces.
#include "art/face_parts.h"

#include <algorithm>
#include <numbers>

namespace art {
namespace {

// Turns the pixel boxes of windows and knobs into canvas geometry and draws there. A box counts
// whole pixels, while the canvas puts pixel centres at whole numbers, so half-pixel shifts lead
// from one to the other. The two window functions compute boxes, in the form the decimal point and
// the frame take them. Nothing is kept between calls.
constexpr double kPixelCentre_px = 0.5;
constexpr double kPointRadius_px = 1.4;
constexpr double kPointAboveBottom_px = 4.5; // from the window's bottom edge to the point's middle
constexpr double kKnobMargin_px = 3.0;
constexpr double kCapShare = 0.72; // cap radius / knob radius
constexpr int kRidges = 36;
constexpr double kRidgeLine_px = 1.6;
constexpr double kMarkShare = 0.34; // mark size / cap radius
constexpr double kMarkOffsetShare = 0.46;
constexpr double kLitShare = 0.3; // how far towards the top left the cap's light lies

// A box 4 px wide at x 10 covers pixels 10 to 13, whose middle is 11.5; hence the 1 taken off the
// size.
Point box_centre(gauge::PixelBox box) {
    return {box.x_px + (box.width_px - 1) / 2.0, box.y_px + (box.height_px - 1) / 2.0};
}

} // namespace

gauge::PixelBox window_box(gauge::PixelPoint at, const gauge::PictureSize& mask) {
    return {at.x_px, at.y_px, mask.width_px, mask.height_px};
}

// Needs at least one drum, and the drums in order from left to right. Drums at x 20, 34 and 48
// with a 12 px mask give 48 + 12 - 20 = 40 px.
gauge::PixelBox counter_window(std::span<const gauge::PixelPoint> drums, const gauge::PictureSize& mask) {
    return {drums.front().x_px, drums.front().y_px, drums.back().x_px + mask.width_px - drums.front().x_px,
            mask.height_px};
}

void decimal_point(Canvas& canvas, gauge::PixelBox before, gauge::PixelBox after, Colour colour) {
    // Windows covering pixels 20 to 31 and 34 to 45 give (32 + 34) / 2 - 0.5 = 32.5, between the
    // gap's pixels 32 and 33.
    const double gap_middle = (before.x_px + before.width_px + after.x_px) / 2.0 - kPixelCentre_px;
    const double y = before.y_px + before.height_px - kPointAboveBottom_px;
    canvas.fill_circle({gap_middle, y}, kPointRadius_px, colour);
}

void window_frame(Canvas& canvas, gauge::PixelBox window, double line_px, Colour colour) {
    // Half the line and half a pixel outwards, so that the stroke's inner side meets the window's
    // outer pixel edge. With a 2 px line and a window from x 10, the stroke is centred on 8.5 and
    // covers 7.5 to 9.5.
    const double grow = line_px / 2 + kPixelCentre_px;
    canvas.stroke_rect({window.x_px - grow, window.y_px - grow}, window.width_px - 1 + 2 * grow,
                       window.height_px - 1 + 2 * grow, line_px, colour);
}

void setting_knob(Canvas& canvas, gauge::PixelBox box, const KnobStyle& style) {
    const Point centre = box_centre(box);
    const double radius_px = std::min(box.width_px, box.height_px) / 2.0 - kKnobMargin_px;
    const double cap_px = radius_px * kCapShare;
    canvas.fill_circle(centre, radius_px, style.rim);
    for (int i = 0; i < kRidges; ++i) {
        const double angle_deg = 360.0 * i / kRidges;
        canvas.tick(centre, angle_deg, cap_px, radius_px - 0.5, kRidgeLine_px, style.knurl);
    }
    // The cap lit from the top left: its shading centred off the knob's centre.
    cairo_t* cr = canvas.cairo();
    const Point lit = {centre.x - cap_px * kLitShare, centre.y - cap_px * kLitShare};
    // The gradient is centred on the light, so the cap's lower right lies beyond its last stop;
    // cairo pads a gradient with its end colour there.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(lit.x, lit.y, 0, lit.x, lit.y, cap_px * (1 + kLitShare));
    cairo_pattern_add_color_stop_rgb(shade, 0, style.cap.r / 255.0, style.cap.g / 255.0, style.cap.b / 255.0);
    cairo_pattern_add_color_stop_rgb(shade, 1, style.cap_edge.r / 255.0, style.cap_edge.g / 255.0,
                                     style.cap_edge.b / 255.0);
    // Without a new sub-path cairo would join a leftover current point to the start of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, cap_px, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this gives up just the one from
    // creation.
    cairo_pattern_destroy(shade);
    const double mark_px = cap_px * kMarkShare;
    const double mark_dy = cap_px * kMarkOffsetShare;
    const Point up[] = {{centre.x, centre.y - mark_dy - mark_px * 0.6},
                        {centre.x - mark_px * 0.7, centre.y - mark_dy + mark_px * 0.5},
                        {centre.x + mark_px * 0.7, centre.y - mark_dy + mark_px * 0.5}};
    const Point down[] = {{centre.x, centre.y + mark_dy + mark_px * 0.6},
                          {centre.x - mark_px * 0.7, centre.y + mark_dy - mark_px * 0.5},
                          {centre.x + mark_px * 0.7, centre.y + mark_dy - mark_px * 0.5}};
    canvas.fill_polygon(up, style.marks);
    canvas.fill_polygon(down, style.marks);
}

} // namespace art
