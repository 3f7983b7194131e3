// HxVarn throttle and panel window buttons: pictures, places, the lever's travel and the slot.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// "Throttle": the quadrant seen at an angle, its slot running up and to the right.
inline constexpr gauge::PictureSize kThrottleFace = {kThrottleBase + 0x0, 246, 220};
inline constexpr uint32_t kThrottleNominalWidth = 123; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kThrottleKnob = {kThrottleBase + 0x2, 40, 52};
inline constexpr gauge::PixelPoint kThrottleKnobAt = {45, 152};
inline constexpr double kThrottleRight_px = 77.0; // at full throttle (1.0)
inline constexpr double kThrottleUp_px = -62.0;
// The click area's height over the face's (94 / 220 to five places): the slot's share of the face.
inline constexpr double kThrottleSlotShare = 0.42727;
inline constexpr int32_t kThrottleFull = 16383;

// "Panel_control": a down arrow and a panel symbol, with their luminous copy.
inline constexpr gauge::PictureSize kPanelControlFace = {kPanelControlBase + 0x0, 55, 35};
inline constexpr gauge::PictureSize kPanelControlLit = {kPanelControlBase + 0x2, 41, 17};
inline constexpr gauge::PixelPoint kPanelControlLitAt = {7, 7};

// "Lower_pnl_ctl": an up arrow, with its luminous copy.
inline constexpr gauge::PictureSize kLowerPanelControlFace = {kLowerPanelControlBase + 0x0, 43, 27};
inline constexpr gauge::PictureSize kLowerPanelControlLit = {kLowerPanelControlBase + 0x2, 17, 17};
inline constexpr gauge::PixelPoint kLowerPanelControlLitAt = {13, 5};

// "CFP": a close button marked X.
inline constexpr gauge::PictureSize kCloseButtonFace = {kCloseButtonBase + 0x0, 18, 17};

} // namespace panel
