// HxVarn hydraulic, de-ice and control-surface group: pictures, places, scale and limits.
#pragma once
#include <cstdint>

#include "panel/fuel_table.h"

namespace panel {

// "Hydraulic_Indicator": left, the HYD. PRESS. lamp and the ALTERNATE switch; right, the HYD
// PRESS dial with its luminous copy and the exhaust-temperature pointer.
inline constexpr gauge::PictureSize kHydraulicFace = {kHydraulicBase + 0x0, 462, 241};
inline constexpr uint32_t kHydraulicNominalWidth = 201; // its lettering is sized to be read there
inline constexpr gauge::PictureSize kHydraulicDialLit = {kHydraulicBase + 0x2, 148, 145};
inline constexpr gauge::PixelPoint kHydraulicDialLitAt = {276, 33};
inline constexpr gauge::PixelPoint kHydraulicPivot = {349, 105};
inline constexpr gauge::PixelPoint kAlternateAt = {185, 74};
inline constexpr gauge::PixelPoint kHydraulicLampAt = {223, 87};
inline constexpr double kHydraulicMax = 960000.0;
inline constexpr double kHydraulicMarkStep = 240000.0; // a numbered mark, 0 to 4 (PSI X 10)

// clang-format off
inline constexpr gauge::CalPoint kHydraulicTable[] = {
    {415, 129, 0     },
    {318, 164, 300000},
    {284, 80,  600000},
    {413, 82,  960000},
};
// clang-format on

// "Deice": ENGINE DE-ICE (red) at the upper right, FUSELAGE DE-ICE (blue) at the lower left; each
// button dark and (the next id) lit.
inline constexpr gauge::PictureSize kDeiceFace = {kDeiceBase + 0x0, 186, 266};
inline constexpr uint32_t kDeiceNominalWidth = 85; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kEngineDeiceDark = {kDeiceBase + 0x2, 44, 46};
inline constexpr gauge::PictureSize kEngineDeiceLit = {kDeiceBase + 0x3, 44, 46};
inline constexpr gauge::PictureSize kFuselageDeiceDark = {kDeiceBase + 0x5, 44, 46};
inline constexpr gauge::PictureSize kFuselageDeiceLit = {kDeiceBase + 0x6, 44, 46};
inline constexpr gauge::PixelPoint kEngineDeiceAt = {74, 86};
inline constexpr gauge::PixelPoint kFuselageDeiceAt = {51, 135};

// "Control_surfaces": the FLAPS slot with its knob, the SPOILER lever retracted and deployed.
inline constexpr gauge::PictureSize kControlSurfacesFace = {kControlSurfacesBase + 0x0, 89, 188};
inline constexpr uint32_t kControlSurfacesNominalWidth = 125; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kFlapKnob = {kControlSurfacesBase + 0x2, 26, 29};
inline constexpr gauge::PictureSize kSpoilerIn = {kControlSurfacesBase + 0x4, 23, 98};
inline constexpr gauge::PictureSize kSpoilerOut = {kControlSurfacesBase + 0x5, 23, 98};
inline constexpr gauge::PixelPoint kFlapKnobAt = {35, 16};
inline constexpr gauge::PixelPoint kSpoilerAt = {65, 19};
inline constexpr double kFlapScale_px = 0.007935; // per unit of the host's flap value, downward
inline constexpr double kFlapsFull = 16383.0;

} // namespace panel
