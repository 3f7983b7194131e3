// The HxVarn flight instruments' pictures: pointers on their pivot rows, strip windows, luminous copies.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "art/tests/needle_checks.h"

namespace art {
namespace {

const Recipe& recipe(unsigned id) { return find_recipe("HxVarn", id); }

// Each pointer, unlit and luminous, from its pivot (the element's offset) to its picture's end.
TEST(FlightInstrumentPointers, LieAlongTheirPivotRows) {
    const struct {
        unsigned id;
        int width, height, pivot_x, pivot_y;
    } pointers[] = {
        {0x110a, 132, 15, 36, 7},   {0x110c, 132, 15, 36, 7},   // the airspeed marker
        {0x120a, 147, 110, 54, 55}, {0x120c, 147, 110, 54, 55}, // 100,000 feet, on its disc
        {0x120e, 68, 26, 7, 13},    {0x1210, 68, 26, 7, 13},    // 10,000 feet
        {0x1212, 112, 14, 27, 7},   {0x1214, 112, 14, 27, 7},   // 1,000 feet
        {0x2304, 55, 11, 4, 5},     {0x2306, 55, 11, 4, 5},     // turn
    };
    for (const auto& p : pointers) {
        SCOPED_TRACE(testing::Message() << "picture 0x" << std::hex << p.id);
        const IndexedImage needle = render(recipe(p.id));
        ASSERT_EQ(needle.width_px, p.width);
        ASSERT_EQ(needle.height_px, p.height);
        expect_needle_along_row(needle, p.pivot_x, p.pivot_y);
    }
}

bool glows(Rgb c) { return c.g >= c.r && c.g >= c.b && c.g > 0; }

// A luminous copy holds markings in the lit colour, and what does not glow is transparent or as
// dark as the night makes it.
TEST(FlightInstrumentLuminousCopies, HoldOnlyLitMarkings) {
    for (unsigned id : {0x1102u, 0x1202u, 0x1402u, 0x1502u, 0x2302u, 0x2402u}) {
        SCOPED_TRACE(testing::Message() << "picture 0x" << std::hex << id);
        const IndexedImage lit = render(recipe(id));
        int lit_pixels = 0;
        for (int y = 0; y < lit.height_px; ++y)
            for (int x = 0; x < lit.width_px; ++x) {
                if (lit.index(x, y) == kTransparentIndex || lit.index(x, y) == kNearBlackIndex)
                    continue;
                const Rgb c = lit.at(x, y);
                if (!kit::glows({c.r, c.g, c.b, 255}))
                    continue;
                ++lit_pixels;
                EXPECT_TRUE(glows(c)) << x << ", " << y;
            }
        EXPECT_GT(lit_pixels, 200) << "markings";
    }
}

// At night the ball, dimmed with the face, shows dark on the tube that the luminous copy lights.
TEST(FlightInstrumentLuminousCopies, TheTurnCoordinatorsTubeGlowsAroundTheBall) {
    const IndexedImage lit = render(recipe(0x2302));
    const int ball_x = 72 + 22 / 2, ball_y = 112 + 27 / 2; // the ball's picture at its rest
    for (int dx : {-40, -20, 0, 20, 40}) {
        const Rgb c = lit.at(ball_x + dx, ball_y + dx / 10);
        EXPECT_TRUE(kit::glows({c.r, c.g, c.b, 255}) && glows(c)) << "the tube " << dx << " px along";
    }
}

// The units window shows the strip everywhere but at its index, a wedge at its top and bottom
// edges in the middle; the setting window shows the strip over the strip's 26 columns and the
// face beyond them, where a wedge points at the centre row.
TEST(FlightInstrumentWindows, ShowTheStripAndPointAtTheReading) {
    for (unsigned id : {0x1105u, 0x1108u}) {
        SCOPED_TRACE(testing::Message() << "picture 0x" << std::hex << id);
        const IndexedImage mask = render(recipe(id));
        ASSERT_EQ(mask.width_px, 75);
        ASSERT_EQ(mask.height_px, 27);
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 75; ++x) {
                const bool index = x >= 34 && x <= 40 && (y < 5 || y > 21);
                if (!index) {
                    EXPECT_EQ(mask.index(x, y), kNearBlackIndex) << x << ", " << y;
                }
            }
        for (int y : {0, 26})
            EXPECT_GT(mask.at(37, y).g, 150) << "the index at the window's middle column, row " << y;
    }
    for (unsigned id : {0x1205u, 0x1208u}) {
        SCOPED_TRACE(testing::Message() << "picture 0x" << std::hex << id);
        const IndexedImage mask = render(recipe(id));
        ASSERT_EQ(mask.width_px, 30);
        ASSERT_EQ(mask.height_px, 21);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ(mask.index(x, y), kNearBlackIndex) << x << ", " << y;
            const bool wedge = y >= 6 && y <= 14;
            if (!wedge) {
                for (int x = 26; x < 30; ++x)
                    EXPECT_EQ(mask.index(x, y), kTransparentIndex) << x << ", " << y;
            }
        }
        EXPECT_GT(mask.at(28, 10).g, 150) << "the wedge on the centre row";
    }
}

} // namespace
} // namespace art
