// The Zarek AOA face carries its marks where the needle points, and the needle lies on row 10.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>

#include "art/recipe.h"
#include "art/tests/needle_checks.h"

namespace art {
namespace {

const Recipe& recipe(unsigned id) { return find_recipe("Zarek_AOA", id); }

int brightness(Rgb c) { return c.r + c.g + c.b; }

struct Mark {
    int units;
    gauge::PixelPoint towards;
};

// The gauge's calibration points of the printed marks, seen from the pivot (138, 138).
constexpr gauge::PixelPoint kPivot = {138, 138};
constexpr Mark kMarks[] = {
    {-5, {121, 267}}, {0, {68, 246}}, {10, {6, 138}}, {20, {62, 30}}, {30, {183, 15}}, {40, {264, 104}},
};

Rgb along(const IndexedImage& face, gauge::PixelPoint towards, double radius_px) {
    const double angle = std::atan2(towards.y_px - kPivot.y_px, towards.x_px - kPivot.x_px);
    return face.at(static_cast<int>(std::lround(kPivot.x_px + radius_px * std::cos(angle))),
                   static_cast<int>(std::lround(kPivot.y_px + radius_px * std::sin(angle))));
}

TEST(AoaFace, MarksLieOnTheLinesTowardTheirCalibrationPoints) {
    const IndexedImage face = render(recipe(200));
    // A major mark reaches further in than any other tick; the ground is sampled in the lower
    // right, where the scale leaves the dial empty.
    constexpr double kMajorOnly_px = 104;
    constexpr double kEveryTick_px = 117;
    constexpr int kMinContrast = 150;
    constexpr gauge::PixelPoint kEmpty = {228, 190};
    const int ground = brightness(along(face, kEmpty, kMajorOnly_px));
    for (const Mark& mark : kMarks) {
        SCOPED_TRACE(mark.units);
        for (double radius_px : {kMajorOnly_px, kEveryTick_px})
            EXPECT_GT(brightness(along(face, mark.towards, radius_px)) - ground, kMinContrast)
                << "at radius " << radius_px;
    }
}

TEST(AoaFace, LeavesTheMajorRadiusEmptyBetweenMarks) {
    const IndexedImage face = render(recipe(200));
    constexpr double kMajorOnly_px = 104;
    constexpr int kMaxGlow = 60;
    const int ground = brightness(along(face, {228, 190}, kMajorOnly_px));
    // Half way (by direction) between neighbouring marks only minor ticks are drawn, and none
    // of them reach this radius.
    for (size_t i = 0; i + 1 < std::size(kMarks); ++i) {
        const gauge::PixelPoint mid = {(kMarks[i].towards.x_px + kMarks[i + 1].towards.x_px) / 2,
                                       (kMarks[i].towards.y_px + kMarks[i + 1].towards.y_px) / 2};
        EXPECT_LT(std::abs(brightness(along(face, mid, kMajorOnly_px)) - ground), kMaxGlow)
            << kMarks[i].units << " to " << kMarks[i + 1].units;
    }
}

TEST(AoaNeedle, PointsRightAlongRow10FromThePivot) {
    const IndexedImage needle = render(recipe(300));
    ASSERT_EQ(needle.width_px, 181);
    ASSERT_EQ(needle.height_px, 21);
    expect_needle_along_row(needle, 50, 10);
    EXPECT_GT(brightness(needle.at(170, 10)), 600);
    for (auto [x, y] : {std::pair{0, 0}, {180, 0}, {0, 20}, {180, 20}, {120, 0}, {120, 20}})
        EXPECT_EQ(needle.index(x, y), kTransparentIndex) << x << "," << y;
}

} // namespace
} // namespace art
