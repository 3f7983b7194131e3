// The author's stress check of a module: every gauge driven with random and special values and clicked.
#pragma once
#include <cstdint>
#include <string>

#include "bench/check_module.h"

namespace bench {

struct ExerciseOptions {
    int updates = 1000;   // per gauge
    uint32_t seed = 1;    // the same seed gives the same inputs
    int click_every = 25; // updates between rounds of clicks on every mouse area
};

// Drives each gauge of the module in a host of its own for `updates` updates, setting every
// variable the gauge reads to random and special values (infinities, NaN, extremes, zero) before
// each, and clicking every mouse area now and then. Adds to `report` each fault, runaway, value
// callback result that is not finite and draw flag changed outside the hidden bit, with the
// inputs that caused it; or one finding that the gauge came through.
void exercise_module(const std::string& path, const ExerciseOptions& options, CheckReport& report);

} // namespace bench
