// HxVarn power and start switches: BATT and GEN, the ignition and starter, and the inverter lamps.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// The rocker switch, off and (the next id) on; also the primary fuel pump's.
inline constexpr gauge::PictureSize kRockerOff = {kPowerSwitchesBase + 0x2, 35, 80};
inline constexpr gauge::PictureSize kRockerOn = {kPowerSwitchesBase + 0x3, 35, 80};
// The toggle switch of the start switches, off and (the next id) on; also the switch bank's.
inline constexpr gauge::PictureSize kToggleOff = {kStartSwitchesBase + 0x2, 30, 56};
inline constexpr gauge::PictureSize kToggleOn = {kStartSwitchesBase + 0x3, 30, 56};

// "Power_switches": BATT on the left, GEN on the right.
inline constexpr gauge::PictureSize kPowerSwitchesFace = {kPowerSwitchesBase + 0x0, 195, 117};
inline constexpr uint32_t kPowerSwitchesNominalWidth = 115; // what its lettering is sized to be read at
inline constexpr gauge::PixelPoint kBatteryAt = {40, 13};
inline constexpr gauge::PixelPoint kGeneratorAt = {109, 13};

// "Start_switches": the starter on the left, the ignition on the right.
inline constexpr gauge::PictureSize kStartSwitchesFace = {kStartSwitchesBase + 0x0, 182, 116};
inline constexpr uint32_t kStartSwitchesNominalWidth = 91; // what its lettering is sized to be read at
inline constexpr gauge::PixelPoint kIgnitionAt = {118, 37};
inline constexpr gauge::PixelPoint kStarterAt = {19, 37};

// "Inv_lights": two dark lamps, BOTH INSTR. INV and LABS OFF.
inline constexpr gauge::PictureSize kInverterLightsFace = {kInverterLightsBase + 0x0, 176, 116};
inline constexpr uint32_t kInverterLightsNominalWidth = 76; // what its lettering is sized to be read at

} // namespace panel
