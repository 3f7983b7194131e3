// Needle angles from calibration tables, as the host turns the needle, and the dial kit's parts.
#include "art/dial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "art/bmp8.h"
#include "art/dial_kit.h"
#include "art/tests/needle_checks.h"

namespace art {
namespace {

namespace kit = art::kit;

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

// A table seen from (60, 60) whose points are unevenly spaced: 0 to the right, 10 a twelfth of a
// turn further, 20 straight down; its points lie 40 px out, the pointer reaches 30.
constexpr gauge::CalPoint kUneven[] = {{100, 60, 0}, {95, 80, 10}, {60, 100, 20}};
constexpr double kMajors[] = {0, 20};
constexpr kit::ScaleStyle kStyle = {
    .major = {22, 31, 2.0},
    .minor = {26, 31, 1.2},
    .ends = std::nullopt,
    .wedge = {},
    .label_radius_px = 34,
    .label_anchor = kit::Anchor::near_side,
    .label_font = {10.0},
};

double ink(const Canvas& canvas, double radius_px, double angle_deg) {
    const Point p = point_at({60, 60}, radius_px, angle_deg);
    return canvas.pixel(int(std::lround(p.x)), int(std::lround(p.y))).a / 255.0;
}

TEST(KitScale, MarksStandWhereThePointerReachesAtEachValue) {
    Canvas canvas(120, 120);
    const kit::Scale scale = {
        .pivot = {60, 60}, .table = kUneven, .minor_step = 5, .majors = kMajors, .labelled = {}};
    kit::scale(canvas, scale, kStyle, kit::kMarking);
    const double angle_10_deg = std::atan2(20, 35) * 180 / std::numbers::pi;
    const struct {
        double angle_deg;
        double radius_px;
        bool marked;
    } cases[] = {
        {0, 23, true},
        {0, 30, true},
        {90, 23, true}, // majors reach in to 22
        {angle_10_deg / 2, 28, true},
        {angle_10_deg / 2, 23, false}, // a minor mark at 5
        {angle_10_deg, 28, true},
        {(angle_10_deg + 90) / 2, 28, true}, // 10 and 15
        {angle_10_deg / 4, 28, false},
        {0, 36, false}, // between marks, and beyond the tip
        {-20, 28, false},
        {110, 28, false}, // beyond the table's ends
    };
    for (const auto& c : cases)
        EXPECT_EQ(ink(canvas, c.radius_px, c.angle_deg) > 0.5, c.marked)
            << c.angle_deg << " at " << c.radius_px;
}

// Numerals anchored by their near side stand wholly beyond the radius, clear of the pointer.
TEST(KitScale, NumeralsStandBeyondTheTip) {
    Canvas canvas(120, 120);
    const kit::Scale scale = {.pivot = {60, 60},
                              .table = kUneven,
                              .minor_step = 0,
                              .majors = {},
                              .labelled = kMajors,
                              .label = kit::signed_number};
    kit::scale(canvas, scale, kStyle, kit::kMarking);
    int inked = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (canvas.pixel(x, y).a > 0) {
                ++inked;
                EXPECT_GT(std::hypot(x - 60, y - 60), kStyle.label_radius_px - 1) << x << ", " << y;
            }
    EXPECT_GT(inked, 20);
}

TEST(KitScale, LabelTexts) {
    EXPECT_EQ(kit::signed_number(-5), "\u22125");
    EXPECT_EQ(kit::signed_number(0), "0");
    EXPECT_EQ(kit::signed_number(40), "40");
    EXPECT_EQ(kit::magnitude(-45), "45");
    EXPECT_EQ(kit::magnitude(0.5), "0.5");
}

// The night rule: white paint glows in the lit colour at its coverage; darker parts take what the
// night makes of them beside it, and so do not glow.
TEST(KitLuminous, PaintGlowsAndTheRestIsAsDarkAsTheNightMakesIt) {
    const Colour hub = Colour::rgb(0x3a3c40), red = Colour::rgb(0xd3261c);
    Canvas canvas(40, 10);
    canvas.fill_pixels(0, 0, 10, 10, kit::kMarking);
    canvas.fill_pixels(10, 0, 10, 10, kit::kMarking.with_alpha(128));
    canvas.fill_pixels(20, 0, 5, 10, hub);
    canvas.fill_pixels(25, 0, 5, 10, red);
    kit::luminous(canvas);
    auto near = [](Colour got, Colour want) {
        return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
               std::abs(got.b - want.b) <= 2 && std::abs(got.a - want.a) <= 1;
    };
    const Colour glow = kit::kLuminous;
    EXPECT_TRUE(near(canvas.pixel(5, 5), glow));
    EXPECT_TRUE(near(canvas.pixel(15, 5), glow.with_alpha(128)));
    // The bench's night keeps 0.16, 0.18 and 0.26 of red, green and blue.
    EXPECT_TRUE(near(canvas.pixel(22, 5), {9, 11, 17, 255})) << "the hub as dark as the night makes it";
    EXPECT_TRUE(near(canvas.pixel(27, 5), {34, 7, 7, 255})) << "and red paint";
    EXPECT_FALSE(kit::glows(canvas.pixel(22, 5)) || kit::glows(canvas.pixel(27, 5)));
    EXPECT_TRUE(kit::glows(canvas.pixel(5, 5)));
    EXPECT_EQ(canvas.pixel(35, 5).a, 0) << "what was clear stays clear";
}

TEST(KitNight, UnlitBrightestAndWhatGlows) {
    EXPECT_EQ(kit::unlit(Colour::rgb(0xffffff)), Colour::rgb(0x292e42));
    EXPECT_EQ(kit::unlit(Colour::rgb(0x55585c)), Colour::rgb(0x0e1018)) << "a lamp's rim";
    EXPECT_EQ(kit::brightest(Colour::rgb(0x802010)), Colour::rgb(0xff4020));
    EXPECT_EQ(kit::brightest(Colour::rgb(0x000000)), Colour::rgb(0x000000));
    const struct {
        uint32_t colour;
        bool glows;
    } cases[] = {{0x292e43, false}, {0x2a2e43, true},  {0x292f43, true}, {0x292e44, true},
                 {0x3a1210, true},  {0x0e1018, false}, {0xb8f5a0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(kit::glows(Colour::rgb(c.colour)), c.glows) << std::hex << c.colour;
    Canvas canvas(4, 4);
    canvas.fill_pixels(0, 0, 2, 4, Colour::rgb(0x55585c));
    kit::as_unlit(canvas);
    EXPECT_EQ(canvas.pixel(1, 1), Colour::rgb(0x0e1018));
    EXPECT_EQ(canvas.pixel(3, 1).a, 0);
}

// Both of the panel's pointers lie along their pivot's row to the picture's right end.
TEST(KitPointer, PanelPointersLieAlongTheirPivotRows) {
    const struct {
        const kit::PointerShape& shape;
        int width_px, height_px;
        gauge::PixelPoint pivot;
    } cases[] = {{kit::kShortPointer, 55, 7, {2, 3}}, {kit::kLongPointer, 132, 15, {36, 7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width_px);
        Canvas canvas(c.width_px, c.height_px);
        kit::pointer(canvas, kit::to_point(c.pivot), c.shape, kit::kPanelPointer);
        const IndexedImage pointer = quantise(canvas, {.background = false, .ground = kit::kDialCentre});
        expect_needle_along_row(pointer, c.pivot.x_px, c.pivot.y_px);
        EXPECT_EQ(pointer.index(c.width_px - 1, 0), kTransparentIndex);
    }
    Canvas long_pointer(132, 15);
    kit::pointer(long_pointer, {36, 7}, kit::kLongPointer, kit::kPanelPointer);
    EXPECT_GT(long_pointer.pixel(20, 7).a, 128) << "a counterweight behind the pivot";
}

// A turning knob: its picture is alike all round but for the index, its mask holds the lit rim
// over all but the cap.
TEST(KitKnob, OnlyTheIndexTurnsBeneathTheLitRim) {
    const kit::TurningKnob& knob = kit::kPanelKnob;
    constexpr Point kCentre = {20, 20};
    Canvas cap(41, 41);
    kit::knob_cap(cap, kCentre, knob);
    for (double angle_deg : {45.0, 90.0, 135.0, 180.0, -135.0, -45.0}) // all round but the index's -90
        for (double r : {4.0, 8.0}) {
            const Point a = point_at(kCentre, r, angle_deg), b = point_at(kCentre, r, 0.0);
            const Colour pa = cap.pixel(int(std::lround(a.x)), int(std::lround(a.y)));
            const Colour pb = cap.pixel(int(std::lround(b.x)), int(std::lround(b.y)));
            EXPECT_LE(std::abs(pa.r - pb.r), 3) << angle_deg << " at " << r;
        }
    EXPECT_GT(cap.pixel(20, 12).r, 200) << "the index, straight up";

    Canvas mask(41, 41);
    kit::knob_mask(mask, kCentre, knob);
    const IndexedImage m = quantise(mask, {.background = false, .ground = kNearBlack});
    EXPECT_EQ(m.index(20, 20), kNearBlackIndex);
    EXPECT_EQ(m.index(20, 12), kNearBlackIndex) << "the index shows through";
    const Rgb lit = m.at(11, 11), shaded = m.at(29, 29); // on the rim, top left and bottom right
    EXPECT_NE(m.index(11, 11), kNearBlackIndex);
    EXPECT_GT(lit.r, shaded.r + 20) << "lit from the top left";
    EXPECT_EQ(m.index(0, 0), kTransparentIndex);
}

} // namespace
} // namespace art
