// Positions of the tapes and stepped counter drums of the tape-and-drum instruments.
#pragma once
#include <stdint.h>

#include <array>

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

// The guard of the drum whose digit extraction takes `steps` steps, in a counter whose lowest drum
// takes `counter_steps`: tenfold smaller per step above the lowest, so a carry reaches every drum
// alike.
constexpr double counter_guard(int steps, int counter_steps) {
    double guard = kCounterBoundaryGuard;
    for (int i = steps; i < counter_steps; ++i)
        guard /= 10.0;
    return guard;
}

// Stepped drum from its digit extraction `a`: 10 x the digit, a digit less than `guard` below the
// next one taken as that one. Negative values give negative digits.
inline double stepped_drum(double a, double guard) {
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

// Every drum of one counter, worked out together from the value a drum is given and kept for that
// value's bit pattern alone: a drum given any other value works them all out anew from it, so in
// whatever order a host asks the drums, and with whatever values, each gives what it gives for its
// value worked out alone. The host mostly hands each drum the same variable, unchanged for long.
template <double Scale, int CounterSteps> struct CounterDrums {
    // Drum n (1 = the highest) for value v.
    static double position(double v, int steps) {
        if (takes_new_value(kept_bits, v))
            work_out(v);
        return positions[steps - 1];
    }

private:
    // Out of line: the drums are asked again for the same value far more often than for a new one.
    // Each drum's digit extraction from the value itself, as a drum worked out alone has it.
    [[gnu::noinline]] static void work_out(double v) {
        for (int i = 0; i < CounterSteps; ++i)
            positions[i] = stepped_drum(digit_extraction(v, Scale, i + 1), kGuards[i]);
    }

    static constexpr std::array<double, CounterSteps> kGuards = [] {
        std::array<double, CounterSteps> guards{};
        for (int i = 0; i < CounterSteps; ++i)
            guards[i] = counter_guard(i + 1, CounterSteps);
        return guards;
    }();

    // At load: kept for a NaN, whose drums all stand at 0, as they do.
    static constinit inline uint64_t kept_bits = kNotANumberBits;
    static constinit inline double positions[CounterSteps] = {};
};

// The value callback of one drum of a counter.
template <double Scale, int Steps, int CounterSteps>
double GAUGE_CALL counter_drum_callback(HostVariable* variable) {
    return CounterDrums<Scale, CounterSteps>::position(variable->value, Steps);
}

} // namespace gauge
