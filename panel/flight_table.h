// HxVarn flight group: pictures, places, limits and calibration tables of VSI, Gyro and Turn_Coordinator.
#pragma once
#include "panel/panel_table.h"

namespace panel {

// The widths the gauges are drawn at nominally; their lettering is sized to be read there.
inline constexpr uint32_t kVsiNominalWidth = 75;
inline constexpr uint32_t kGyroNominalWidth = 75;
inline constexpr uint32_t kTurnNominalWidth = 104;

// "VSI": the vertical speed face, up and down scales from a 0 at the left, and its luminous copy;
// the pointer is the module's long one.
inline constexpr gauge::PictureSize kVsiFace = {kVsiBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kVsiFaceLit = {kVsiBase + 0x2, 200, 200};
inline constexpr gauge::PixelPoint kVsiPivot = {102, 101};

inline constexpr double kVsiLimit = 75.0; // the pointer stops here, short of the scale's ends
// The face's numerals 1, 2, 4 and 6 (thousands of feet a minute) and where they stand.
struct VsiMark {
    int numeral;
    double value;
};
inline constexpr VsiMark kVsiMarks[] = {{1, 16.5}, {2, 33.0}, {4, 66.0}, {6, 100.0}};

// clang-format off
inline constexpr gauge::CalPoint kVsiTable[] = {
    {191, 121, -100 },
    {159, 176, -66  },
    {84,  195, -33  },
    {34,  170, -16.5},
    {4,   101, 0    },
    {36,  32,  16.5 },
    {87,  9,   33   },
    {163, 31,  66   },
    {191, 86,  100  },
};
// clang-format on

// "Gyro": the compass card face, N at the top, and its luminous copy; the long pointer again.
inline constexpr gauge::PictureSize kGyroFace = {kGyroBase + 0x0, 200, 200};
inline constexpr gauge::PictureSize kGyroFaceLit = {kGyroBase + 0x2, 200, 200};
inline constexpr gauge::PixelPoint kGyroPivot = {102, 101};

// 180 stands straight below the pivot, so the pointer points down at the card's S.
// clang-format off
inline constexpr gauge::CalPoint kGyroTable[] = {
    {99,  7,   0  },
    {115, 10,  10 },
    {191, 100, 90 },
    {102, 195, 180},
    {7,   100, 270},
    {98,  6,   359},
};
// clang-format on

// "Turn_Coordinator": the turn face with its L and R marks, the two-minute label and the ball's
// tube, its luminous copy, the turn pointer and the ball.
inline constexpr gauge::PictureSize kTurnFace = {kTurnCoordinatorBase + 0x0, 169, 169};
inline constexpr gauge::PictureSize kTurnFaceLit = {kTurnCoordinatorBase + 0x2, 169, 169};
inline constexpr gauge::PictureSize kTurnPointer = {kTurnCoordinatorBase + 0x4, 55, 11};
inline constexpr gauge::PictureSize kTurnPointerLit = {kTurnCoordinatorBase + 0x6, 55, 11};
inline constexpr gauge::PictureSize kBall = {kTurnCoordinatorBase + 0x8, 22, 27};

inline constexpr gauge::PixelPoint kTurnPivot = {84, 62};
inline constexpr gauge::PixelPoint kTurnPointerPivot = {4, 5};
inline constexpr gauge::PixelPoint kBallAt = {72, 112};

inline constexpr double kTurnLimit = 1100.0;
inline constexpr double kStandardRateTurn = 900.0; // the marks beside the centre: a two-minute turn
// The ball moves by token 69 times these, in pixels.
inline constexpr double kBallScaleX_px = 0.23622;
inline constexpr double kBallScaleY_px = 0.023622;

// clang-format off
inline constexpr gauge::CalPoint kTurnTable[] = {
    {27,  41, -1100},
    {61,  17, -900 },
    {84,  13, 0    },
    {107, 15, 900  },
    {139, 39, 1100 },
};
// clang-format on

} // namespace panel
