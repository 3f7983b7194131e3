// The angle-of-attack gauge as a host sees it: records, clamping, needle and clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support.h"

namespace {

using bench::Kind;

constexpr uint32_t kAoaToken = 349;
constexpr double kPivotX = 138, kPivotY = 138;

class AoaGauge : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("Zarek_AOA")); }

    bench::Gauge& start_at(double raw) {
        host.set(kAoaToken, raw);
        bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
        host.update(g);
        return g;
    }
    const bench::ElementState& needle(bench::Gauge& g) { return *g.element(1); }

    bench::Host host;
    const bench::Module* module = nullptr;
};

TEST_F(AoaGauge, RecordsAreThoseOfTheDial) {
    ASSERT_EQ(module->gauges().size(), 1u);
    const bench::GaugeInfo& info = module->gauges()[0];
    EXPECT_EQ(info.version, 0x262u);
    EXPECT_EQ(info.name, "Zarek AOA Gauge");
    EXPECT_EQ(info.header.nominal_width(), 276u);
    EXPECT_EQ(info.header.mouse_areas(), 0u);
    EXPECT_EQ(info.header.callback(), 0u);
    const bench::DescriptorView linkage{module->linkage()};
    EXPECT_EQ(linkage.module_open(), linkage.module_close());
    EXPECT_EQ(linkage.gauge(1), 0u);

    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
    ASSERT_EQ(g.elements().size(), 2u);
    const bench::ElementView dial = g.elements()[0].view();
    const bench::NeedleView pointer{g.elements()[1].view()};
    EXPECT_EQ(dial.kind(), Kind::StaticImage);
    EXPECT_EQ(dial.bitmap(), 200u);
    EXPECT_EQ(dial.draw_flags(), 0x4001u);
    EXPECT_EQ(pointer.kind(), Kind::Needle);
    EXPECT_EQ(pointer.bitmap(), 300u);
    EXPECT_EQ(pointer.x(), 138);
    EXPECT_EQ(pointer.y(), 138);
    EXPECT_EQ(pointer.offset_x(), 56);
    EXPECT_EQ(pointer.offset_y(), 10);
    EXPECT_EQ(pointer.draw_flags(), 0x4003u);
    EXPECT_EQ(pointer.variable().token(), kAoaToken);
    EXPECT_EQ(pointer.reference_x(), 181);
    EXPECT_EQ(pointer.reference_y(), 10);
    EXPECT_EQ(pointer.rotation_limit_deg(), 6);
    EXPECT_EQ(pointer.children(), 0u);
    // One shared failure list holding only its end record.
    EXPECT_EQ(dial.failures(), pointer.failures());
    EXPECT_EQ(bench::read_u32(dial.failures()), 0u);

    const struct {
        int x, y;
        double value;
    } table[] = {{133, 270, 26400}, {121, 267, 26000}, {68, 246, 24000}, {6, 138, 20000},
                 {62, 30, 16000},   {183, 15, 12000},  {264, 104, 8000}};
    ASSERT_EQ(pointer.table_count(), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(pointer.table_x(i), table[i].x) << "entry " << i + 1;
        EXPECT_EQ(pointer.table_y(i), table[i].y) << "entry " << i + 1;
        EXPECT_EQ(pointer.table_value(i), table[i].value) << "entry " << i + 1;
    }

    const bench::Picture* face = module->picture(200);
    const bench::Picture* needle_picture = module->picture(300);
    ASSERT_TRUE(face && needle_picture);
    EXPECT_EQ(face->width, 276);
    EXPECT_EQ(face->height, 276);
    EXPECT_EQ(needle_picture->width, 181);
    EXPECT_EQ(needle_picture->height, 21);
}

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
    for (const auto& c : cases) {
        bench::Gauge& g = start_at(c.raw);
        EXPECT_LT(test::off_target_deg(needle(g).needle_deg, kPivotX, kPivotY, c.x, c.y), 1e-9) << "raw " << c.raw;
        host.kill(g);
    }
}

TEST_F(AoaGauge, TwentyThousandPointsStraightLeft) {
    bench::Gauge& g = start_at(20000);
    EXPECT_NEAR(std::fabs(needle(g).needle_deg), 180.0, 1e-9);
}

TEST_F(AoaGauge, JumpTurnsOverTheTopAtMostSixDegreesAnUpdate) {
    bench::Gauge& g = start_at(8000);
    const double start_deg = needle(g).needle_deg;
    host.set(kAoaToken, 26400);
    double previous_deg = start_deg;
    int updates = 0;
    bool passed_top = false;
    while (updates < 100) {
        host.update(g);
        ++updates;
        const double now_deg = needle(g).needle_deg;
        EXPECT_LE(std::fabs(bench::fold_deg(now_deg - previous_deg)), 6.0 + 1e-9);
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
    host.clear_records();
    for (int y = 0; y < 276; y += 23)
        for (int x = 0; x < 276; x += 23)
            host.click(g, x, y);
    EXPECT_TRUE(host.key_events().empty());
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
