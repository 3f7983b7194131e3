// Pellan altimeter: picture sizes, element places, strip ranges, tape conversions and counters.
#pragma once
#include "framework/gauge_data.h"

namespace altimeter {

inline constexpr gauge::PictureSize kFace = {100, 210, 350};
inline constexpr gauge::PictureSize kAltitudeBar = {110, 10, 504};
inline constexpr gauge::PictureSize kAltitudeBarMask = {113, 35, 264};
inline constexpr gauge::PictureSize kAltitudeTape = {120, 60, 4620};
inline constexpr gauge::PictureSize kAltitudeTapeMask = {123, 60, 220};
inline constexpr gauge::PictureSize kHundredsTape = {130, 32, 660};
inline constexpr gauge::PictureSize kHundredsTapeMask = {133, 32, 220};
inline constexpr gauge::PictureSize kVerticalSpeedTape = {140, 40, 1156};
inline constexpr gauge::PictureSize kVerticalSpeedTapeMask = {143, 40, 156};
inline constexpr gauge::PictureSize kDrum = {150, 13, 231};
inline constexpr gauge::PictureSize kDrumMask = {153, 13, 21};

// Where each strip's window sits on the face.
inline constexpr gauge::PixelPoint kSettingDrumsAt[] = {{7, 256}, {20, 256}, {37, 256}, {50, 256}};
inline constexpr gauge::PixelPoint kCommandDrumsAt[] = {
    {98, 256}, {111, 256}, {124, 256}, {137, 256}, {150, 256}};
inline constexpr gauge::PixelPoint kVerticalSpeedAt = {5, 35};
inline constexpr gauge::PixelPoint kHundredsAt = {69, 3};
inline constexpr gauge::PixelPoint kAltitudeTapeAt = {107, 3};
inline constexpr gauge::PixelPoint kAltitudeBarAt = {171, 3};

// Upper ends of the strips' y ranges; every range starts at 0. A drum at 10 x n shows digit n.
inline constexpr double kDrumRangeMax = 100;
inline constexpr double kVerticalSpeedRangeMax = 20000;
inline constexpr double kHundredsRangeMax = 999;
inline constexpr double kAltitudeRangeMax = 100000;

// Altitude (token 0x4a) is shown from 0 to 100000 ft; the tapes are marked in thousands.
inline constexpr double kAltitudeMin_ft = 0;
inline constexpr double kAltitudeMax_ft = 100000;
inline constexpr int kThousand_ft = 1000;

// Vertical speed (token 0x41) times the factor is read on a tape marked 10 to 0 to 10 thousand.
inline constexpr double kVerticalSpeedFactor = 0.797194;
inline constexpr double kVerticalSpeedLimit = 10000;

// Counters of stepped drums: the setting (token 0x4c) as 00.00, the command (0x6d) as 00000.
inline constexpr double kSettingScale = 0.01;
inline constexpr int kSettingDrums = 4;
inline constexpr int kSettingWholeDrums = 2; // the decimal point follows the second drum
inline constexpr double kCommandScale = 0.00001;
inline constexpr int kCommandDrums = 5;

// The setting knobs below the counters: cursor 1 (increase) on the top half, 2 on the bottom.
inline constexpr gauge::PixelBox kSettingKnob = {0, 286, 64, 64};
inline constexpr gauge::PixelBox kCommandKnob = {98, 286, 64, 64};

} // namespace altimeter
