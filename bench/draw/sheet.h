// The calibration contact sheet: frames at calibration values and along tapes, the drawn pointer measured.
#pragma once
#include <string>
#include <vector>

#include "bench/host/host.h"
#include "bench/draw/image.h"
#include "bench/draw/render.h"

namespace bench {

// One calibration entry of a needle, as the needle is drawn at its value.
struct SheetPoint {
    int depth; // the needle's chain index
    int entry; // 1 for the table's first entry
    double value;
    int table_x, table_y;
    NeedleAxis axis;        // pivot and tip as the host turns the picture
    double drawn_angle_deg; // direction of the pointer's pixels as drawn, seen from the pivot
    double off_axis_px;     // distance from the table point to the drawn pointer's axis
};

struct Sheet {
    Image image;
    std::vector<SheetPoint> points;
    std::string report; // the table of points, for the terminal
};

// The sheet of a running gauge, each frame at `scale` times the background's size. A gauge
// with neither needles nor tapes gives an empty sheet.
Sheet contact_sheet(Renderer& renderer, const Gauge& gauge, double scale = 1.0);

} // namespace bench
