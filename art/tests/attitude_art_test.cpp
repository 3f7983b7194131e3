// The HxVarn attitude group's pictures: scales marked where the tables point, masks, luminous copies.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "art/recipe.h"

namespace art {
namespace {

// Renders the HxVarn pictures by id and probes single pixels of them. The scale tests take a pivot
// and a table point, let along() step a fixed radius in that direction, and compare the pixel's
// summed channels with a sample of bare ground. Cut-out pictures are probed with the same pivots
// and tables by passing their place on the face as the origin, so face, mask and luminous copy are
// tested at matching spots.
const Recipe& recipe(unsigned id) { return find_recipe("HxVarn", id); }

int brightness(Rgb c) { return c.r + c.g + c.b; }

struct Point {
    int x, y;
};

// The picture's pixel on the line from `pivot` toward `towards`, at a distance from the pivot.
Rgb along(const IndexedImage& picture, Point pivot, Point towards, double radius_px, Point origin = {0, 0}) {
    // Only the direction of the target counts, not its distance. Both atan2 and sin work with y
    // growing downward, so no sign has to be turned: from (107, 95) toward (107, 24) at radius 71
    // the pixel is (107, 24).
    const double angle = std::atan2(towards.y - pivot.y, towards.x - pivot.x);
    // The origin comes off after rounding, so a cut-out is read at the very pixel the face would
    // be: with origin (27, 16), face pixel (107, 24) is read at (80, 8).
    return picture.at(static_cast<int>(std::lround(pivot.x + radius_px * std::cos(angle))) - origin.x,
                      static_cast<int>(std::lround(pivot.y + radius_px * std::sin(angle))) - origin.y);
}

constexpr Point kBankPivot = {107, 95};
constexpr Point kTableA[] = {{61, 40}, {83, 28}, {107, 24}, {132, 29}, {152, 41}};
constexpr Point kRollPivot = {102, 62};
constexpr Point kTableC[] = {{47, 44}, {74, 26}, {102, 14}, {128, 26}, {154, 44}};
constexpr Point kDivePivot = {115, 117};
constexpr Point kTableB[] = {{140, 65}, {159, 92}, {164, 118}, {159, 144}, {141, 170}};
// A difference between sums of three channels, so out of 765.
constexpr int kMinContrast = 200;

TEST(AttitudeFace, BankScaleMarksStandWhereTableAPoints) {
    const IndexedImage face = render(recipe(0x1000));
    ASSERT_EQ(face.width_px, 210);
    ASSERT_EQ(face.height_px, 192);
    // This ray runs some 8 degrees beyond the first mark of table A and ends at (53, 47), clear of
    // the marks.
    const int ground = brightness(along(face, kBankPivot, {0, 0}, 72));
    for (Point p : kTableA) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_GT(brightness(along(face, kBankPivot, p, 71)) - ground, kMinContrast);
    }
}

TEST(AttitudeMasks, TheCardLeavesTheBankScaleAndCornersToTheFace) {
    const IndexedImage mask = render(recipe(0x1003));
    ASSERT_EQ(mask.width_px, 160);
    ASSERT_EQ(mask.height_px, 160);
    EXPECT_EQ(mask.index(80, 80), kNearBlackIndex);
    for (Point corner : {Point{0, 0}, Point{159, 0}, Point{0, 159}, Point{159, 159}})
        EXPECT_EQ(mask.index(corner.x, corner.y), kTransparentIndex);
    // The window lies at (27, 16). Beyond it the mask covers the face only with the bank scale,
    // mark for mark over the face's own, so that it glows with the card at night.
    const IndexedImage face = render(recipe(0x1000));
    for (Point p : kTableA)
        for (double r = 66; r <= 76; r += 1)
            EXPECT_NE(along(mask, kBankPivot, p, r, {27, 16}), kNearBlackRgb)
                << p.x << ", " << p.y << " at " << r;
    int marks = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t i = mask.index(x, y);
            if (i == kNearBlackIndex || i == kTransparentIndex)
                continue;
            ++marks;
            const Rgb c = mask.at(x, y), under = face.at(x + 27, y + 16);
            EXPECT_LE(std::abs(brightness(c) - brightness(under)), 30)
                << "the face's own mark at " << x << ", " << y;
        }
    EXPECT_GT(marks, 100) << "the bank scale";

    const IndexedImage knob_mask = render(recipe(0x100c));
    ASSERT_EQ(knob_mask.width_px, 39);
    ASSERT_EQ(knob_mask.height_px, 35);
    EXPECT_EQ(knob_mask.index(19, 17), kNearBlackIndex) << "the knob's centre, (180, 166) on the face";
    EXPECT_EQ(knob_mask.index(0, 0), kTransparentIndex);
    const IndexedImage knob = render(recipe(0x100b));
    EXPECT_NE(knob.index(19, 17), kTransparentIndex);
}

// The shared short pointer reaches 53 px from its pivot (55 px long, pivot 2 px in): the marks
// stand there on the ray to each table point, on the face and in its luminous copy.
TEST(RollDiveScales, MarkedWhereThePointerReachesTowardTablesBAndC) {
    const IndexedImage face = render(recipe(0x1300));
    const IndexedImage lit = render(recipe(0x1302));
    ASSERT_EQ(lit.width_px, 143);
    ASSERT_EQ(lit.height_px, 167);
    constexpr Point kLitAt = {39, 8};
    // One pixel short of the tip. From (102, 62) toward (102, 14) this samples (102, 10) on the
    // face and (63, 2) in the luminous copy.
    constexpr double kInsideTheTip_px = 52;
    const int ground = brightness(face.at(60, 160));
    auto check = [&](Point pivot, const Point(&table)[5]) {
        for (Point p : table) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            EXPECT_GT(brightness(along(face, pivot, p, kInsideTheTip_px)) - ground, kMinContrast);
            EXPECT_NE(along(lit, pivot, p, kInsideTheTip_px, kLitAt), kTransparentRgb);
        }
    };
    check(kRollPivot, kTableC);
    check(kDivePivot, kTableB);
    EXPECT_EQ(lit.at(kDivePivot.x - kLitAt.x, kDivePivot.y - kLitAt.y), kTransparentRgb) << "a clear ground";
}

// Every white marking of the face lies within the luminous copy's picture, which lights it.
TEST(RollDiveScales, TheLuminousCopyHoldsEveryMarking) {
    const IndexedImage face = render(recipe(0x1300));
    const IndexedImage lit = render(recipe(0x1302));
    constexpr Point kLitAt = {39, 8};
    int markings = 0;
    for (int y = 0; y < face.height_px; ++y)
        for (int x = 0; x < face.width_px; ++x) {
            const Rgb c = face.at(x, y);
            // A marking needs all three channels at 150 or more, so strongly coloured paint is not
            // counted.
            if (c.r < 150 || c.g < 150 || c.b < 150)
                continue;
            ++markings;
            const int lx = x - kLitAt.x, ly = y - kLitAt.y;
            // ASSERT ends the test here, before index() is asked for a pixel outside the copy.
            ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < lit.width_px && ly < lit.height_px) << x << ", " << y;
            EXPECT_NE(lit.index(lx, ly), kTransparentIndex) << x << ", " << y;
        }
    // Without this a face with no white paint at all would pass the loop.
    EXPECT_GT(markings, 1000);
}

TEST(Pointers, PointRightFromTheirPivots) {
    for (unsigned id : {0x1304u, 0x1306u}) {
        const IndexedImage pointer = render(recipe(id));
        ASSERT_EQ(pointer.width_px, 55);
        ASSERT_EQ(pointer.height_px, 7);
        // Row 3 is the middle of the seven; the columns run from the pivot at 2 to the last one,
        // 54.
        for (int x = 2; x <= 54; ++x)
            EXPECT_NE(pointer.index(x, 3), kTransparentIndex) << "pointer " << id << " x " << x;
        EXPECT_EQ(pointer.index(54, 0), kTransparentIndex);
    }
    EXPECT_NE(brightness(render(recipe(0x1306)).at(40, 3)), brightness(render(recipe(0x1304)).at(40, 3)))
        << "the luminous pointer has its own colour";
    const IndexedImage bank = render(recipe(0x1007));
    ASSERT_EQ(bank.width_px, 69);
    EXPECT_NE(bank.index(66, 2), kTransparentIndex) << "the index at the pointer's far end, on row 2";
}

} // namespace
} // namespace art
