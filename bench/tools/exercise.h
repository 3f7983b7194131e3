// The author's stress check of a module: every gauge driven with random and special values and clicked.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "bench/tools/check_module.h"

namespace bench {

// Values for a gauge's variables: special ones (zeros, infinities, NaN, the extremes, the edges of
// 32-bit integers) now and then, else random ones of every size, up to any bit pattern.
class InputSource {
public:
    explicit InputSource(uint32_t seed) : random_(seed) {}
    // A value; with `finite_only` never an infinity or NaN. `special_in_10` of ten are special.
    double next(bool finite_only = false, int special_in_10 = 3);
    // A number from 0 to 1.
    double fraction() { return std::uniform_real_distribution<double>(0, 1)(random_); }

private:
    std::mt19937 random_;
};

struct ExerciseOptions {
    int updates = 1000;   // per gauge
    uint32_t seed = 1;    // the same seed gives the same inputs
    int click_every = 25; // updates between rounds of clicks on every mouse area
};

// Drives the module's gauge `name` in a host of its own for `updates` updates, setting every
// variable the gauge reads to random and special values (infinities, NaN, extremes, zero) before
// each, and clicking every mouse area now and then. Gives the sink each fault, runaway, value
// callback result that is not finite and draw flag changed outside the hidden bit, with the
// inputs that caused it; or one finding that the gauge came through. What it is doing (the
// update and its inputs) stands in the breadcrumb, for the message should the process end.
void exercise_gauge(const std::string& path, const std::string& name, const ExerciseOptions& options,
                    const FindingSink& sink);
// The same for each gauge of the module, into `report`.
void exercise_module(const std::string& path, const ExerciseOptions& options, CheckReport& report);

} // namespace bench
