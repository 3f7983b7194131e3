// The angle-of-attack gauge as a host sees it: records, clamping, needle and clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rows.h"

namespace {

using bench::Kind;
using test::kNone;

// Checks the Zarek angle-of-attack gauge through a bench host: its records, the limits on the raw
// value, the needle's direction and its lack of response to clicks. Tests set the token, update
// the gauge and read the needle element, whose value is the limited raw figure and whose angle may
// lag behind it. Where the angle matters, the token is set before the gauge starts.
constexpr uint32_t kAoaToken = 349;
// The middle of the 276-pixel face, and the same point as the needle's position in the chain.
constexpr double kPivotX = 138, kPivotY = 138;

class AoaGauge : public ::testing::Test {
protected:
    // Only loads the module; each test starts its own gauge, because some need a token value in
    // place beforehand.
    void SetUp() override { module = &host.load(test::module_path("Zarek_AOA")); }

    // Sets the token before the start, so that the first update puts the needle on its value at
    // once instead of stepping towards it.
    bench::Gauge& start_at(double raw) {
        host.set(kAoaToken, raw);
        bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
        host.update(g);
        return g;
    }
    // Element 0 is the dial, element 1 the needle.
    const bench::ElementState& needle(bench::Gauge& g) { return *g.element(1); }

    bench::Host host;
    const bench::Module* module = nullptr;
};

TEST_F(AoaGauge, RecordsAreThoseOfTheDial) {
    test::expect_one_gauge_module(*module, {"Zarek AOA Gauge", 0x262, 276, false, kNone});
    const test::FailureList empty = {};
    // Each row gives a point on the face in pixels and the raw value at which the needle points to
    // it, from the highest value down.
    const test::Table table = {{133, 270, 26400}, {121, 267, 26000}, {68, 246, 24000}, {6, 138, 20000},
                               {62, 30, 16000},   {183, 15, 12000},  {264, 104, 8000}};
    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
    // clang-format off
    test::expect_chain(g, {
        // kind              bitmap position    offset    flags   failures drive
        {Kind::StaticImage,  200,   {0, 0},     {0, 0},   0x4001, &empty,  test::unmoved()},
        {Kind::Needle,       300,   {138, 138}, {56, 10}, 0x4003, &empty,  test::needle(kAoaToken, "aoa_clamp", 6, table, {181, 10})},
    }, test::ChainEnd::NullList);
    test::expect_mouse_areas(g, {
        // kind                 box         cursor help flags event function
        {bench::AreaParent,     0, 0, 0, 0, -1,    0,   0,    0,    kNone},
        {bench::AreaEndParent,  0, 0, 0, 0, -1,    0,   0,    0,    kNone},
        {bench::AreaEnd,        0, 0, 0, 0, -1,    0,   0,    0,    kNone},
    });
    test::expect_pictures(*module, {
        // id width height
        {200, 276,  276},
        {300, 181,  21},
    });
    // clang-format on
}

// One gauge is enough, since the limited value follows at once and only the angle is slowed. NaN
// must come out as the lower limit, 8000.
TEST_F(AoaGauge, ClampKeepsTheDialRange) {
    const struct {
        double raw, shown;
    } cases[] = {
        {8000, 8000},   {26400, 26400}, {30000, 26400}, {26400.0001, 26400}, {7999.9999, 8000},
        {-1, 8000},     {15000, 15000}, {std::numeric_limits<double>::quiet_NaN(), 8000},
        {std::numeric_limits<double>::infinity(), 26400}, {-std::numeric_limits<double>::infinity(), 8000},
    };
    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
    for (const auto& c : cases) {
        host.set(kAoaToken, c.raw);
        host.update(g);
        EXPECT_EQ(needle(g).value[0], c.shown) << "raw " << c.raw;
    }
}

TEST_F(AoaGauge, NeedlePointsAtTheCalibrationPoints) {
    const struct {
        double raw;
        int x, y;
    } cases[] = {{8000, 264, 104}, {26400, 133, 270}, {20000, 6, 138}, {12000, 183, 15}, {30000, 133, 270}};
    // A fresh gauge for each row keeps the limit on turning out of the result.
    for (const auto& c : cases) {
        bench::Gauge& g = start_at(c.raw);
        EXPECT_LT(test::off_target_deg(needle(g).needle_deg, kPivotX, kPivotY, c.x, c.y), 1e-9) << "raw " << c.raw;
        host.kill(g);
    }
}

TEST_F(AoaGauge, TwentyThousandPointsStraightLeft) {
    bench::Gauge& g = start_at(20000);
    // The point (6, 138) is level with the pivot, and the angle may come as 180 or -180.
    EXPECT_NEAR(std::fabs(needle(g).needle_deg), 180.0, 1e-9);
}

// From about -15 degrees the short way to the target is some 107 degrees through the bottom. The
// way over the top is about 253 degrees, or 43 updates of 6.
TEST_F(AoaGauge, JumpTurnsOverTheTopAtMostSixDegreesAnUpdate) {
    bench::Gauge& g = start_at(8000);
    const double start_deg = needle(g).needle_deg;
    host.set(kAoaToken, 26400);
    double previous_deg = start_deg;
    int updates = 0;
    bool passed_top = false;
    // The bound turns a needle that never arrives into a failure instead of an endless loop.
    while (updates < 100) {
        host.update(g);
        ++updates;
        const double now_deg = needle(g).needle_deg;
        EXPECT_LE(std::fabs(bench::fold_deg(now_deg - previous_deg)), 6.0 + 1e-9);
        // The window is 12 degrees wide, so steps of at most 6 cannot jump across it.
        passed_top |= std::fabs(now_deg + 90.0) < 6.0;  // straight up
        previous_deg = now_deg;
        if (test::off_target_deg(now_deg, kPivotX, kPivotY, 133, 270) < 1e-9)
            break;
    }
    EXPECT_GT(updates, 1);
    EXPECT_LT(updates, 100);
    EXPECT_TRUE(passed_top) << "the needle must sweep through the scale, over the top of the dial";
}

TEST_F(AoaGauge, ClicksHaveNoEffect) {
    bench::Gauge& g = start_at(12000);
    // Drops whatever the start recorded, so that only the clicks can fill the lists.
    host.clear_records();
    // Steps of 23 give a grid of 12 by 12 clicks over the face.
    for (int y = 0; y < 276; y += 23)
        for (int x = 0; x < 276; x += 23)
            host.click(g, x, y);
    EXPECT_TRUE(host.key_events().empty());
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
