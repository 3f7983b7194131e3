// Parts that instrument faces share: frames round the windows of strips and setting knobs.
#pragma once
#include <span>

#include "art/canvas.h"
#include "framework/gauge_data.h"

namespace art {

// The window of a strip on the face: the mask's size at the element's position.
gauge::PixelBox window_box(gauge::PixelPoint at, const gauge::PictureSize& mask);
// The window of a counter: its drums' windows side by side, from the first to the last.
gauge::PixelBox counter_window(std::span<const gauge::PixelPoint> drums, const gauge::PictureSize& mask);
// A decimal point low in the gap between two drums' windows.
void decimal_point(Canvas& canvas, gauge::PixelBox before, gauge::PixelBox after, Colour colour);

// A frame just outside a window: the window's own pixels stay untouched.
void window_frame(Canvas& canvas, gauge::PixelBox window, double line_px, Colour colour);

struct KnobStyle {
    Colour rim;      // the knurled edge
    Colour knurl;    // its ridges
    Colour cap;      // the cap's lit middle
    Colour cap_edge; // and its edge
    Colour marks;    // the increase mark on the top half, the decrease mark on the bottom
};

// A round knurled knob centred in its mouse box, its top half marked to increase, its bottom to
// decrease, as the box's halves do.
void setting_knob(Canvas& canvas, gauge::PixelBox box, const KnobStyle& style);

} // namespace art
