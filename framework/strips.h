// Positions of the tapes and stepped counter drums of the tape-and-drum instruments.
#pragma once
#include <stdint.h>

#include "framework/counters.h"
#include "framework/records.h"
#include "framework/values.h"

namespace gauge {

// A tape whose strip carries its highest value at the top: hi - (v limited to lo..hi).
constexpr double tape_from_top(double v, double lo, double hi) { return hi - limit(v, lo, hi); }

// How close below a boundary, in units of the counter's lowest digit, a value may lie and still
// show the digit above it. The scales (0.01, 0.00001, ...) and most decimal values are not exact
// in floating point, so without it 1200 would show 01199 and 29.92 would show 29.91; a millionth
// of the lowest digit is far below anything the counter means to tell apart.
inline constexpr double kCounterBoundaryGuard = 1e-6;

// Stepped drum of a counter whose lowest drum takes `counter_steps` steps: 10 x the digit that
// digit extraction gives with `steps` steps, a digit a hair below the next one taken as that one.
// The guard of a higher drum is tenfold smaller per step, so a carry reaches every drum alike.
// Negative values give negative digits, a value that is not finite 0.
inline double counter_drum(double v, double scale, int steps, int counter_steps) {
    const double a = digit_extraction(v, scale, steps);
    double guard = kCounterBoundaryGuard;
    for (int i = steps; i < counter_steps; ++i)
        guard /= 10.0;
    double digit = trunc_toward_zero(a);
    const double fraction = a - digit;
    if (fraction >= 1.0 - guard)
        digit += 1.0;
    else if (fraction <= guard - 1.0)
        digit -= 1.0;
    if (digit == 10.0 || digit == -10.0)
        digit = 0.0;
    // A whole digit from -9 to 9 times ten, exactly; adding 0 makes a negative zero the zero that
    // a conversion through an integer gives, without that conversion's switch of rounding mode.
    return 10.0 * digit + 0.0;
}

// The value callback of one drum of a counter.
template <double Scale, int Steps, int CounterSteps>
double GAUGE_CALL counter_drum_callback(HostVariable* variable) {
    return counter_drum(variable->value, Scale, Steps, CounterSteps);
}

} // namespace gauge
