// Value limiting shared by the value callbacks.
#pragma once
#include <cstdint>

namespace gauge {

// Above hi gives hi, below lo gives lo; a value that compares with nothing gives lo.
constexpr double limit(double v, double lo, double hi) {
    if (v > hi)
        return hi;
    if (v >= lo)
        return v;
    return lo;
}

// A host value truncated toward zero to a 32-bit integer, defined for every input: a value beyond
// the range takes its nearer end, and one that compares with nothing (NaN) gives 0.
constexpr int32_t truncate_i32(double v) {
    if (v >= 2147483648.0)
        return INT32_MAX;
    if (v > -2147483649.0)
        return static_cast<int32_t>(v);
    if (v <= -2147483649.0)
        return INT32_MIN;
    return 0;
}

} // namespace gauge
