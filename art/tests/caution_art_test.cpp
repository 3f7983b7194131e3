// The HxVarn caution group's pictures: lights that cover their dark lenses, lamp sockets and labels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

// Each lamp sits in a dark socket of the face, its label beneath it.
TEST(CautionArt, AnnunciatorSocketsAndLabels) {
    const IndexedImage face = render(recipe(0x1900));
    ASSERT_EQ(face.width_px, 156);
    ASSERT_EQ(face.height_px, 300);
    const struct { int x, y; } lamps[] = {{25, 43}, {68, 117}, {99, 224}};
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(testing::Message() << "lamp at " << lamp.x << ", " << lamp.y);
        EXPECT_EQ(face.index(lamp.x + 15, lamp.y + 15), kNearBlackIndex);
        int label = 0;
        for (int y = lamp.y + 36; y < lamp.y + 50; ++y)
            for (int x = lamp.x - 20; x < lamp.x + 50 && x < face.width_px; ++x)
                label += brightness(face.at(x, y)) > 600;
        EXPECT_GT(label, 30);
    }
}

} // namespace
} // namespace art
