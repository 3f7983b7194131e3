// Digit extraction and the rolling drums of counter displays (stepped drums: strips.h).
#pragma once
namespace gauge {

// Truncation toward zero done in floating point, so that no value a 32-bit integer cannot
// hold is ever converted to one. The value is rounded to an integer as the processor rounds now,
// then brought back toward zero where that went past it: the same result in any rounding mode,
// without the switch of the mode that a truncating instruction needs, which stalls the processor.
inline double trunc_toward_zero(double a) {
    const double r = __builtin_rint(a);
    return __builtin_fabs(r) > __builtin_fabs(a) ? __builtin_copysign(__builtin_fabs(r) - 1.0, a) : r;
}

// a = v * scale, then `steps` times a = (a - trunc(a)) * 10. trunc(result) is the digit and the
// rest the fraction the lower digits make of it. A value that is not finite gives 0.
inline double digit_extraction(double v, double scale, int steps) {
    if (!__builtin_isfinite(v))
        return 0.0;
    double a = v * scale;
    for (int i = 0; i < steps; ++i)
        a = (a - trunc_toward_zero(a)) * 10.0;
    return a;
}

// Position of the lowest rolling drum: it turns continuously with its digit and fraction.
inline double rolling_drum_lowest(double a) { return a * 10.0; }

// Position of a rolling drum above the lowest: it stands on its digit until the lower digits'
// fraction passes `threshold`, then turns one digit with `gain` (gain * (1 - threshold) = 1).
inline double rolling_drum(double a, double threshold, double gain) {
    const double t = trunc_toward_zero(a);
    const double f = a - t;
    if (f >= threshold)
        return (t + (f - threshold) * gain) * 10.0;
    return t * 10.0;
}

} // namespace gauge
