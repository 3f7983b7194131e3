// HxVarn landing gear: the handle's and the gear lamps' pictures, places and thresholds.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// "Gear_Handle": a dark ground and the handle up and (the next id) down, each the whole gauge.
inline constexpr gauge::PictureSize kGearHandleFace = {kGearHandleBase + 0x0, 42, 97};
inline constexpr uint32_t kGearHandleNominalWidth = 42; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kGearHandleUp = {kGearHandleBase + 0x2, 42, 97};
inline constexpr gauge::PictureSize kGearHandleDown = {kGearHandleBase + 0x3, 42, 97};
inline constexpr unsigned kGearHandleStates = 2;

// "Gear_lights": three lamp sockets in a triangle above the legend GEAR; each lamp dark (leg up),
// red (in transit) and green (down), at consecutive ids.
inline constexpr gauge::PictureSize kGearLightsFace = {kGearLightsBase + 0x0, 94, 96};
inline constexpr uint32_t kGearLightsNominalWidth = 47; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kGearLampDark = {kGearLightsBase + 0x2, 23, 23};
inline constexpr gauge::PictureSize kGearLampRed = {kGearLightsBase + 0x3, 23, 23};
inline constexpr gauge::PictureSize kGearLampGreen = {kGearLightsBase + 0x4, 23, 23};
inline constexpr unsigned kGearLampStates = 3;

inline constexpr gauge::PixelPoint kNoseLampAt = {36, 21};
inline constexpr gauge::PixelPoint kLeftLampAt = {12, 56};
inline constexpr gauge::PixelPoint kRightLampAt = {59, 56};

// On the host's gear scale, up at 0: above the first a leg is moving, above the second it is down
// (and the handle shows down).
inline constexpr double kGearMoving = 10.0;
inline constexpr double kGearDown = 16000.0;

} // namespace panel
