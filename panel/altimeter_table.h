// HxVarn altimeter: pictures, places on the face, the setting strip's range and the pointers' tables.
#pragma once
#include <stdint.h>

#include "panel/panel_table.h"

namespace panel {

// Altitude in feet; the Airspeed's marker follows it too.
inline constexpr uint32_t kAltitudeToken = 74;

// "Altimeter": the face with its dial 0 to 9, the luminous dial, the setting strip behind its
// window, the three pointers (the 100,000-foot one on a notched disc) and the setting knob.
inline constexpr gauge::PictureSize kAltimeterFace = {kAltimeterBase + 0x0, 265, 242};
inline constexpr uint32_t kAltimeterNominalWidth = 148; // what its lettering is sized to be read at
inline constexpr gauge::PictureSize kAltimeterDialLit = {kAltimeterBase + 0x2, 185, 185};
inline constexpr gauge::PictureSize kSettingStrip = {kAltimeterBase + 0x4, 26, 503};
inline constexpr gauge::PictureSize kSettingWindow = {kAltimeterBase + 0x5, 30, 21};
inline constexpr gauge::PictureSize kSettingStripLit = {kAltimeterBase + 0x7, 26, 503};
inline constexpr gauge::PictureSize kSettingWindowLit = {kAltimeterBase + 0x8, 30, 21};
inline constexpr gauge::PictureSize kDiscPointer = {kAltimeterBase + 0xa, 147, 110};
inline constexpr gauge::PictureSize kDiscPointerLit = {kAltimeterBase + 0xc, 147, 110};
inline constexpr gauge::PictureSize kTenThousandPointer = {kAltimeterBase + 0xe, 68, 26};
inline constexpr gauge::PictureSize kTenThousandPointerLit = {kAltimeterBase + 0x10, 68, 26};
inline constexpr gauge::PictureSize kThousandPointer = {kAltimeterBase + 0x12, 112, 14};
inline constexpr gauge::PictureSize kThousandPointerLit = {kAltimeterBase + 0x14, 112, 14};
inline constexpr gauge::PictureSize kSettingKnob = {kAltimeterBase + 0x16, 39, 43}; // and the next two
inline constexpr uint32_t kSettingKnobStates = 3;

inline constexpr gauge::PixelPoint kAltimeterDialLitAt = {44, 27};
inline constexpr gauge::PixelPoint kSettingWindowAt = {185, 111};
inline constexpr gauge::PixelPoint kAltimeterPivot = {138, 122};
inline constexpr gauge::PixelPoint kDiscPointerPivot = {54, 55};
inline constexpr gauge::PixelPoint kTenThousandPointerPivot = {7, 13};
inline constexpr gauge::PixelPoint kThousandPointerPivot = {27, 7};
inline constexpr gauge::PixelPoint kSettingKnobAt = {208, 191};

// The setting strip shows 28.1 to 31.5 inches of mercury as 0 to 3.4 over its travel.
inline constexpr double kSettingLow_inHg = 28.1;
inline constexpr double kSettingSpan_inHg = 3.4;

// One turn of each pointer, in feet.
inline constexpr double kThousandTurn_ft = 1000.0;
inline constexpr double kTenThousandTurn_ft = 10000.0;
inline constexpr double kHundredThousandTurn_ft = 100000.0;

// Calibration tables F, G and H share seven points on the face, their values scaled by ten from
// one to the next (to 99999, 9999 and 999 at the last).
struct AltimeterPoint {
    int x_px;
    int y_px;
    double f_ft; // the 100,000-foot pointer
    double g_ft; // the 10,000-foot pointer
    double h_ft; // the 1,000-foot pointer
};

// clang-format off
inline constexpr AltimeterPoint kAltimeterTable[] = {
    {136, 29,  0,     0,    0  },
    {221, 93,  20000, 2000, 200},
    {188, 192, 40000, 4000, 400},
    {84,  192, 60000, 6000, 600},
    {52,  93,  80000, 8000, 800},
    {85,  47,  90000, 9000, 900},
    {135, 27,  99999, 9999, 999},
};
// clang-format on

inline constexpr int kAltimeterPoints = sizeof(kAltimeterTable) / sizeof(kAltimeterTable[0]);

// One pointer's table, as calibration points.
struct AltimeterColumn {
    gauge::CalPoint points[kAltimeterPoints];
};

constexpr AltimeterColumn altimeter_column(double AltimeterPoint::*value) {
    AltimeterColumn column{};
    for (int i = 0; i < kAltimeterPoints; ++i)
        column.points[i] = {kAltimeterTable[i].x_px, kAltimeterTable[i].y_px, kAltimeterTable[i].*value};
    return column;
}

inline constexpr AltimeterColumn kTableF = altimeter_column(&AltimeterPoint::f_ft);
inline constexpr AltimeterColumn kTableG = altimeter_column(&AltimeterPoint::g_ft);
inline constexpr AltimeterColumn kTableH = altimeter_column(&AltimeterPoint::h_ft);

} // namespace panel
