// Pellan airspeed indicator: picture sizes, element places, tape ranges and conversions, counters.
#pragma once
#include "framework/gauge_data.h"

namespace airspeed {

inline constexpr gauge::PictureSize kFace = {100, 161, 350};
inline constexpr gauge::PictureSize kLoadFactorTape = {110, 50, 940};
inline constexpr gauge::PictureSize kLoadFactorTapeMask = {113, 50, 220};
inline constexpr gauge::PictureSize kMachTape = {120, 46, 1900};
inline constexpr gauge::PictureSize kMachTapeMask = {123, 46, 220};
inline constexpr gauge::PictureSize kAirspeedTape = {130, 36, 1180};
inline constexpr gauge::PictureSize kAirspeedTapeMask = {133, 36, 220};
inline constexpr gauge::PictureSize kDrum = {140, 13, 231};
inline constexpr gauge::PictureSize kDrumMask = {143, 13, 21};

// Where each strip's window sits on the face.
inline constexpr gauge::PixelPoint kMachCommandDrumsAt[] = {{54, 261}, {71, 261}, {84, 261}};
inline constexpr gauge::PixelPoint kAirspeedCommandDrumsAt[] = {{115, 261}, {128, 261}, {141, 261}};
inline constexpr gauge::PixelPoint kAirspeedAt = {118, 3};
inline constexpr gauge::PixelPoint kMachAt = {64, 3};
inline constexpr gauge::PixelPoint kLoadFactorAt = {6, 3};

// The strips' y ranges. A drum at 10 x n shows digit n.
inline constexpr double kDrumRangeMax = 100;
inline constexpr double kLoadFactorRangeMax = 18;

// Airspeed (token 0x3d) in knots and Mach (token 0x40, 1/20480 of Mach) are shown within these
// limits, each tape with its lowest value at the top; the tape ranges are these limits.
inline constexpr double kAirspeedMin_kt = 40;
inline constexpr double kAirspeedMax_kt = 1000;
inline constexpr double kMachPerUnit = 0.000048828125;
inline constexpr double kMachMin = 0.4;
inline constexpr double kMachMax = 3.2;

// Load factor (token 0x15f, 1/617 of a g) is read on a tape from 12 g at the top down to -6 g.
inline constexpr double kGPerUnit = 0.0016207455429497568;
inline constexpr double kLoadFactorMin_g = -6;
inline constexpr double kLoadFactorMax_g = 12;

// Counters of stepped drums: commanded Mach (token 0x76) as 0.00, commanded airspeed (0x74) as 000.
inline constexpr double kMachCommandScale = 0.1;
inline constexpr int kMachCommandDrums = 3;
inline constexpr int kMachCommandWholeDrums = 1; // the decimal point follows the first drum
inline constexpr double kAirspeedCommandScale = 0.001;
inline constexpr int kAirspeedCommandDrums = 3;

// The setting knobs below the counters: cursor 1 (increase) on the top half, 2 on the bottom.
inline constexpr gauge::PixelBox kMachCommandKnob = {50, 286, 50, 64};
inline constexpr gauge::PixelBox kAirspeedCommandKnob = {110, 286, 50, 64};

} // namespace airspeed
