// HxVarn engine group: pictures, pivots, calibration tables and conversions of the six engine gauges.
#pragma once
#include <cstdint>

#include "panel/panel_table.h"

namespace panel {

// Degrees Rankine to Celsius, with the instruments' own factor: a little under 5/9.
inline constexpr double kRankineAtZeroCelsius = 491.67;
inline constexpr double kCelsiusPerRankine = 0.55555;

// The width the six gauges are drawn at nominally; their lettering is sized to be read there.
inline constexpr uint32_t kEngineNominalWidth = 75;

// "RPM": the face with its outer scale 50 to 110 and inner scale 0 to 50, its luminous copy, and
// the short pointer below 50 % and the long one above, turning about one pivot.
inline constexpr gauge::PictureSize kRpmFace = {kRpmBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kRpmFaceLit = {kRpmBase + 0x2, 200, 200};
inline constexpr gauge::PixelPoint kRpmPivot = {100, 98};

inline constexpr double kRpmLow_pct = 0.0;
inline constexpr double kRpmSplit_pct = 50.0; // where the short pointer stops and the long one starts
inline constexpr double kRpmHigh_pct = 110.0;

// Calibration table J, the short pointer.
// clang-format off
inline constexpr gauge::CalPoint kRpmLowTable[] = {
    {146, 89,  0 },
    {134, 132, 10},
    {94,  149, 20},
    {56,  125, 30},
    {68,  62,  50},
};
// clang-format on

// Calibration table K, the long pointer.
// clang-format off
inline constexpr gauge::CalPoint kRpmHighTable[] = {
    {78,  8,   50 },
    {191, 118, 70 },
    {45,  180, 90 },
    {3,   101, 100},
    {45,  20,  110},
};
// clang-format on

// "EGT": the face with its arc 2 to 10 left of the pivot, a luminous copy of the arc, and a cover
// with the legend drawn over the pointer, in hundreds of degrees Celsius.
inline constexpr gauge::PictureSize kEgtFace = {kEgtGaugeBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kEgtArcLit = {kEgtGaugeBase + 0x2, 69, 166};
inline constexpr gauge::PictureSize kEgtCover = {kEgtGaugeBase + 0x4, 200, 200};
inline constexpr gauge::PixelPoint kEgtArcLitAt = {57, 15};
inline constexpr gauge::PixelPoint kEgtPivot = {127, 98};

inline constexpr double kEgtCelsiusPerUnit = 100.0;
inline constexpr double kEgtLow_units = 0.0;
inline constexpr double kEgtHigh_units = 10.0;

// Calibration table L.
// clang-format off
inline constexpr gauge::CalPoint kEgtTable[] = {
    {109, 178, 0 },
    {84,  153, 2 },
    {67,  122, 4 },
    {78,  52,  8 },
    {103, 24,  10},
};
// clang-format on

// Fuel flow in pounds an hour: the "Fuel_Flow" gauge's and the FUEL FLOW annunciator's.
inline constexpr uint32_t kFuelFlowToken = 638;

// "Fuel_Flow": thousands of pounds an hour, 0 at the top, 1 to 3 widely spaced, then 4 to 12.
inline constexpr gauge::PictureSize kFuelFlowFace = {kFuelFlowBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kFuelFlowFaceLit = {kFuelFlowBase + 0x2, 200, 200};
inline constexpr gauge::PixelPoint kFuelFlowPivot = {98, 100};

inline constexpr double kFuelFlowPerPph = 0.001; // thousands of pounds an hour
inline constexpr double kFuelFlowLow_kpph = 0.0;
inline constexpr double kFuelFlowHigh_kpph = 12.0;

// Calibration table M.
// clang-format off
inline constexpr gauge::CalPoint kFuelFlowTable[] = {
    {98,  7,   0 },
    {191, 87,  1 },
    {131, 188, 2 },
    {23,  147, 3 },
    {12,  135, 4 },
    {5,   104, 6 },
    {7,   72,  8 },
    {25,  42,  10},
    {50,  21,  12},
};
// clang-format on

// "Fuel_Qty": the two tanks together, in hundreds of pounds, from the empty mark to 32.
inline constexpr gauge::PictureSize kFuelQtyFace = {kFuelQtyBase + 0x0, 191, 191};
inline constexpr gauge::PictureSize kFuelQtyFaceLit = {kFuelQtyBase + 0x2, 191, 191};
inline constexpr gauge::PixelPoint kFuelQtyPivot = {95, 96};

inline constexpr double kFuelPerTankUnit_100lb = 1.9e-06;
inline constexpr double kFuelQtyLow_100lb = 0.0;
inline constexpr double kFuelQtyHigh_100lb = 32.0;

// Calibration table N.
// clang-format off
inline constexpr gauge::CalPoint kFuelQtyTable[] = {
    {47,  171, 0 },
    {11,  56,  10},
    {150, 21,  20},
    {162, 158, 30},
    {137, 177, 32},
};
// clang-format on

// "Oil_Press" and "Oil_Temp" turn their pointers about the same point of their faces.
inline constexpr gauge::PixelPoint kOilPivot = {103, 98};

inline constexpr gauge::PictureSize kOilPressFace = {kOilPressBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kOilPressFaceLit = {kOilPressBase + 0x2, 200, 200};

inline constexpr double kOilPressPerUnit = 0.00694; // the dial's units per host unit
inline constexpr double kOilPressLow = 0.0;
inline constexpr double kOilPressHigh = 150.0;

// Calibration table O.
// clang-format off
inline constexpr gauge::CalPoint kOilPressTable[] = {
    {102, 195, 0  },
    {16,  150, 50 },
    {18,  50,  70 },
    {101, 3,   90 },
    {186, 58,  130},
    {175, 160, 150},
};
// clang-format on

inline constexpr gauge::PictureSize kOilTempFace = {kOilTempBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kOilTempFaceLit = {kOilTempBase + 0x2, 200, 200};

inline constexpr double kOilTempLow_c = 0.0;
inline constexpr double kOilTempHigh_c = 150.0;

// Calibration table P.
// clang-format off
inline constexpr gauge::CalPoint kOilTempTable[] = {
    {21,  158, 0  },
    {3,   109, 20 },
    {11,  57,  40 },
    {47,  18,  50 },
    {96,  2,   60 },
    {145, 13,  70 },
    {182, 47,  80 },
    {196, 99,  90 },
    {183, 149, 100},
    {143, 186, 125},
    {94,  194, 150},
};
// clang-format on

} // namespace panel
