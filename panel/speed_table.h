// HxVarn speed group: pictures, places on the faces, limits and calibration tables of Airspeed and Mach.
#pragma once
#include "panel/panel_table.h"

namespace panel {

// The widths the gauges are drawn at nominally; their lettering is sized to be read there.
inline constexpr uint32_t kAirspeedNominalWidth = 104;
inline constexpr uint32_t kMachNominalWidth = 75;

// "Airspeed": the face in hundreds of knots, its luminous copy, the units strip behind its window,
// the striped marker pointer and the module's long pointer.
inline constexpr gauge::PictureSize kAirspeedFace = {kAirspeedBase + 0x0, 199, 199};
inline constexpr gauge::PictureSize kAirspeedFaceLit = {kAirspeedBase + 0x2, 199, 199};
inline constexpr gauge::PictureSize kUnitsStrip = {kAirspeedBase + 0x4, 388, 27};
inline constexpr gauge::PictureSize kUnitsWindow = {kAirspeedBase + 0x5, 75, 27};
inline constexpr gauge::PictureSize kUnitsStripLit = {kAirspeedBase + 0x7, 388, 27};
inline constexpr gauge::PictureSize kUnitsWindowLit = {kAirspeedBase + 0x8, 75, 27};
inline constexpr gauge::PictureSize kMarkerPointer = {kAirspeedBase + 0xa, 132, 15};
inline constexpr gauge::PictureSize kMarkerPointerLit = {kAirspeedBase + 0xc, 132, 15};
// The marker is the long pointer's shape in stripes: the same pivot.
inline constexpr gauge::PixelPoint kMarkerPointerPivot = kLongPointerPivot;

inline constexpr gauge::PixelPoint kAirspeedPivot = {101, 101};
inline constexpr gauge::PixelPoint kUnitsWindowAt = {64, 61};

inline constexpr double kSpeedMin_kt = 0.0;
inline constexpr double kSpeedMax_kt = 700.0;
inline constexpr double kSpeedStep_kt = 100.0; // the dial's numerals, in hundreds
// The units strip shows the speed's last two digits with their fraction: 0 to 100 over its travel.
inline constexpr double kUnitsMin_kt = 0.0;
inline constexpr double kUnitsMax_kt = 100.0;
// The marker follows altitude: 0.04 knots a foot, shown from 462 to 600.
inline constexpr double kMarkerPerFoot_kt = 0.04;
inline constexpr double kMarkerMin_kt = 462.0;
inline constexpr double kMarkerMax_kt = 600.0;

// Calibration table D, both pointer pairs of "Airspeed".
// clang-format off
inline constexpr gauge::CalPoint kAirspeedTable[] = {
    {114, 8,   0  },
    {157, 25,  100},
    {195, 109, 200},
    {143, 181, 300},
    {54,  182, 400},
    {5,   111, 500},
    {40,  27,  600},
    {80,  7,   700},
};
// clang-format on

// "Mach_indicator": the face of Mach .5 to 1.5 and its luminous copy; the pointer is the long one.
inline constexpr gauge::PictureSize kMachFace = {kMachBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kMachFaceLit = {kMachBase + 0x2, 200, 200};

inline constexpr gauge::PixelPoint kMachPivot = {102, 98};

inline constexpr double kMachPerUnit = 0.00005; // Mach number per host unit of token 64
inline constexpr double kMachMin = 0.0;
inline constexpr double kMachMax = 1.5;

// Calibration table E, the Mach pointer.
// clang-format off
inline constexpr gauge::CalPoint kMachTable[] = {
    {105, 4,   0.0},
    {127, 8,   0.5},
    {163, 30,  0.6},
    {189, 72,  0.7},
    {190, 127, 0.8},
    {163, 168, 0.9},
    {99,  194, 1.0},
    {36,  170, 1.1},
    {10,  127, 1.2},
    {10,  73,  1.3},
    {35,  30,  1.4},
    {72,  9,   1.5},
};
// clang-format on

} // namespace panel
