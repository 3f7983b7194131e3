// How the bench moves a MovingImage's strip behind its window.
#pragma once
#include <cmath>

namespace bench {

// Where the window starts within the strip on one axis: (v - lo) / (hi - lo) of its travel,
// v limited to lo..hi. An axis whose range is empty, or a value that compares with nothing,
// keeps the offset it had.
inline double strip_offset_px(double v, double lo, double hi, double travel_px, double current_px) {
    if (lo == hi || std::isnan(v))
        return current_px;
    double t = (v - lo) / (hi - lo);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * travel_px;
}

} // namespace bench
