// Value limiting shared by the value callbacks.
#pragma once

namespace gauge {

// Above hi gives hi, below lo gives lo; a value that compares with nothing gives lo.
constexpr double limit(double v, double lo, double hi) {
    if (v > hi)
        return hi;
    if (v >= lo)
        return v;
    return lo;
}

} // namespace gauge
