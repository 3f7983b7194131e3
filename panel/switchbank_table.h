// HxVarn lights and pitot heat switch bank: its face and where its five toggles stand.
#pragma once
#include <cstdint>

#include "panel/power_start_table.h"

namespace panel {

inline constexpr gauge::PictureSize kSwitchbankFace = {kSwitchbankBase + 0x0, 438, 87};
inline constexpr uint32_t kSwitchbankNominalWidth = 313; // what its lettering is sized to be read at
inline constexpr gauge::PixelPoint kInstrumentLightsAt = {60, 26};
inline constexpr gauge::PixelPoint kNavigationLightsAt = {140, 26};
inline constexpr gauge::PixelPoint kStrobeAt = {203, 26};
inline constexpr gauge::PixelPoint kLandingLightAt = {266, 26};
inline constexpr gauge::PixelPoint kPitotHeatAt = {366, 20};

} // namespace panel
