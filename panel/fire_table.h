// HxVarn fire control panel: its face, TEST button and the place of its warning lamp.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

inline constexpr gauge::PictureSize kFireControlFace = {kFireControlBase + 0x0, 197, 71};
inline constexpr uint32_t kFireControlNominalWidth = 141; // what its lettering is sized to be read at
// The TEST button at rest and (the next id) pressed.
inline constexpr gauge::PictureSize kTestButtonUp = {kFireControlBase + 0x2, 23, 24};
inline constexpr gauge::PictureSize kTestButtonDown = {kFireControlBase + 0x3, 23, 24};

inline constexpr gauge::PixelPoint kFireLampAt = {147, 27};
inline constexpr gauge::PixelPoint kTestButtonAt = {17, 38};

} // namespace panel
