// HxVarn panel: bitmap id bases of the gauge groups and the pictures several groups share.
#pragma once
#include "framework/gauge_data.h"

namespace panel {

// Each gauge's pictures are numbered from a base of its own, the face at the base.
inline constexpr unsigned kAttitudeBase = 0x1000;
inline constexpr unsigned kRollDiveBase = 0x1300;

// The short pointer, unlit and luminous, pointing right from its pivot.
inline constexpr gauge::PictureSize kShortPointer = {kRollDiveBase + 0x4, 55, 7};
inline constexpr gauge::PictureSize kShortPointerLit = {kRollDiveBase + 0x6, 55, 7};
inline constexpr gauge::PixelPoint kShortPointerPivot = {2, 3};

} // namespace panel
