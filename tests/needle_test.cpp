// Needle angles from calibration tables: interpolation, ends, wrap and the turn limit.
#include <gtest/gtest.h>

#include <cstring>

#include "bench/host/needle.h"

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

// A needle record laid out as the interface has it: pivot at bytes 8 and 12, the table's address
// and count at 112 and 116, each table point 24 bytes (x, y, value).
struct NeedleRecord {
    alignas(8) uint8_t bytes[236] = {};
    struct Point {
        int32_t x, y;
        double value;
        uint8_t host[8];
    } table[3] = {{-10, 0, 0, {}}, {0, -10, 10, {}}, {10, 0, 20, {}}};

    NeedleRecord() {
        const uint32_t table_at = bench::address_of(table), count = 3;
        std::memcpy(bytes + 112, &table_at, 4);
        std::memcpy(bytes + 116, &count, 4);
    }
    bench::NeedleView view() { return {{bench::address_of(bytes)}}; }
};
static_assert(sizeof(NeedleRecord::Point) == bench::kCalibrationEntrySize);

TEST(KeptNeedleScale, RebuiltOnlyWhenThePivotOrTheTablePointsChange) {
    NeedleRecord record;
    bench::KeptNeedleScale kept;
    EXPECT_NEAR(kept.of(record.view()).angle_deg(5), 225, 1e-9);
    const bench::NeedleScale* first = &kept.of(record.view());
    std::memset(record.table[1].host, 0xff, sizeof record.table[1].host);
    EXPECT_NEAR(kept.of(record.view()).angle_deg(5), 225, 1e-9) << "bytes the scale does not read";
    record.table[1] = {0, 10, 10, {}}; // the middle point now straight down: the scale turns below
    EXPECT_NEAR(kept.of(record.view()).angle_deg(5), 135, 1e-9) << "a table point moved";
    const int32_t pivot_x = 10;
    std::memcpy(record.bytes + 8, &pivot_x, 4);
    EXPECT_NEAR(kept.of(record.view()).angle_deg(0), 180, 1e-9)
        << "the pivot moved onto the first point's right";
    EXPECT_EQ(&kept.of(record.view()), first) << "one scale, kept in place";
}

TEST(KeptNeedleScale, EveryAngleAsTheTableIsNow) {
    // Each step edits the record, then turns the needle to a value: the kept scale must give what
    // a scale built from the record as it is now gives, whichever points the edit touched.
    NeedleRecord record;
    bench::KeptNeedleScale kept;
    const struct {
        int point; // the point moved, or -1
        NeedleRecord::Point to;
        double value;
    } steps[] = {
        {-1, {}, 5},
        {-1, {}, 15},
        {2, {10, 10, 20, {}}, 5},
        {-1, {}, 15},
        {-1, {}, 25},
        {1, {0, 10, 10, {}}, 2},
        {0, {-10, 0, 4, {}}, 2},
        {0, {-10, 0, 0, {}}, 12},
        {2, {10, 0, 30, {}}, 12},
        {1, {0, -10, 10, {}}, -5},
        {-1, {}, 19},
        {2, {10, 0, 20, {}}, 19},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].point >= 0)
            record.table[steps[i].point] = steps[i].to;
        EXPECT_NEAR(kept.of(record.view()).angle_deg(steps[i].value),
                    bench::needle_scale(record.view()).angle_deg(steps[i].value), 1e-9)
            << "step " << i;
    }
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
