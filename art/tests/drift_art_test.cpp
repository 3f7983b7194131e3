// The Korvo drift pictures: scale marks where table D points, whole digits in the drum cells, the mask, the
// needle.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "art/recipe.h"
#include "art/tests/needle_checks.h"

namespace art {
namespace {

// Renders the Korvo_Drift recipes in memory and checks sampled pixels, reading no file. The face
// tests turn the pivot and table D into angles and radii, then look for bright marks or bare
// ground there. The drum, mask and needle tests assert the picture's size first and then go by
// column and row, since their limits hold only for that size.
const Recipe& recipe(unsigned id) { return find_recipe("Korvo_Drift", id); }

// Sums the channels, so black is 0 and white 765; the thresholds in this file are on that scale.
int brightness(Rgb c) { return c.r + c.g + c.b; }

// The needle's pivot and the points of calibration table D, typed from the gauge's table.
constexpr gauge::PixelPoint kPivot = {139, 139};
constexpr gauge::PixelPoint kTableD[] = {{10, 173}, {45, 45}, {139, 6}, {233, 45}, {268, 173}};

// Picks the nearest whole pixel and clamps nothing: the radii used here, at most 117, stay between
// 22 and 256 on the 278-pixel face.
Rgb toward(const IndexedImage& face, double angle_rad, double radius_px) {
    return face.at(static_cast<int>(std::lround(kPivot.x_px + radius_px * std::cos(angle_rad))),
                   static_cast<int>(std::lround(kPivot.y_px + radius_px * std::sin(angle_rad))));
}

// y grows downward, so angles grow clockwise: the top point (139, 6) gives -90 degrees and (233,
// 45) gives -45.
double angle_to(gauge::PixelPoint p) { return std::atan2(p.y_px - kPivot.y_px, p.x_px - kPivot.x_px); }

TEST(DriftFace, MarksLieOnTheLinesTowardTableD) {
    const IndexedImage face = render(recipe(100));
    ASSERT_EQ(face.width_px, 278);
    ASSERT_EQ(face.height_px, 278);
    // Every tick reaches from this radius to the scale's arc; the ground is sampled half way
    // (by direction) between the 0 mark and the first mark to its right.
    constexpr double kTickBand_px = 112;
    constexpr int kMinContrast = 150;
    // Three parts of the top point at -90 degrees and one part of its neighbour at -45 give -78.75
    // degrees.
    const double between_rad = (angle_to(kTableD[2]) * 3 + angle_to(kTableD[3])) / 4;
    const int ground = brightness(toward(face, between_rad, kTickBand_px));
    for (gauge::PixelPoint point : kTableD)
        EXPECT_GT(brightness(toward(face, angle_to(point), kTickBand_px)) - ground, kMinContrast)
            << "toward (" << point.x_px << ", " << point.y_px << ")";
}

TEST(DriftFace, TheScaleEndsAtThirtyFiveEitherSide) {
    const IndexedImage face = render(recipe(100));
    constexpr double kArc_px = 117;
    constexpr int kMaxGlow = 60;
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kBeyond_rad = 6 * kPi / 180;                  // screen angles grow clockwise
    const int ground = brightness(toward(face, kPi / 2, kArc_px)); // straight down
    // The scale runs over the top from about 165 degrees on the left to about 15 on the right, so
    // its gap is at the bottom. Subtracting 6 degrees steps off the left end to about 159, and
    // adding 6 steps off the right end to about 21.
    EXPECT_LT(std::abs(brightness(toward(face, angle_to(kTableD[0]) - kBeyond_rad, kArc_px)) - ground),
              kMaxGlow);
    EXPECT_LT(std::abs(brightness(toward(face, angle_to(kTableD[4]) + kBeyond_rad, kArc_px)) - ground),
              kMaxGlow);
}

TEST(DriftDrum, EachCellHoldsItsDigitWholeAndCentred) {
    const IndexedImage strip = render(recipe(110));
    ASSERT_EQ(strip.width_px, 21);
    ASSERT_EQ(strip.height_px, 308);
    constexpr int kCell_px = 28;
    constexpr int kInk = 450;
    for (int cell = 0; cell < 11; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        double rows_sum = 0, cols_sum = 0;
        int inked = 0;
        for (int y = cell * kCell_px; y < (cell + 1) * kCell_px; ++y)
            for (int x = 0; x < strip.width_px; ++x) {
                EXPECT_NE(strip.index(x, y), kTransparentIndex) << x << ", " << y;
                if (brightness(strip.at(x, y)) > kInk) {
                    rows_sum += y;
                    cols_sum += x;
                    ++inked;
                    const int in_cell = y - cell * kCell_px;
                    // Ink may fill rows 2 to 25 of a cell's 28.
                    EXPECT_TRUE(in_cell > 1 && in_cell < kCell_px - 2) << "ink at the cell's edge, row " << y;
                }
            }
        // Stops here on a blank cell, since the means below divide by this count.
        ASSERT_GT(inked, 20);
        // Rows 0 to 27 of a cell centre on 13.5, and columns 0 to 20 on 10.
        EXPECT_NEAR(rows_sum / inked, cell * kCell_px + 13.5, 2.0);
        EXPECT_NEAR(cols_sum / inked, 10, 1.5);
    }
    for (int y = 0; y < kCell_px; ++y)
        for (int x = 0; x < strip.width_px; ++x)
            EXPECT_EQ(strip.at(x, y), strip.at(x, y + 10 * kCell_px)) << "the last cell is a second 0";
}

TEST(DriftDrum, MaskShowsTheDrumBetweenDottedEdges) {
    const IndexedImage mask = render(recipe(113));
    ASSERT_EQ(mask.width_px, 21);
    ASSERT_EQ(mask.height_px, 28);
    int dots = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 21; ++x) {
            const Rgb c = mask.at(x, y);
            EXPECT_NE(mask.index(x, y), kTransparentIndex) << x << ", " << y;
            if (y == 0 || y == 27) {
                if (c != kNearBlackRgb) {
                    ++dots;
                    EXPECT_TRUE(c.r == c.g && c.g == c.b && c.r > 60) << "grey, at " << x << ", " << y;
                }
            } else {
                EXPECT_EQ(c, kNearBlackRgb) << x << ", " << y;
            }
        }
    // The two edge rows hold 42 pixels together; 11 to 41 of them must be painted.
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 2 * 21) << "dots, not lines";
}

TEST(DriftNeedle, PointsRightAlongRow10FromThePivot) {
    const IndexedImage needle = render(recipe(120));
    ASSERT_EQ(needle.width_px, 134);
    ASSERT_EQ(needle.height_px, 21);
    expect_needle_along_row(needle, 10, 10);
    EXPECT_GT(brightness(needle.at(125, 10)), 600);
    // The four corners, and both edges at column 80, must be clear.
    for (auto [x, y] : {std::pair{0, 0}, {133, 0}, {0, 20}, {133, 20}, {80, 0}, {80, 20}})
        EXPECT_EQ(needle.index(x, y), kTransparentIndex) << x << "," << y;
}

} // namespace
} // namespace art
