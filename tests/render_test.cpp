// Pixels of rendered gauges where the picture is the point, for every kind of element and the night view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "bench/layout.h"
#include "bench/render.h"
#include "support.h"

namespace {

using bench::Image;
using bench::Rgba;

constexpr Rgba rgb(uint32_t hex) { return bench::opaque(hex); }

int difference(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int brightness(Rgba p) { return p.r + p.g + p.b; }

::testing::AssertionResult colour_is(const Image& image, int x, int y, Rgba want, int tolerance = 3) {
    const Rgba got = image.at(x, y);
    if (difference(got, want) <= tolerance && got.a == 255)
        return ::testing::AssertionSuccess();
    char text[128];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is (%d, %d, %d, %d), not (%d, %d, %d)", x, y, got.r,
                  got.g, got.b, got.a, want.r, want.g, want.b);
    return ::testing::AssertionFailure() << text;
}

// The angle-of-attack needle, from pixels: where the rendered gauge differs from its bare face.
TEST(RenderAoa, NeedleTipPixelsLieTowardTheCalibrationPointOfItsValue) {
    constexpr double kPivot = 138;
    const struct {
        double raw;
        int x, y; // the table's point for the value
    } cases[] = {{8000, 264, 104}, {12000, 183, 15},  {16000, 62, 30},  {20000, 6, 138},
                 {24000, 68, 246}, {26400, 133, 270}, {40000, 133, 270}};
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    bench::Renderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        host.set(349, c.raw);
        bench::Gauge& g = host.start(module, "Zarek AOA Gauge");
        host.update(g);
        const Image drawn = renderer.gauge(g, {});
        const Image face = renderer.native(g, {g.elements()[0]}, {});
        ASSERT_EQ(drawn.width(), 276);
        double sum_x = 0, sum_y = 0, weight = 0;
        for (int y = 0; y < 276; ++y)
            for (int x = 0; x < 276; ++x) {
                const double r = std::hypot(x - kPivot, y - kPivot);
                const int d = difference(drawn.at(x, y), face.at(x, y));
                if (r < 90 || r > 126 || d < 60)
                    continue;
                sum_x += d * (x - kPivot), sum_y += d * (y - kPivot), weight += d;
            }
        ASSERT_GT(weight, 0) << "no needle pixels near the scale";
        const double drawn_deg = std::atan2(sum_y, sum_x) * 180 / test::kPi;
        EXPECT_LT(test::off_target_deg(drawn_deg, kPivot, kPivot, c.x, c.y), 1.0);
        // The pointer is drawn bright just inside the scale, on the line toward the point.
        const double a = std::atan2(c.y - kPivot, c.x - kPivot);
        const int tx = static_cast<int>(std::lround(kPivot + 112 * std::cos(a)));
        const int ty = static_cast<int>(std::lround(kPivot + 112 * std::sin(a)));
        EXPECT_GT(brightness(drawn.at(tx, ty)), 500) << "at (" << tx << ", " << ty << ")";
        host.kill(g);
    }
}

TEST(RenderAoa, TurnedNeedleEdgesAreFiltered) {
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    host.set(349, 14000); // between two entries: an oblique angle
    bench::Gauge& g = host.start(module, "Zarek AOA Gauge");
    host.update(g);
    bench::Renderer renderer;
    const Image needle = renderer.element_alone(g, g.elements()[1], {});
    int solid = 0, partial = 0;
    for (int y = 0; y < needle.height(); ++y)
        for (int x = 0; x < needle.width(); ++x) {
            const int a = needle.at(x, y).a;
            solid += a == 255;
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(partial, 100) << "a turned needle has soft edges, not a staircase";
}

TEST(RenderAoa, DrawnAtAnotherWidth) {
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    host.set(349, 20000); // straight left
    bench::Renderer renderer;
    for (int width : {138, 552}) {
        SCOPED_TRACE(width);
        bench::Gauge& g = host.start(module, "Zarek AOA Gauge", {.width_px = width});
        host.update(g);
        const Image drawn = renderer.gauge(g, {});
        EXPECT_EQ(drawn.width(), width);
        EXPECT_EQ(drawn.height(), width);
        const double s = width / 276.0;
        // On the pointer left of the pivot, and on the dial's empty lower right.
        EXPECT_GT(brightness(drawn.at(static_cast<int>(40 * s), static_cast<int>(138 * s))), 500);
        EXPECT_LT(brightness(drawn.at(static_cast<int>(200 * s), static_cast<int>(138 * s))), 200);
        host.kill(g);
    }
}

class RenderStrip : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::fixture_path("fixture_strip"));
        gauge = &host.start(*module, "Fixture Strip");
    }
    Image at(double value) {
        host.set(600, value);
        host.update(*gauge);
        return renderer.gauge(*gauge, {});
    }
    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
    bench::Renderer renderer;
};

// The window (30x30 at (40, 30)) over a strip of ten 30-pixel cells: value k shows cell k.
TEST_F(RenderStrip, WindowShowsTheCellOfTheValue) {
    const Rgba face = rgb(0x505458);
    const struct {
        double value;
        Rgba centre;
    } cases[] = {
        {0, rgb(0xe03030)},  {1, rgb(0x30e030)}, {3, rgb(0xe0e030)},
        {8, rgb(0xf0f0f0)},  {9, face}, // the last cell is the transparent colour: the face shows through
        {-4, rgb(0xe03030)}, {25, face}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Image drawn = at(c.value);
        EXPECT_TRUE(colour_is(drawn, 55, 45, c.centre));
        EXPECT_TRUE(colour_is(drawn, 55, 32, rgb(0xc08040))) << "the mask's frame colour covers the strip";
        EXPECT_TRUE(colour_is(drawn, 55, 57, face)) << "the mask's pure black shows the face beneath";
        EXPECT_TRUE(colour_is(drawn, 35, 45, face)) << "outside the window";
    }
}

TEST_F(RenderStrip, HalfWayValueShowsTheBorderOfTwoCells) {
    const Image drawn = at(4.5);                               // the window starts 135 px down the strip
    EXPECT_TRUE(colour_is(drawn, 55, 30 + 10, rgb(0xe030e0))); // strip row 145: cell 4
    EXPECT_TRUE(colour_is(drawn, 55, 30 + 20, rgb(0x30e0e0))); // strip row 155: cell 5
}

TEST_F(RenderStrip, MouseAreasOutlinedOnRequest) {
    Image drawn = at(0);
    const Rgba inside = drawn.at(50, 40);
    bench::Renderer::outline_mouse_areas(drawn, 0, 0, *gauge);
    EXPECT_NE(drawn.at(40, 45), rgb(0xe03030)) << "the child's left edge";
    EXPECT_NE(drawn.at(55, 59), rgb(0x505458)) << "its bottom edge";
    EXPECT_EQ(drawn.at(60, 50), inside) << "inside, away from the label";
}

// The labels of the mouse overlay, as `bench render --mouse` draws them: the shipped layouts,
// and panels where labels crowd one another: the attitude indicator's knob (two halves 18
// pixels wide, with labels wider than themselves) beside the airspeed indicator's knobs, where
// a label reaching past its gauge meets the neighbour's areas, and gauges drawn so small on a
// panel of their own size that nothing fits beside its area.
TEST(RenderMouseAreas, LabelsNeverMeetAndEachIsDrawnWhole) {
    enum Room {
        kBeside,    // for every label in or next to its area
        kSomewhere, // for every label, some away from their areas
        kNone,      // for none: the picture is narrower than a label
    };
    const struct {
        const char* name;
        std::string layout; // a file of the layouts folder, or a layout's text
        Room room;
    } cases[] = {
        {"panel", "panel.layout", kBeside},
        {"hxvarn", "hxvarn.layout", kBeside},
        {"airspeed", "airspeed.layout", kBeside},
        {"altimeter", "altimeter.layout", kBeside},
        {"attitude beside a small airspeed indicator",
         "panel 300 200\ngauge HxVarn \"Attitude\" at 0 0\n"
         "gauge pellan_airspeed \"Pellan Airspeed Indicator\" at 205 6 width 80\n",
         kBeside},
        {"small attitude indicator", "panel 40 40\ngauge HxVarn \"Attitude\" at 0 0 width 40\n", kNone},
        {"small attitude indicator, room below", "panel 60 64\ngauge HxVarn \"Attitude\" at 0 0 width 40\n",
         kSomewhere},
        {"small tape instruments",
         "panel 120 72\ngauge pellan_airspeed \"Pellan Airspeed Indicator\" at 0 0 width 33\n"
         "gauge pellan_altimeter \"Pellan Altimeter\" at 33 0 width 43\n",
         kSomewhere},
    };
    constexpr Rgba kLabelInk = rgb(0xffc400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool file = c.layout.ends_with(".layout");
        const bench::Layout layout = file ? bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/" + c.layout)
                                          : bench::parse_layout(c.layout, "p.layout");
        bench::Host host;
        const bench::Panel panel = bench::open_panel(host, layout, GAUGE_MODULE_DIR);
        host.run_ticks(1);
        bench::Renderer renderer;
        const Image drawn = bench::render_panel(renderer, panel, {}, true);

        std::vector<bench::PlacedGauge> placed;
        std::vector<bench::MouseBox> areas; // the active ones, on the picture
        for (size_t i = 0; i < panel.gauges.size(); ++i) {
            const bench::LayoutGauge& at = panel.layout.gauges[i];
            placed.push_back({panel.gauges[i], at.x_px, at.y_px});
            for (bench::MouseBox box : bench::mouse_boxes(*panel.gauges[i]))
                if (box.depth > 0 && box.kind != bench::AreaParent) {
                    box.x += at.x_px;
                    box.y += at.y_px;
                    areas.push_back(box);
                }
        }
        const std::vector<bench::MouseLabel> labels =
            bench::mouse_labels(placed, drawn.width(), drawn.height());
        ASSERT_FALSE(areas.empty());
        EXPECT_EQ(labels.size(), c.room == kNone ? 0 : areas.size()) << "the areas labelled";

        for (size_t i = 0; i < labels.size(); ++i) {
            const bench::MouseLabel& a = labels[i];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= drawn.width() && a.y + a.h <= drawn.height())
                << a.text << " at (" << a.x << ", " << a.y << ") leaves the picture";
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const bench::MouseLabel& b = labels[j];
                EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y)
                    << a.text << " at (" << a.x << ", " << a.y << ") meets " << b.text << " at (" << b.x
                    << ", " << b.y << ")";
            }
            // Whole: as much ink in its box as the same text drawn alone.
            Image alone(a.w, a.h);
            alone.text(2, 1, a.text, 1, kLabelInk);
            int want = 0, got = 0;
            for (int y = 0; y < a.h; ++y)
                for (int x = 0; x < a.w; ++x) {
                    want += alone.at(x, y) == kLabelInk;
                    got += drawn.holds(a.x + x, a.y + y) && drawn.at(a.x + x, a.y + y) == kLabelInk;
                }
            EXPECT_GT(want, 0);
            EXPECT_EQ(got, want) << a.text << " at (" << a.x << ", " << a.y << ") is not drawn whole";
        }
        if (c.room != kBeside)
            continue;
        for (const bench::MouseBox& area : areas) {
            const bool labelled = std::any_of(labels.begin(), labels.end(), [&](const bench::MouseLabel& l) {
                constexpr double kNear_px = 2;
                return l.x <= area.x + area.w + kNear_px && l.x + l.w >= area.x - kNear_px &&
                       l.y <= area.y + area.h + kNear_px && l.y + l.h >= area.y - kNear_px;
            });
            EXPECT_TRUE(labelled) << "no label in or beside the area at (" << area.x << ", " << area.y << ")";
        }
    }
}

class RenderPanel : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::fixture_path("fixture_panel"));
        gauge = &host.start(*module, "Fixture Panel");
    }
    Image draw(bool night = false) {
        host.update(*gauge);
        return renderer.gauge(*gauge, {night});
    }
    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
    bench::Renderer renderer;
    const Rgba face = rgb(0x203040);
    const Rgba lit = rgb(0x40ff60);
    const Rgba unlit = rgb(0x808080);
};

// Needle pivot (40, 60): value 0 points right, 90 straight up.
TEST_F(RenderPanel, LitOrUnlitTwinShowsByDayAndTheOtherIsAbsent) {
    host.set(601, 0);
    host.set(10, 0);
    Image day = draw();
    EXPECT_TRUE(colour_is(day, 80, 60, unlit));
    host.set(10, 1);
    day = draw();
    EXPECT_TRUE(colour_is(day, 80, 60, lit));
    host.set(601, 90);
    day = draw();
    EXPECT_TRUE(colour_is(day, 40, 20, lit)) << "turned straight up";
    EXPECT_TRUE(colour_is(day, 80, 60, face));
}

TEST_F(RenderPanel, NightDimsAllButTheLuminousTwin) {
    host.set(601, 0);
    host.set(10, 1);
    const Image night = draw(true);
    EXPECT_TRUE(colour_is(night, 80, 60, lit)) << "the luminous twin at full brightness";
    const Rgba dim_face = night.at(20, 20);
    EXPECT_LT(brightness(dim_face), brightness(face) / 3) << "the face is dimmed";
    EXPECT_GT(brightness(dim_face), 0);
    host.set(10, 0);
    const Image dark = draw(true);
    const Rgba needle = dark.at(80, 60);
    EXPECT_LT(brightness(needle), brightness(unlit) / 3) << "the unlit twin, dimmed";
    EXPECT_GT(difference(needle, dim_face), 0);
    EXPECT_LT(needle.g, 100) << "no trace of the luminous twin";
}

TEST_F(RenderPanel, HiddenElementIsNotDrawn) {
    EXPECT_TRUE(colour_is(draw(), 78, 103, rgb(0xff00ff)));
    host.set(606, 1);
    EXPECT_TRUE(colour_is(draw(), 78, 103, face));
    host.set(606, 0);
    EXPECT_TRUE(colour_is(draw(), 78, 103, rgb(0xff00ff)));
}

// The sprite's window is a disc of radius 12 about (125, 25); its picture is red on the left
// half and blue on the right, centred on that point.
TEST_F(RenderPanel, SpriteMovesAndTurnsInsideItsWindow) {
    const Rgba red = rgb(0xe04040), blue = rgb(0x4040e0);
    const struct {
        double move, turn_deg;
        int x;
        Rgba want;
    } cases[] = {
        {0, 0, 119, red}, {0, 0, 131, blue},  {0, 180, 119, blue}, {0, 180, 131, red},
        {8, 0, 129, red}, {-8, 0, 121, blue}, {0, 90, 125, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move << " turn " << c.turn_deg << " x " << c.x);
        host.set(602, c.move);
        host.set(603, c.turn_deg);
        const Image drawn = draw();
        const int y = c.turn_deg == 90 ? 20 : 25; // turned a quarter clockwise, the red half lies above
        EXPECT_TRUE(colour_is(drawn, c.x, y, c.want));
        EXPECT_TRUE(colour_is(drawn, 111, 11, face)) << "the mask's corner shows the face";
        EXPECT_TRUE(colour_is(drawn, 100, 25, face)) << "outside the window";
    }
}

TEST_F(RenderPanel, SliderMovesByValueTimesScale) {
    const Rgba yellow = rgb(0xf0e040);
    host.set(604, 0);
    Image drawn = draw();
    EXPECT_TRUE(colour_is(drawn, 15, 105, yellow));
    host.set(604, 10); // 2 pixels a unit
    drawn = draw();
    EXPECT_TRUE(colour_is(drawn, 15, 105, face));
    EXPECT_TRUE(colour_is(drawn, 35, 105, yellow));
    host.set(604, 2.25); // between pixels: the edge is blended
    drawn = draw();
    const Rgba edge = drawn.at(14, 105);
    EXPECT_GT(difference(edge, face), 20);
    EXPECT_GT(difference(edge, yellow), 20);
}

TEST_F(RenderPanel, IconShowsThePictureOfItsState) {
    const struct {
        double value;
        uint32_t colour;
    } cases[] = {{0, 0xff2020}, {1, 0x20ff20}, {2, 0x2020ff}, {1.9, 0x20ff20}, {7, 0x2020ff}, {-1, 0xff2020}};
    for (const auto& c : cases) {
        host.set(605, c.value);
        EXPECT_TRUE(colour_is(draw(), 146, 106, rgb(c.colour))) << "value " << c.value;
    }
}

TEST_F(RenderPanel, ValuesFarOffTheFaceDrawNothingThere) {
    const double far_values[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    for (double v : far_values) {
        SCOPED_TRACE(v);
        host.set(602, v);
        host.set(604, v);
        const Image drawn = draw();
        EXPECT_TRUE(colour_is(drawn, 119, 25, face)) << "the sprite has left its window";
        EXPECT_TRUE(colour_is(drawn, 15, 105, face)) << "the slider has left its place";
        EXPECT_TRUE(colour_is(drawn, 146, 106, rgb(0xff2020))) << "the rest is drawn as before";
    }
}

} // namespace
