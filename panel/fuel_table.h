// HxVarn fuel switches: the primary fuel pump's face and the emergency fuel toggle.
#pragma once
#include <cstdint>

#include "panel/power_start_table.h"

namespace panel {

// "Fuel_pump_switch": a switch slot above PRIMARY FUEL PUMP; the rocker is the BATT switch's.
inline constexpr gauge::PictureSize kFuelPumpFace = {kFuelPumpBase + 0x0, 60, 125};
inline constexpr uint32_t kFuelPumpNominalWidth = 32; // what its lettering is sized to be read at
inline constexpr gauge::PixelPoint kFuelPumpAt = {12, 5};

// "Emer_Fuel": EMER FUEL, ON above and OFF below; its toggle, off and (the next id) on, is also
// the hydraulic ALTERNATE switch.
inline constexpr gauge::PictureSize kEmergencyFuelFace = {kEmergencyFuelBase + 0x0, 46, 114};
inline constexpr uint32_t kEmergencyFuelNominalWidth = 23; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kGuardedToggleOff = {kEmergencyFuelBase + 0x2, 30, 56};
inline constexpr gauge::PictureSize kGuardedToggleOn = {kEmergencyFuelBase + 0x3, 30, 56};
inline constexpr gauge::PixelPoint kEmergencyFuelAt = {8, 55};

} // namespace panel
