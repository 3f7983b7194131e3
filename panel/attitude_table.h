// HxVarn attitude group: pictures, places on the faces, scales and calibration tables.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// "Attitude": the face with its bank scale, the horizon card behind a round window, the fixed
// pitch scale, the bank pointer, the reference bar and its adjustment knob.
inline constexpr gauge::PictureSize kAttitudeFace = {kAttitudeBase + 0x0, 210, 192};
inline constexpr uint32_t kAttitudeNominalWidth = 148; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kHorizonCard = {kAttitudeBase + 0x2, 160, 160};
inline constexpr gauge::PictureSize kHorizonMask = {kAttitudeBase + 0x3, 160, 160};
inline constexpr gauge::PictureSize kPitchScale = {kAttitudeBase + 0x5, 50, 123};
inline constexpr gauge::PictureSize kBankPointer = {kAttitudeBase + 0x7, 69, 5};
inline constexpr gauge::PictureSize kReferenceBar = {kAttitudeBase + 0x9, 60, 5};
inline constexpr gauge::PictureSize kKnob = {kAttitudeBase + 0xb, 39, 35};
inline constexpr gauge::PictureSize kKnobMask = {kAttitudeBase + 0xc, 39, 35};

inline constexpr gauge::PixelPoint kCardWindow = {27, 16};  // top-left of the card's window
inline constexpr gauge::PixelPoint kCardCentre = {107, 96}; // where the card's centre sits
inline constexpr gauge::PixelPoint kPitchScaleAt = {82, 31};
inline constexpr gauge::PixelPoint kBankPivot = {107, 95};
inline constexpr gauge::PixelPoint kBankPointerPivot = {0, 2};
inline constexpr gauge::PixelPoint kReferenceBarAt = {76, 93};
inline constexpr gauge::PixelPoint kKnobWindow = {161, 149};
inline constexpr gauge::PixelPoint kKnobCentre = {180, 166};

inline constexpr double kCardPitchScale_px_per_deg = 2.0;
inline constexpr double kCardPitchLimit_deg = 30.0;
inline constexpr double kCardBankScale = -1.0;
inline constexpr double kBankLimit_deg = 40.0;
inline constexpr double kReferenceBarScale_px = 0.07;
inline constexpr double kKnobTurn_deg = 0.9; // per unit of the adjustment, before the scale
inline constexpr double kKnobTurnScale = -1.0;
inline constexpr double kPitchMarks_deg[] = {15.0, 30.0}; // above and below the scale's centre

// Calibration table A, the bank pointer.
// clang-format off
inline constexpr gauge::CalPoint kBankTable[] = {
    {61,  40, -40},
    {83,  28, -20},
    {107, 24, 0  },
    {132, 29, 20 },
    {152, 41, 40 },
};
// clang-format on

// "Roll_Dive": the face with the roll scale on top and the climb and dive scale on the right, a
// luminous copy of both scales, and the short pointer twice.
inline constexpr gauge::PictureSize kRollDiveFace = {kRollDiveBase + 0x0, 200, 200};
inline constexpr uint32_t kRollDiveNominalWidth = 104; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kRollDiveScalesLit = {kRollDiveBase + 0x2, 143, 167};

inline constexpr gauge::PixelPoint kRollDiveScalesLitAt = {39, 8};
inline constexpr gauge::PixelPoint kDivePivot = {115, 117};
inline constexpr gauge::PixelPoint kRollPivot = {102, 62};

inline constexpr double kDiveLimit_deg = 90.0;
inline constexpr double kRollLimit_deg = 90.0;

// Calibration table B, the pitch pointer: climb at the top, dive at the bottom.
// clang-format off
inline constexpr gauge::CalPoint kDiveTable[] = {
    {140, 65,  -90},
    {159, 92,  -45},
    {164, 118, 0  },
    {159, 144, 45 },
    {141, 170, 90 },
};
// clang-format on

// Calibration table C, the bank pointer.
// clang-format off
inline constexpr gauge::CalPoint kRollTable[] = {
    {47,  44, 90 },
    {74,  26, 45 },
    {102, 14, 0  },
    {128, 26, -45},
    {154, 44, -90},
};
// clang-format on

} // namespace panel
