// Strips behind windows: where the host's MovingImage mapping puts them, and counter drum strips.
#pragma once
#include <vector>

#include "art/canvas.h"

namespace art {

// One moving axis of a strip as the host maps it: the strip's offset in its window is
// (value - min) / (max - min) of its travel, the strip's length less the window's.
struct StripTravel {
    double min;
    double max;
    int strip_px;
    int window_px;

    // Not limited to the range, so that marks beyond its ends stand where they come into view.
    double offset_px(double value) const;
    // Canvas y (pixel centres at whole numbers) of the strip point under the window's centre line
    // at this value: the line lies window_px / 2 below the window's top edge.
    double centre_y(double value) const;
    // The value whose centre line lies at canvas y of the strip: the inverse of centre_y.
    double value_at(double centre_y) const;
};

// A tick `length_px` long at both edges of a vertical strip, centred on y.
void edge_ticks(Canvas& canvas, double y, double length_px, double line_px, Colour colour);

// A counter drum strip: `cells` cells of equal height down the strip, digits 0 to 9 and then 0.
struct DrumStyle {
    int cells;
    Colour ground;
    Colour shade; // the cell's top and bottom edges, darker than its middle where the digit sits
    Colour digit;
    Font font;
};

// The digits of a drum strip of `cells` cells, where a drum position of 10 x n shows digit n:
// each lies where the host's mapping puts that position under the window's centre.
std::vector<StripLabel> drum_labels(const StripTravel& travel, int cells);

void draw_drum(Canvas& canvas, const StripTravel& travel, const DrumStyle& style);

// A drum's window mask: near-black (the drum shows) with dots along the top and bottom edges.
void draw_drum_mask(Canvas& canvas, Colour dots);

} // namespace art
