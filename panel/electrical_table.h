// HxVarn electrical group: pictures, pivot, calibration tables and limits of the Voltmeter and Ammeter.
#pragma once
#include "panel/panel_table.h"

namespace panel {

// The width the two gauges are drawn at nominally; their lettering is sized to be read there.
inline constexpr uint32_t kElectricalNominalWidth = 56;

// Both gauges: a face, its luminous copy, and the short pointer about the same point.
inline constexpr gauge::PixelPoint kElectricalPivot = {74, 72};

// "Voltmeter": a volts arc marked 10, 20, 22, 24, 25, 26 and 30.
inline constexpr gauge::PictureSize kVoltmeterFace = {kVoltmeterBase + 0x0, 144, 91};
inline constexpr gauge::PictureSize kVoltmeterFaceLit = {kVoltmeterBase + 0x2, 144, 91};

inline constexpr double kVoltsLow_v = 0.0;
inline constexpr double kVoltsHigh_v = 35.0;
inline constexpr double kVoltsHeld_v = 24.0; // while powered with the engine stopped

// Calibration table Q.
// clang-format off
inline constexpr gauge::CalPoint kVoltmeterTable[] = {
    {10,  42, 10},
    {22,  32, 20},
    {35,  24, 22},
    {62,  15, 24},
    {94,  17, 25},
    {107, 22, 26},
    {126, 32, 30},
    {136, 44, 35},
};
// clang-format on

// "Ammeter": an amperes arc marked 0 to 200, of which the pointer reaches 150.
inline constexpr gauge::PictureSize kAmmeterFace = {kAmmeterBase + 0x0, 144, 91};
inline constexpr gauge::PictureSize kAmmeterFaceLit = {kAmmeterBase + 0x2, 144, 91};

inline constexpr double kAmpsLow_a = 0.0;
inline constexpr double kAmpsHigh_a = 150.0;

// Calibration table R.
// clang-format off
inline constexpr gauge::CalPoint kAmmeterTable[] = {
    {9,   43, 0  },
    {21,  34, 10 },
    {34,  26, 20 },
    {46,  21, 30 },
    {68,  16, 50 },
    {83,  17, 70 },
    {102, 22, 100},
    {119, 32, 150},
};
// clang-format on

} // namespace panel
