// Value limiting shared by the value callbacks.
#pragma once
#include <bit>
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

// Results that depend on one value alone are worked out once for it and kept: whether v differs,
// bit for bit, from the value whose bits are kept; if it does, its bits are kept from now on.
inline bool takes_new_value(uint64_t& kept_bits, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if (bits == kept_bits)
        return false;
    kept_bits = bits;
    return true;
}

// The bits of a quiet NaN: kept at load by results that stand as a value that is no number gives.
inline constexpr uint64_t kNotANumberBits = 0x7ff8000000000000ull;

} // namespace gauge
