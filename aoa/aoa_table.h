// Zarek AOA gauge: picture sizes, needle geometry, calibration table and dial marks.
#pragma once
#include "framework/gauge_data.h"

namespace aoa {

inline constexpr gauge::PictureSize kFace = {200, 276, 276};
inline constexpr gauge::PictureSize kNeedle = {300, 181, 21};

inline constexpr gauge::PixelPoint kPivot = {138, 138};      // needle position on the face
inline constexpr gauge::PixelPoint kNeedlePivot = {56, 10};  // pivot inside the needle picture
inline constexpr gauge::PixelPoint kNeedleTip = {181, 10};   // second reference point

inline constexpr int kRotationLimit_deg = 6;

// Raw host value of token 349 where the needle points at each face point.
inline constexpr gauge::CalPoint kCalibration[] = {
    {133, 270, 26400},
    {121, 267, 26000},
    {68,  246, 24000},
    {6,   138, 20000},
    {62,  30,  16000},
    {183, 15,  12000},
    {264, 104, 8000 },
};

inline constexpr double kRawMin = 8000;
inline constexpr double kRawMax = 26400;

// The dial is marked in units of the printed scale: raw = kMarkZeroRaw - units * kRawPerUnit.
inline constexpr double kMarkZeroRaw = 24000;
inline constexpr double kRawPerUnit = 400;
inline constexpr int kMarks_units[] = {-5, 0, 10, 20, 30, 40};
inline constexpr int kRedBandFrom_units = 30;  // red band over the upper part of the scale

} // namespace aoa
