// Korvo drift gauge: picture sizes, drum and needle geometry, calibration table D, estimator constants.
#pragma once
#include "framework/gauge_data.h"

namespace drift {

inline constexpr gauge::PictureSize kFace = {100, 278, 278};
inline constexpr gauge::PictureSize kDrumStrip = {110, 21, 308};
inline constexpr gauge::PictureSize kDrumMask = {113, 21, 28}; // the window each drum shows
inline constexpr gauge::PictureSize kNeedle = {120, 134, 21};
static_assert(kDrumMask.id == kDrumStrip.id + 3, "a strip's mask has the strip's id + 3");

// The four drums side by side in the face's window, in chain order: units at the right.
inline constexpr gauge::PixelPoint kUnitsDrum = {160, 204};
inline constexpr gauge::PixelPoint kTensDrum = {139, 204};
inline constexpr gauge::PixelPoint kHundredsDrum = {118, 204};
inline constexpr gauge::PixelPoint kThousandsDrum = {97, 204};
inline constexpr int kDrumCount = 4;

// A drum strip carries the digits 0 to 9 and then 0 again, one to a cell, top to bottom;
// drum position 10 x n shows cell n, so the range 0 to 100 spans the strip.
inline constexpr int kDrumCells = 11;
inline constexpr int kDrumCell_px = 28;
inline constexpr double kDrumMin = 0;
inline constexpr double kDrumMax = 100;
static_assert(kDrumCells * kDrumCell_px == kDrumStrip.height_px);
static_assert(kDrumMask.height_px == kDrumCell_px && kDrumMask.width_px == kDrumStrip.width_px);

inline constexpr gauge::PixelPoint kPivot = {139, 139};     // needle position on the face
inline constexpr gauge::PixelPoint kNeedlePivot = {10, 10}; // pivot inside the needle picture
inline constexpr gauge::PixelPoint kNeedleTip = {134, 10};  // second reference point
inline constexpr int kRotationLimit_deg = 6;

// Calibration table D: the drift angle in degrees shown at each point of the face.
// clang-format off
inline constexpr gauge::CalPoint kCalibration[] = {
    {10,  173, -35},
    {45,  45,  -15},
    {139, 6,   0  },
    {233, 45,  15 },
    {268, 173, 35 },
};
// clang-format on
inline constexpr double kDriftLimit_deg = 35;

// The face's scale: marks every kMinorStep_deg, labels at the major marks.
inline constexpr int kMajorMarks_deg[] = {0, 10, 20, 30};
inline constexpr int kMinorStep_deg = 5;

// Estimator: position conversions from host units.
inline constexpr double kLatitudeDegreesPerUnit = 8.998425275576774e-6; // 90 / 10001750
inline constexpr double kRadiansPerDegree = 0.017453292519444445;       // 3.1415926535 / 180
inline constexpr double kLongitudeScale = 1e-8;                         // three factors, in order
inline constexpr double kLongitudeTurnsPerScaled = 3.552713384847677e-7;
inline constexpr double kLongitudeWestwardDegreesPerTurn = -360;
inline constexpr double kLongitudeWrapBelow_deg = -180;
inline constexpr double kFullCircle_deg = 360;

// Estimator: sampling, windows and units.
inline constexpr double kSampleTicks = 3;   // ticks that must pass before a new sample
inline constexpr int kDistanceSamples = 36; // ground-speed window
inline constexpr int kTrackSamples = 18;    // track window
inline constexpr double kHaversineHalf = 0.5;
inline constexpr double kNauticalMilesPerRadian = 3437;
inline constexpr double kHoursPerTick = 0.0000154320987654321; // 1 / 64800
inline constexpr double kFullCircle_rad = 6.283185307;         // courses to the west

// Drums: ground speed in knots, scaled so that digit extraction's first step gives thousands.
inline constexpr double kGroundSpeedScale = 0.0001;
inline constexpr int kUnitsSteps = 4;
inline constexpr int kTensSteps = 3;
inline constexpr int kHundredsSteps = 2;
inline constexpr int kThousandsSteps = 1;
inline constexpr double kTensThreshold = 0.9;
inline constexpr double kTensGain = 10;
inline constexpr double kHundredsThreshold = 0.99;
inline constexpr double kHundredsGain = 100;
inline constexpr double kThousandsThreshold = 0.999;
inline constexpr double kThousandsGain = 1000;

// Below this ground speed the track means nothing and the needle stands at 0.
inline constexpr double kDriftMinimumSpeed_kt = 6;

} // namespace drift
