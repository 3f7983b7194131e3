// The HxVarn engine, electrical and caution pictures: dial marks, luminous copies, covers, lights, lamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/recipe.h"

namespace art {
namespace {

const Recipe& recipe(unsigned id) {
    for (const Recipe& r : registered_recipes())
        if (std::string(r.module) == "HxVarn" && r.picture.id == id)
            return r;
    throw std::runtime_error("no HxVarn picture " + std::to_string(id));
}

int brightness(Rgb c) { return c.r + c.g + c.b; }

struct Point {
    int x, y;
};

// The pixel on the line from `pivot` toward `towards`, at a distance from the pivot, in a picture
// whose top-left lies at `origin` on the face.
Point along(Point pivot, Point towards, double radius_px, Point origin = {0, 0}) {
    const double angle = std::atan2(towards.y - pivot.y, towards.x - pivot.x);
    return {static_cast<int>(std::lround(pivot.x + radius_px * std::cos(angle))) - origin.x,
            static_cast<int>(std::lround(pivot.y + radius_px * std::sin(angle))) - origin.y};
}

constexpr int kMinContrast = 200;

struct Dial {
    const char* gauge;
    unsigned face, lit;
    Point lit_at;
    Point pivot;
    std::vector<Point> marked; // table points that carry a mark
    double mark_px;            // a radius every mark crosses
};

const Dial kDials[] = {
    {"RPM outer",
     0x2800,
     0x2802,
     {0, 0},
     {100, 98},
     {{78, 8}, {191, 118}, {45, 180}, {3, 101}, {45, 20}},
     90},
    {"RPM inner",
     0x2800,
     0x2802,
     {0, 0},
     {100, 98},
     {{146, 89}, {134, 132}, {94, 149}, {56, 125}, {68, 62}},
     42},
    {"EGT", 0x2700, 0x2702, {57, 15}, {127, 98}, {{109, 178}, {84, 153}, {67, 122}, {78, 52}, {103, 24}}, 57},
    {"Fuel_Flow",
     0x2500,
     0x2502,
     {0, 0},
     {98, 100},
     {{98, 7}, {191, 87}, {131, 188}, {23, 147}, {12, 135}, {5, 104}, {7, 72}, {25, 42}, {50, 21}},
     90},
    {"Fuel_Qty",
     0x2600,
     0x2602,
     {0, 0},
     {95, 96},
     {{47, 171}, {11, 56}, {150, 21}, {162, 158}, {137, 177}},
     90},
    {"Oil_Press",
     0x2900,
     0x2902,
     {0, 0},
     {103, 98},
     {{102, 195}, {16, 150}, {18, 50}, {101, 3}, {186, 58}, {175, 160}},
     90},
    {"Oil_Temp",
     0x3000,
     0x3002,
     {0, 0},
     {103, 98},
     {{21, 158},
      {3, 109},
      {11, 57},
      {47, 18},
      {96, 2},
      {145, 13},
      {182, 47},
      {196, 99},
      {183, 149},
      {143, 186},
      {94, 194}},
     90},
    {"Voltmeter",
     0x3200,
     0x3202,
     {0, 0},
     {74, 72},
     {{10, 42}, {22, 32}, {35, 24}, {62, 15}, {94, 17}, {107, 22}, {126, 32}, {136, 44}},
     50},
    {"Ammeter",
     0x3300,
     0x3302,
     {0, 0},
     {74, 72},
     {{9, 43}, {21, 34}, {34, 26}, {46, 21}, {68, 16}, {83, 17}, {102, 22}, {119, 32}},
     50},
};

TEST(EngineDials, MarksStandWhereTheTablesPointByDayAndNight) {
    for (const Dial& d : kDials) {
        SCOPED_TRACE(d.gauge);
        const IndexedImage face = render(recipe(d.face));
        const IndexedImage lit = render(recipe(d.lit));
        const Point between = along(d.pivot, d.marked.front(), d.mark_px / 4);
        const int ground = brightness(face.at(between.x, between.y));
        for (Point p : d.marked) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            const Point on_face = along(d.pivot, p, d.mark_px);
            EXPECT_GT(brightness(face.at(on_face.x, on_face.y)) - ground, kMinContrast);
            const Point on_lit = along(d.pivot, p, d.mark_px, d.lit_at);
            const Rgb glow = lit.at(on_lit.x, on_lit.y);
            EXPECT_NE(lit.index(on_lit.x, on_lit.y), kTransparentIndex);
            EXPECT_GT(glow.g, glow.r) << "the luminous colour";
            EXPECT_GT(glow.g, glow.b) << "the luminous colour";
        }
        // Only markings glow: the copy is clear between them, so the face shows through.
        const Point middle = along(d.pivot, d.marked.front(), d.mark_px / 4, d.lit_at);
        EXPECT_EQ(lit.index(middle.x, middle.y), kTransparentIndex);
    }
}

// The cover hides the pointer's root only, and leaves the pointer's blade, the arc and the legend
// to the face and its luminous copy.
TEST(EngineDials, EgtCoverHidesThePointersRootOnly) {
    const IndexedImage cover = render(recipe(0x2704));
    ASSERT_EQ(cover.width_px, 200);
    ASSERT_EQ(cover.height_px, 200);
    const Point pivot = {127, 98};
    EXPECT_NE(cover.index(pivot.x, pivot.y), kTransparentIndex);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (std::hypot(x - pivot.x, y - pivot.y) > 12) {
                EXPECT_EQ(cover.index(x, y), kTransparentIndex) << x << ", " << y;
            }
}

// A lit light is opaque to its edges, so no part of the dark lens beneath shows; by its colour
// the pilot tells CAUTION (yellow) from WARNING (red), and it is more than twice as bright as the dark lens.
TEST(CautionArt, LitLightsCoverTheirLensesInTheirColours) {
    const IndexedImage face = render(recipe(0x3900));
    const struct {
        unsigned id;
        int width, height, at_x, at_y;
        bool yellow;
    } lights[] = {{0x3902, 104, 31, 7, 6, true}, {0x3904, 105, 31, 7, 53, false}};
    for (const auto& l : lights) {
        SCOPED_TRACE(testing::Message() << "bitmap " << l.id);
        const IndexedImage light = render(recipe(l.id));
        ASSERT_EQ(light.width_px, l.width);
        ASSERT_EQ(light.height_px, l.height);
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x)
                ASSERT_NE(light.index(x, y), kTransparentIndex) << x << ", " << y;
        const Rgb glass = light.at(4, l.height / 2);
        EXPECT_GT(glass.r, 200);
        EXPECT_EQ(glass.g > 150, l.yellow);
        EXPECT_LT(glass.b, 80);
        const Rgb dark = face.at(l.at_x + 4, l.at_y + l.height / 2);
        EXPECT_GT(brightness(glass), 2 * brightness(dark)) << "the light is off on the face";
    }
}

// Each lamp sits in a socket of the face with its dark red glass, which the lamp's picture for
// off leaves to show, its label beneath it.
TEST(CautionArt, AnnunciatorSocketsAndLabels) {
    const IndexedImage face = render(recipe(0x1900));
    ASSERT_EQ(face.width_px, 156);
    ASSERT_EQ(face.height_px, 300);
    const struct { int x, y; } lamps[] = {{25, 43}, {68, 117}, {99, 224}};
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(testing::Message() << "lamp at " << lamp.x << ", " << lamp.y);
        const Rgb glass = face.at(lamp.x + 15, lamp.y + 15);
        EXPECT_LT(brightness(glass), 3 * 80) << "dark";
        EXPECT_GT(glass.r, 2 * std::max(glass.g, glass.b)) << "red";
        int label = 0;
        for (int y = lamp.y + 36; y < lamp.y + 50; ++y)
            for (int x = lamp.x - 20; x < lamp.x + 50 && x < face.width_px; ++x)
                label += brightness(face.at(x, y)) > 600;
        EXPECT_GT(label, 30);
    }
}

} // namespace
} // namespace art
