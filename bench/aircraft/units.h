// The host's units for the variables the aircraft writes: what the gauges read, from the units a
// pilot reads. The models write with these and the live panel shows the variables back in them.
#pragma once
#include <cstdint>

namespace bench {

inline constexpr double kLatitudeUnitsPerDegree = 10001750.0 / 90.0;
inline constexpr double kLongitudeDegreesPerUnit = 1e-8 * 3.552713384847677e-7 * 360.0;
inline constexpr double kMachUnits = 20480;
inline constexpr double kLoadFactorPerG = 617;
inline constexpr double kFeetPerMinutePerUnit = 0.797194;
inline constexpr double kTurnUnitsPerDegS = 300;
inline constexpr double kAoaZero = 24000;
inline constexpr double kAoaPerUnit = 400;
// Temperatures in degrees Rankine.
inline constexpr double kRankinePerCelsius = 1.8;
inline constexpr double kRankineAtZeroCelsius = 491.67;
inline constexpr double kPsiPerOilUnit = 0.00694;
inline constexpr double kPoundsPerTankUnit = 1.9e-4;

// A variable as a pilot reads it: its value in `unit` is the host's times `scale` plus `offset`.
struct Reading {
    uint32_t token;
    const char* unit;
    double scale;
    double offset;
};
// Every variable of the aircraft's that the live panel shows in a pilot's unit, by token.
extern const Reading kReadings[];
extern const int kReadingCount;

} // namespace bench
