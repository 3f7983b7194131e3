// Needle angles from calibration tables: interpolation, ends, wrap and the turn limit.
#include <gtest/gtest.h>

#include "bench/needle.h"

namespace {

TEST(NeedleScale, InterpolatesAlongTheShorterArcBetweenPoints) {
    // Pivot at the origin; points left-up, up, right-up: the scale crosses the top.
    const bench::NeedleScale scale(0, 0, {{-10, 0, 0}, {0, -10, 10}, {10, 0, 20}});
    const struct {
        double value, angle_deg;
    } cases[] = {{0, 180}, {5, 225}, {10, 270}, {15, 315}, {20, 360}, {-5, 180}, {25, 360}};
    for (const auto& c : cases)
        EXPECT_NEAR(scale.angle_deg(c.value), c.angle_deg, 1e-9) << "value " << c.value;
}

TEST(NeedleScale, DescendingValuesAndWrapPastTheLeft) {
    // Values fall as the needle turns counter-clockwise through straight left (the wrap at 180).
    const bench::NeedleScale scale(0, 0, {{0, 10, 0}, {-10, 0, -10}, {0, -10, -20}});
    EXPECT_NEAR(scale.angle_deg(0), 90, 1e-9);
    EXPECT_NEAR(scale.angle_deg(-10), 180, 1e-9);
    EXPECT_NEAR(scale.angle_deg(-15), 225, 1e-9);
    EXPECT_NEAR(scale.angle_deg(-30), 270, 1e-9);
    EXPECT_NEAR(scale.angle_deg(5), 90, 1e-9);
}

TEST(TurnToward, LimitsEachTurn) {
    const struct {
        double from, to, limit, next;
    } cases[] = {{0, 20, 6, 6}, {0, -20, 6, -6}, {0, 5, 6, 5}, {0, 300, 0, 300}, {10, 10, 6, 10}, {0, 400, 360, 360}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(bench::turn_toward(c.from, c.to, c.limit), c.next);
}

TEST(FoldDeg, IntoHalfOpenCircle) {
    EXPECT_DOUBLE_EQ(bench::fold_deg(180), 180);
    EXPECT_DOUBLE_EQ(bench::fold_deg(-180), 180);
    EXPECT_DOUBLE_EQ(bench::fold_deg(540), 180);
    EXPECT_DOUBLE_EQ(bench::fold_deg(-90), -90);
    EXPECT_DOUBLE_EQ(bench::fold_deg(270), -90);
}

} // namespace
