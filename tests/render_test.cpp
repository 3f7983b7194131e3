// Pixels of rendered gauges where the picture is the point, for every kind of element and the night view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "bench/draw/layout.h"
#include "bench/draw/render.h"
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

// The gauge as the host shows it, cut by the picture's left or right edge at every column: each
// pixel left shows as on the whole gauge, however the cut falls among the pixels the renderer
// draws together; within a level, as a row's first pixel sets where its fixed-point steps start.
void expect_cut_alike(const bench::Gauge& gauge, bool night) {
    const int width = gauge.drawn_width(), height = gauge.drawn_height();
    bench::Renderer renderer;
    Image whole(width, height);
    renderer.draw(whole, {0, 0, width, height}, gauge, gauge.elements(), {night});
    auto alike = [](Rgba a, Rgba b) {
        return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
    };
    for (int cut = 1; cut < width; ++cut) {
        Image left(width, height), right(width - cut, height);
        renderer.draw(left, {-cut, 0, width, height}, gauge, gauge.elements(), {night});
        renderer.draw(right, {0, 0, width, height}, gauge, gauge.elements(), {night});
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += (x >= cut && !alike(whole.at(x, y), left.at(x - cut, y))) +
                             (x < width - cut && !alike(whole.at(x, y), right.at(x, y)));
        EXPECT_EQ(differing, 0) << "pixels differ when cut at " << cut << (night ? " at night" : "");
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

TEST_F(RenderStrip, CutByThePicturesEdgeTheRestIsUnchanged) {
    for (double value : {2.0, 2.47, 3.5}) {
        SCOPED_TRACE(value);
        at(value);
        expect_cut_alike(*gauge, false);
    }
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

// The sprite's window is a disc of radius 12 about (125, 25); its picture, 40 px square, is red
// on the left half and blue on the right, centred on that point. The values move and turn the
// view over the picture, as over a card behind the glass: through the window the picture moves
// 1 pixel a unit the other way, along its own x, and turns a degree a unit counter-clockwise on
// screen. Beyond its edges the picture goes on with its edge pixels.
TEST_F(RenderPanel, SpriteIsACardBehindTheGlass) {
    const Rgba red = rgb(0xe04040), blue = rgb(0x4040e0);
    const struct {
        double move, turn_deg;
        int x, y;
        Rgba want;
    } cases[] = {
        {0, 0, 119, 25, red},      {0, 0, 131, 25, blue},   {0, 180, 119, 25, blue},
        {0, 180, 131, 25, red},    {8, 0, 121, 25, blue},   {-8, 0, 129, 25, red},
        {0, 90, 125, 30, red},     {0, 90, 125, 20, blue},  {8, 90, 125, 28, blue},
        {8, 90, 125, 35, red}, // moved along the turned picture: down
        {25, 0, 131, 25, blue},    {-25, 0, 119, 25, red},  {1e300, 0, 119, 25, blue},
        {-1e300, 0, 131, 25, red}, {25, 90, 125, 15, blue}, {-25, 90, 125, 35, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "move " << c.move << " turn " << c.turn_deg << " at " << c.x << ", " << c.y);
        host.set(602, c.move);
        host.set(603, c.turn_deg);
        const Image drawn = draw();
        EXPECT_TRUE(colour_is(drawn, c.x, c.y, c.want));
        EXPECT_TRUE(colour_is(drawn, 111, 11, face)) << "the mask's corner shows the face";
        EXPECT_TRUE(colour_is(drawn, 100, 25, face)) << "outside the window";
    }
}

TEST_F(RenderPanel, CutByThePicturesEdgeTheRestIsUnchanged) {
    host.set(601, 33);   // the needle turned
    host.set(602, 3.3);  // the card moved between pixels
    host.set(603, 17);   // and turned
    host.set(604, 2.25); // the slider between pixels
    host.update(*gauge);
    for (bool night : {false, true})
        expect_cut_alike(*gauge, night);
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
    } cases[] = {{0, 0xff2020},
                 {1, 0x20ff20},
                 {2, 0x2020ff},
                 {1.9, 0x20ff20},
                 {0.999, 0xff2020},
                 {7, 0x2020ff},
                 {-1, 0xff2020},
                 {-0.5, 0xff2020},
                 {std::numeric_limits<double>::quiet_NaN(), 0xff2020},
                 {std::numeric_limits<double>::infinity(), 0x2020ff},
                 {-std::numeric_limits<double>::infinity(), 0xff2020}};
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
        host.set(604, v);
        const Image drawn = draw();
        EXPECT_TRUE(colour_is(drawn, 15, 105, face)) << "the slider has left its place";
        EXPECT_TRUE(colour_is(drawn, 146, 106, rgb(0xff2020))) << "the rest is drawn as before";
    }
}

// Drawn again and again by one renderer, which keeps the background and the pictures standing
// still over it from frame to frame, a gauge shows what a renderer that never drew it shows.
void expect_drawn_as_afresh(bench::Renderer& renderer, const bench::Gauge& gauge,
                            const std::vector<bench::ElementState>& states, const bench::GaugeBox& box,
                            int width_px, bool night) {
    Image fresh(width_px, box.height + 6), drawn(fresh.width(), fresh.height());
    bench::Renderer{}.draw(fresh, box, gauge, states, {night});
    for (int repeat = 0; repeat < 3; ++repeat) {
        renderer.draw(drawn, box, gauge, states, {night});
        EXPECT_TRUE(std::equal(fresh.row(0), fresh.row(0) + fresh.width() * fresh.height(), drawn.row(0)))
            << "frame " << repeat;
    }
}

TEST_F(RenderPanel, PicturesStandingStillShowEachChange) {
    host.update(*gauge);
    const std::vector<bench::ElementState>& all = gauge->elements();
    const auto icon = std::find_if(all.begin(), all.end(),
                                   [](const bench::ElementState& e) { return e.kind == bench::Kind::Icon; });
    ASSERT_NE(icon, all.end());
    const struct {
        int icon_state;
        bool night;
        int x;
        bool with_icon;
    } frames[] = {{0, false, 0, true}, {1, false, 0, true}, {2, true, 0, true},
                  {2, false, 0, true}, {2, false, 7, true}, {2, false, 7, false}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "icon state " << f.icon_state << (f.night ? " night" : " day")
                                        << " at " << f.x << (f.with_icon ? "" : ", without the icon"));
        std::vector<bench::ElementState> states = {all.front()};
        if (f.with_icon) {
            states.push_back(*icon);
            states.back().icon_state = f.icon_state;
        }
        expect_drawn_as_afresh(renderer, *gauge, states,
                               {f.x, 3, gauge->drawn_width(), gauge->drawn_height()}, 220, f.night);
    }
}

// Wider than the picture, the box moves while what the picture shows of it keeps its size.
TEST(RenderAoa, BackgroundKeptMovesWithItsBox) {
    bench::Host host;
    const bench::Gauge& g = host.start(host.load(test::module_path("Zarek_AOA")), "Zarek AOA Gauge");
    bench::Renderer renderer;
    for (int x : {-3, -5, -5, -3}) {
        SCOPED_TRACE(x);
        expect_drawn_as_afresh(renderer, g, g.elements(), {x, 0, g.drawn_width(), g.drawn_height()}, 150,
                               false);
    }
}

} // namespace

namespace {

int whiteness(Rgba p) { return std::min({p.r, p.g, p.b}); }
bool sky(Rgba p) { return p.b > p.r + 40; }
bool ground(Rgba p) { return p.r > p.b + 20; }

// The row, to a fraction, where the horizon line crosses column x between two rows: the centroid
// of its white about the whitest pixel there.
double horizon_row(const Image& drawn, int x, int from_y, int to_y) {
    int whitest = from_y;
    for (int y = from_y; y <= to_y; ++y)
        if (whiteness(drawn.at(x, y)) > whiteness(drawn.at(x, whitest)))
            whitest = y;
    int floor = 255;
    for (int y = whitest - 3; y <= whitest + 3; ++y)
        floor = std::min(floor, whiteness(drawn.at(x, y)));
    double sum = 0, weight = 0;
    for (int y = whitest - 2; y <= whitest + 2; ++y) {
        const int w = whiteness(drawn.at(x, y)) - floor;
        sum += w * y;
        weight += w;
    }
    return sum / weight;
}

// "Attitude" as a pilot reads it, 1:1. Token 77 is pitch, positive nose down; token 79 bank,
// positive left wing down. The card's centre shows at (107, 96), its horizon moving 2 px a degree;
// columns 72 and 142, 35 px either side, cross the window clear of the pitch scale and the bar.
class RenderAttitude : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        gauge = &host.start(*module, "Attitude");
    }
    Image draw(double pitch_deg, double bank_deg, double adjust = 0) {
        host.set(77, pitch_deg);
        host.set(79, bank_deg);
        host.set(612, adjust);
        host.update(*gauge);
        return renderer.gauge(*gauge, {});
    }
    static constexpr int kCentreY = 96;
    static constexpr int kLeftX = 72, kRightX = 142;
    static constexpr int kReach_px = 45; // rows either side of the centre inside the window in both columns
    bench::Host host;
    bench::Renderer renderer;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

TEST_F(RenderAttitude, HorizonRisesTwoPixelsADegreeInADive) {
    const struct {
        double pitch_deg;
        double row;
    } cases[] = {{0, 96}, {10, 76}, {-10, 116}, {15, 66}, {-15, 126}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch_deg);
        const Image drawn = draw(c.pitch_deg, 0);
        for (int x : {kLeftX, kRightX}) {
            EXPECT_NEAR(horizon_row(drawn, x, kCentreY - kReach_px, kCentreY + kReach_px), c.row, 0.5)
                << "x " << x;
            EXPECT_TRUE(sky(drawn.at(x, int(c.row) - 4)));
            EXPECT_TRUE(ground(drawn.at(x, int(c.row) + 4)));
        }
    }
}

// In a left bank the world outside turns clockwise on screen: the horizon's right end goes down.
TEST_F(RenderAttitude, HorizonTiltsByTheBankAngleAgainstTheBank) {
    for (double bank_deg : {20.0, -20.0}) {
        SCOPED_TRACE(bank_deg);
        const Image drawn = draw(0, bank_deg);
        const double left = horizon_row(drawn, kLeftX, kCentreY - kReach_px, kCentreY + kReach_px);
        const double right = horizon_row(drawn, kRightX, kCentreY - kReach_px, kCentreY + kReach_px);
        const double tilt_deg = std::atan2(right - left, kRightX - kLeftX) * 180 / test::kPi;
        EXPECT_NEAR(tilt_deg, bank_deg, 2.0);
        EXPECT_NEAR((left + right) / 2, kCentreY, 0.5) << "turned about the card's centre";
    }
}

// At the pitch limit the card still fills the window: no seam along a column steeper than the
// card's own shading, and round the window's edge only its dark rim, no other colour of the face.
TEST_F(RenderAttitude, CardFillsTheWindowAtThePitchLimit) {
    const bench::Picture* card = module->picture(0x1002);
    ASSERT_NE(card, nullptr);
    auto step = [](bench::Rgb a, bench::Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    int shading = 0; // between neighbouring rows of the card, away from its horizon line
    for (int x = 0; x < card->width; ++x)
        for (int y = 1; y < card->height; ++y)
            if (std::abs(y - card->height / 2) > 3)
                shading = std::max(shading, step(card->at(x, y - 1), card->at(x, y)));
    for (double pitch_deg : {30.0, -30.0, 40.0}) {
        SCOPED_TRACE(pitch_deg);
        const Image drawn = draw(pitch_deg, 0);
        for (int x : {kLeftX, kRightX})
            for (int y = kCentreY - kReach_px; y <= kCentreY + kReach_px; ++y) {
                const Rgba p = drawn.at(x, y), above = drawn.at(x, y - 1);
                EXPECT_TRUE(pitch_deg > 0 ? ground(p) : sky(p)) << x << ", " << y;
                EXPECT_LE(difference(p, above), shading + 1) << x << ", " << y;
            }
        for (int y = kCentreY - 66; y <= kCentreY + 66; ++y)
            for (int x = 107 - 66; x <= 107 + 66; ++x) {
                const double r = std::hypot(x - 107, y - kCentreY);
                const bool bank_index = std::abs(x - 107) <= 4 && y < kCentreY - 56; // over the rim at level
                if (r > 63.5 && r < 64.5 && !bank_index) {
                    EXPECT_LT(brightness(drawn.at(x, y)), 60) << x << ", " << y;
                }
            }
    }
}

TEST_F(RenderAttitude, PitchMarksStandWhereTheHorizonStands) {
    const Image level = draw(0, 0);
    // Rows of the scale's marks, read in a column through the 15° marks and one through the 30° ones.
    constexpr int kFifteenX = 100, kThirtyX = 95;
    auto mark_row = [&](int x, int near_row) { return horizon_row(level, x, near_row - 3, near_row + 3); };
    for (double pitch_deg : {15.0, -15.0}) {
        SCOPED_TRACE(pitch_deg);
        const double horizon =
            horizon_row(draw(pitch_deg, 0), kRightX, kCentreY - kReach_px, kCentreY + kReach_px);
        EXPECT_NEAR(mark_row(kFifteenX, int(std::lround(horizon))), horizon, 0.5);
    }
    EXPECT_NEAR(mark_row(kThirtyX, 36), 36, 0.5) << "30° nose down";
    // 30° nose up would stand at row 156, below the scale's picture (rows 31 to 153): at its edge.
    EXPECT_NEAR(mark_row(kThirtyX, 152), 152.5, 0.5) << "30° nose up";
}

// Level, the bank pointer's index stands in the clear: no marking touches it.
TEST_F(RenderAttitude, NothingCrowdsTheBankPointerAtLevel) {
    const Image drawn = draw(0, 0);
    for (int y = 30; y <= 36; ++y) {
        const Rgba p = drawn.at(107, y);
        EXPECT_TRUE(p.r > 180 && p.b < 90) << "the index at row " << y;
    }
    for (int y = 28; y <= 38; ++y)
        for (int x = 101; x <= 113; ++x)
            EXPECT_LT(whiteness(drawn.at(x, y)), 200) << x << ", " << y;
}

// The knob at (180, 166) turns its index; the light on its rim stays where it is.
TEST_F(RenderAttitude, OnlyTheKnobsIndexTurns) {
    constexpr int kKnobX = 180, kKnobY = 166;
    const Image rest = draw(0, 0, 0);
    const Image turned = draw(0, 0, 100); // 90° of turn
    int index_moved = 0;
    for (int y = kKnobY - 18; y <= kKnobY + 18; ++y)
        for (int x = kKnobX - 18; x <= kKnobX + 18; ++x) {
            const double r = std::hypot(x - kKnobX, y - kKnobY);
            if (r >= 12.5)
                EXPECT_EQ(difference(rest.at(x, y), turned.at(x, y)), 0) << x << ", " << y;
            else
                index_moved += difference(rest.at(x, y), turned.at(x, y)) > 100;
        }
    EXPECT_GT(index_moved, 10);
}

constexpr double kShortPointerReach_px = 53; // the 55 px pointer's far end, 2 px from its pivot

// The two pointers of "Roll_Dive", each with the table points of its scale's ends: the scale
// runs clockwise on screen from the first to the second.
struct RollDivePointer {
    int depth;
    uint32_t token;
    double pivot_x, pivot_y;
    double first_x, first_y, last_x, last_y;
};
constexpr RollDivePointer kDivePointer = {2, 77, 115, 117, 140, 65, 141, 170};
constexpr RollDivePointer kRollPointer = {4, 79, 102, 62, 47, 44, 154, 44};

bool ink(bench::Rgb c) { return c.r + c.g + c.b > 450; }

constexpr double kMarksIn_px = 11; // the marks' inner end, short of the pointer's tip

// Whether a point lies in the sector a pointer sweeps, its scale's ends a little widened.
bool in_sweep(const RollDivePointer& p, double x, double y) {
    constexpr double kEndsBeyond_deg = 4;
    auto bearing = [&](double to_x, double to_y) {
        return std::atan2(to_y - p.pivot_y, to_x - p.pivot_x) * 180 / test::kPi;
    };
    const double first_deg = bearing(p.first_x, p.first_y);
    auto along_deg = [&](double deg) { return std::fmod(deg - first_deg + 720, 360); };
    const double sweep_deg = along_deg(bearing(p.last_x, p.last_y));
    const double at_deg = along_deg(bearing(x, y));
    return at_deg <= sweep_deg + kEndsBeyond_deg || at_deg >= 360 - kEndsBeyond_deg;
}

// Where the scales' marks and the pointers' hubs lie, about each pivot: everything else a
// pointer passes over is a numeral or a legend.
bool marks_or_hubs(double x, double y) {
    constexpr double kMarksOut_px = 3, kHub_px = 8;
    for (const RollDivePointer& p : {kDivePointer, kRollPointer}) {
        const double r = std::hypot(x - p.pivot_x, y - p.pivot_y);
        if (r < kHub_px)
            return true;
        if (in_sweep(p, x, y) && r > kShortPointerReach_px - kMarksIn_px &&
            r < kShortPointerReach_px + kMarksOut_px)
            return true;
    }
    return false;
}

class RenderRollDive : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        gauge = &host.start(*module, "Roll_Dive");
        face = module->picture(0x1300);
        ASSERT_NE(face, nullptr);
    }
    const bench::ElementState& point(const RollDivePointer& p, double value) {
        host.set(p.token, value);
        host.update(*gauge);
        return *gauge->element(p.depth);
    }
    bench::Host host;
    bench::Renderer renderer;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
    const bench::Picture* face = nullptr;
};

// Each 15° of both scales has a mark on the face where the pointer's tip stands.
TEST_F(RenderRollDive, EveryPointerTipLiesOnItsMark) {
    for (const RollDivePointer& p : {kDivePointer, kRollPointer})
        for (double v = -90; v <= 90; v += 15) {
            SCOPED_TRACE(testing::Message() << "element " << p.depth << " at " << v);
            const bench::NeedleAxis axis = bench::needle_axis(*module, point(p, v));
            ASSERT_NEAR(std::hypot(axis.tip_x - p.pivot_x, axis.tip_y - p.pivot_y), kShortPointerReach_px,
                        0.5);
            double nearest = 99;
            for (int y = int(axis.tip_y) - 2; y <= int(axis.tip_y) + 2; ++y)
                for (int x = int(axis.tip_x) - 2; x <= int(axis.tip_x) + 2; ++x)
                    if (ink(face->at(x, y)))
                        nearest = std::min(nearest, std::hypot(x - axis.tip_x, y - axis.tip_y));
            EXPECT_LE(nearest, 1.0);
        }
}

// Within a pointer's own arc, inside its marks, where the numerals that have no room on their
// lines beyond the tips stand on them.
bool within_own_arc(const RollDivePointer& p, double x, double y) {
    return in_sweep(p, x, y) &&
           std::hypot(x - p.pivot_x, y - p.pivot_y) < kShortPointerReach_px - kMarksIn_px;
}

// Swept from end to end, a pointer passes over nothing on the face but its marks and the numerals
// within its own arc: never over the other scale's, nor a legend.
TEST_F(RenderRollDive, PointersCoverOnlyTheirOwnScale) {
    for (const RollDivePointer& p : {kDivePointer, kRollPointer})
        for (double v = -90; v <= 90; v += 1) {
            const Image pointer = renderer.element_alone(*gauge, point(p, v), {});
            int covered = 0;
            for (int y = 0; y < pointer.height(); ++y)
                for (int x = 0; x < pointer.width(); ++x)
                    covered += pointer.at(x, y).a >= 128 && ink(face->at(x, y)) && !marks_or_hubs(x, y) &&
                               !within_own_arc(p, x, y);
            EXPECT_EQ(covered, 0) << "element " << p.depth << " at " << v;
        }
}

// Drawn at its nominal width of 104 px, every numeral and letter is at least 6 px tall: the
// height of a glyph is the sum over its rows of how much of its ink each row holds.
TEST_F(RenderRollDive, NumeralsAreSixPixelsTallAtTheNominalWidth) {
    constexpr int kWidth = 104;
    const double scale = kWidth / 200.0;
    bench::Gauge& small = host.start(*module, "Roll_Dive", {kWidth});
    host.update(small);
    const Image drawn = renderer.gauge(small, {small.elements()[0]}, {});
    ASSERT_EQ(drawn.width(), kWidth);
    auto contrast = [&](int x, int y) { return std::max(0, brightness(drawn.at(x, y)) - 120); };
    // Search where the markings are: the luminous copy's place on the face, (39, 8) to (181, 174).
    const int x0 = int(39 * scale), x1 = int(181 * scale) + 1, y0 = int(8 * scale), y1 = int(174 * scale) + 1;
    std::vector<int> seen(drawn.width() * drawn.height(), 0);
    int glyphs = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            auto text_ink = [&](int px, int py) {
                return px >= x0 && px <= x1 && py >= y0 && py <= y1 && contrast(px, py) > 90 &&
                       !marks_or_hubs((px + 0.5) / scale - 0.5, (py + 0.5) / scale - 0.5);
            };
            if (seen[y * kWidth + x] || !text_ink(x, y))
                continue;
            // One glyph (or letters that touch): its pixels, 8-connected.
            int left = x, right = x, top = y, bottom = y, peak = 0, pixels = 0;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[y * kWidth + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++pixels;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
                peak = std::max(peak, contrast(px, py));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (text_ink(px + dx, py + dy) && !seen[(py + dy) * kWidth + px + dx]) {
                            seen[(py + dy) * kWidth + px + dx] = 1;
                            todo.push_back({px + dx, py + dy});
                        }
            }
            double height_px = 0;
            for (int row = top - 1; row <= bottom + 1; ++row) {
                int most = 0;
                for (int col = left; col <= right; ++col)
                    most = std::max(most, contrast(col, row));
                height_px += std::min(1.0, double(most) / peak);
            }
            ++glyphs;
            EXPECT_GE(height_px, 6.0)
                << "the glyph at (" << left << ", " << top << ") of " << pixels << " pixels";
        }
    EXPECT_GE(glyphs, 12) << "the 45s and 90s of the roll scale, the 45s of the pitch scale, and legends";
}

} // namespace
