// The variables the live panel shows in a pilot's units: one row a variable.
#include "bench/aircraft/units.h"

#include <iterator>

namespace bench {

// clang-format off
const Reading kReadings[] = {
    {0x47, "deg N",   1 / kLatitudeUnitsPerDegree,  0},
    {0x48, "deg E",   kLongitudeDegreesPerUnit,     0},
    {0x56, "deg true", 1,                           0},
    {61,   "kt",      1,                            0},
    {64,   "Mach",    1 / kMachUnits,               0},
    {65,   "ft/min",  kFeetPerMinutePerUnit,        0},
    {70,   "deg/s",   1 / kTurnUnitsPerDegS,        0},
    {74,   "ft",      1,                            0},
    {76,   "inHg",    1,                            0},
    {77,   "deg nose down", 1,                      0},
    {79,   "deg left wing down", 1,                 0},
    {81,   "deg",     1,                            0},
    {109,  "ft",      1,                            0},
    {116,  "kt",      1,                            0},
    {118,  "Mach",    1,                            0},
    {291,  "lb",      kPoundsPerTankUnit,           0},
    {297,  "lb",      kPoundsPerTankUnit,           0},
    {349,  "units",   -1 / kAoaPerUnit,             kAoaZero / kAoaPerUnit},
    {351,  "g",       1 / kLoadFactorPerG,          0},
    {556,  "ft/s",    1,                            0},
    {558,  "%",       100,                          0},
    {561,  "deg C",   1 / kRankinePerCelsius,       -kRankineAtZeroCelsius / kRankinePerCelsius},
    {562,  "psi",     kPsiPerOilUnit,               0},
    {567,  "deg C",   1 / kRankinePerCelsius,       -kRankineAtZeroCelsius / kRankinePerCelsius},
    {624,  "%",       1,                            0},
    {638,  "lb/h",    1,                            0},
    {761,  "V",       1,                            0},
    {762,  "A",       1,                            0},
};
// clang-format on
const int kReadingCount = static_cast<int>(std::size(kReadings));

} // namespace bench
