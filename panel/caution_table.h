// HxVarn caution group: pictures and places of "Master_caution" and "Annunciators", and the lamps' limits.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// "Master_caution": a frame with both legends unlit, and the two oblong lights lit over them.
inline constexpr gauge::PictureSize kMasterCautionFace = {kMasterCautionBase + 0x0, 116, 90};
inline constexpr uint32_t kMasterCautionNominalWidth = 58; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kCautionLight = {kMasterCautionBase + 0x2, 104, 31};
inline constexpr gauge::PictureSize kWarningLight = {kMasterCautionBase + 0x4, 105, 31};
inline constexpr gauge::PixelPoint kCautionLightAt = {7, 6};
inline constexpr gauge::PixelPoint kWarningLightAt = {7, 53};

// "Annunciators": three dark lamp sockets with their labels, and a round lamp in each.
inline constexpr gauge::PictureSize kAnnunciatorsFace = {kAnnunciatorsBase + 0x0, 156, 300};
inline constexpr uint32_t kAnnunciatorsNominalWidth = 78; // what its lettering is sized to be read at
inline constexpr gauge::PixelPoint kEngineOutLampAt = {25, 43};
inline constexpr gauge::PixelPoint kFuelFlowLampAt = {68, 117};
inline constexpr gauge::PixelPoint kAmmunitionLampAt = {99, 224};

inline constexpr double kFuelFlowLampBelow_pph = 25.0;
inline constexpr double kAmmunitionLampBelow = 100.0;

} // namespace panel
