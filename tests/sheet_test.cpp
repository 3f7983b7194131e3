// The contact sheet of the angle-of-attack gauge: the drawn pointer against the table and the face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/draw/sheet.h"
#include "support.h"

namespace {

// The gauge's calibration table, and which entries the face prints a mark for.
const struct {
    int x, y;
    double value;
    bool printed; // -5, 0, 10, 20, 30 and 40; the first entry is the scale's end, with a stop
} kTable[] = {{133, 270, 26400, false}, {121, 267, 26000, true}, {68, 246, 24000, true},
              {6, 138, 20000, true},    {62, 30, 16000, true},   {183, 15, 12000, true},
              {264, 104, 8000, true}};

class AoaSheet : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("Zarek_AOA"));
        gauge = &host.start(*module, "Zarek AOA Gauge");
        host.update(*gauge);
        sheet = bench::contact_sheet(renderer, *gauge);
    }
    bench::Host host;
    bench::Renderer renderer;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
    bench::Sheet sheet;
};

TEST_F(AoaSheet, DrawnPointerPassesWithinAPixelOfEveryTablePoint) {
    ASSERT_EQ(sheet.points.size(), std::size(kTable));
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const bench::SheetPoint& p = sheet.points[i];
        SCOPED_TRACE(kTable[i].value);
        EXPECT_EQ(p.entry, static_cast<int>(i + 1));
        EXPECT_EQ(p.value, kTable[i].value);
        EXPECT_EQ(p.table_x, kTable[i].x);
        EXPECT_EQ(p.table_y, kTable[i].y);
        EXPECT_LT(p.off_axis_px, 1.0);
        // Measured again here from the angle the sheet found, so a wrong distance shows.
        const double a = p.drawn_angle_deg * test::kPi / 180;
        const double dx = kTable[i].x - 138.0, dy = kTable[i].y - 138.0;
        EXPECT_GT(dx * std::cos(a) + dy * std::sin(a), 100)
            << "the pointer points toward the point, not away";
        EXPECT_LT(std::fabs(std::cos(a) * dy - std::sin(a) * dx), 1.0);
    }
}

TEST_F(AoaSheet, FacePrintsItsMarkOnTheDrawnAxis) {
    const bench::Picture* face = module->picture(200);
    ASSERT_TRUE(face);
    auto brightness_at = [&](double angle_deg, double radius_px) {
        const double a = angle_deg * test::kPi / 180;
        const bench::Rgb c = face->at(static_cast<int>(std::lround(138 + radius_px * std::cos(a))),
                                      static_cast<int>(std::lround(138 + radius_px * std::sin(a))));
        return c.r + c.g + c.b;
    };
    for (const bench::SheetPoint& p : sheet.points) {
        SCOPED_TRACE(p.value);
        // Every entry has a tick at the scale's edge; a printed mark also reaches far in.
        EXPECT_GT(brightness_at(p.drawn_angle_deg, 117), 450);
        if (kTable[p.entry - 1].printed) {
            EXPECT_GT(brightness_at(p.drawn_angle_deg, 104), 450);
        }
        // Two degrees aside, the mark has gone.
        EXPECT_LT(brightness_at(p.drawn_angle_deg + 2.5, 104), 300);
    }
}

TEST_F(AoaSheet, FramesAtEveryEntryAndHalfWay) {
    // 7 entries and 6 midpoints, in rows of five: the sheet holds three rows of 276-pixel frames.
    EXPECT_GE(sheet.image.height(), 3 * 276);
    EXPECT_GE(sheet.image.width(), 5 * 276);
    EXPECT_NE(sheet.report.find("26400"), std::string::npos);
    EXPECT_NE(sheet.report.find("(264, 104)"), std::string::npos);
}

// Every needle of every shipped gauge: the pointer as drawn passes its table points. A build
// that ships no module, or modules without a needle, checks nothing and fails.
TEST(Sheet, EveryShippedNeedlePointsAtItsTablePoints) {
    const std::vector<std::string> modules = test::shipped_modules();
    ASSERT_FALSE(modules.empty()) << "no module in " << GAUGE_MODULE_DIR;
    size_t points = 0;
    for (const std::string& path : modules) {
        bench::Host host;
        const bench::Module& module = host.load(path);
        bench::Renderer renderer;
        for (const bench::GaugeInfo& info : module.gauges()) {
            bench::Gauge& gauge = host.start(module, info.name);
            host.update(gauge);
            for (const bench::SheetPoint& p : bench::contact_sheet(renderer, gauge).points) {
                EXPECT_LT(p.off_axis_px, 1.0) << path << " \"" << info.name << "\" element " << p.depth
                                              << " entry " << p.entry << " (" << p.value << ")";
                ++points;
            }
            host.kill(gauge);
        }
    }
    EXPECT_GT(points, 0u) << "no needle in the shipped modules";
}

TEST(Sheet, TapesGiveFramesAndNoCalibrationPoints) {
    bench::Host host;
    const bench::Module& module = host.load(test::fixture_path("fixture_strip"));
    bench::Gauge& gauge = host.start(module, "Fixture Strip");
    host.update(gauge);
    bench::Renderer renderer;
    const bench::Sheet sheet = bench::contact_sheet(renderer, gauge);
    EXPECT_TRUE(sheet.points.empty());
    ASSERT_FALSE(sheet.image.empty());
    EXPECT_GE(sheet.image.width(), 5 * 120) << "the ends and three inner values side by side";
}

} // namespace
