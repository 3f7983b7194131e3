// Needle angles from calibration tables, as the host turns the needle.
#include "art/dial.h"

#include <gtest/gtest.h>

namespace art {
namespace {

TEST(Bearing, IsAScreenAngleClockwiseFromRight) {
    const struct {
        gauge::PixelPoint to;
        double expected_deg;
    } cases[] = {{{20, 10}, 0}, {{10, 20}, 90}, {{0, 10}, 180}, {{10, 0}, -90}, {{20, 20}, 45}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(bearing_deg({10, 10}, c.to), c.expected_deg) << c.to.x_px << "," << c.to.y_px;
}

// A quarter turn per entry, round from the right over the bottom and the left to the top: the
// last step crosses the seam at 180 degrees, where a plain average of angles turns the wrong way.
constexpr gauge::CalPoint kRising[] = {{20, 0, 0}, {0, 20, 10}, {-20, 0, 20}, {0, -20, 30}};
constexpr gauge::CalPoint kFalling[] = {{20, 0, 30}, {0, 20, 20}, {-20, 0, 10}, {0, -20, 0}};

TEST(DialScale, InterpolatesAlongTheShorterArcAndHoldsTheEnds) {
    const DialScale rising({0, 0}, kRising);
    const DialScale falling({0, 0}, kFalling);
    const struct {
        double value;
        double rising_deg;
        double falling_deg;
    } cases[] = {
        {0, 0, 270},   {5, 45, 225}, {10, 90, 180}, {15, 135, 135},
        {25, 225, 45}, {30, 270, 0}, {-7, 0, 270},  {99, 270, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(rising.angle_deg(c.value), c.rising_deg, 1e-9) << c.value;
        EXPECT_NEAR(falling.angle_deg(c.value), c.falling_deg, 1e-9) << c.value;
    }
}

} // namespace
} // namespace art
