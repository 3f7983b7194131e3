// The tape and drum strips carry their labels where the host's mapping shows each value, and
// their masks follow the colour rule.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "airspeed/airspeed_art.h"
#include "altimeter/altimeter_art.h"
#include "art/recipe.h"

namespace art {
namespace {

// The host's MovingImage mapping: the window's top edge stands (v - min) / (max - min) of the
// travel down the strip, so the window's centre line is half the window further down. A canvas
// puts pixel centres at whole numbers, which moves that line up by half a pixel.
double mapped_y(double v, double min, double max, int strip_px, int window_px) {
    return (v - min) / (max - min) * (strip_px - window_px) + window_px / 2.0 - 0.5;
}

const StripLabel* find(const std::vector<StripLabel>& labels, const std::string& text, int nth = 0) {
    for (const StripLabel& label : labels)
        if (label.text == text && nth-- == 0)
            return &label;
    return nullptr;
}

struct Case {
    std::string text;
    int nth;         // which of the labels with that text, from the top
    double position; // what the element's callback returns when the label is read
};

void expect_labels(const std::vector<StripLabel>& labels, const std::vector<Case>& cases, double min,
                   double max, int strip_px, int window_px) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " #" + std::to_string(c.nth));
        const StripLabel* label = find(labels, c.text, c.nth);
        ASSERT_TRUE(label);
        EXPECT_NEAR(label->y_px, mapped_y(c.position, min, max, strip_px, window_px), 1e-9);
    }
}

const std::string kMinus = "\u2212";

TEST(AltimeterStrips, AltitudeTapeFromHundredThousandDownToMinusTwo) {
    // Strip 60x4620 behind a 220 high window, range 0 to 100000, position 100000 - altitude.
    const auto labels = altimeter::altitude_tape_labels();
    expect_labels(labels,
                  {{"100", 0, 0},
                   {"12", 0, 88000},
                   {"1", 0, 99000},
                   {"0", 0, 100000},
                   {kMinus + "1", 0, 101000},
                   {kMinus + "2", 0, 102000}},
                  0, 100000, 4620, 220);
    EXPECT_EQ(labels.front().text, "100");
    EXPECT_EQ(labels.back().text, kMinus + "2");
    EXPECT_EQ(labels.size(), 103u);
}

TEST(AltimeterStrips, HundredsTapeRepeatsDownwards) {
    // Strip 32x660 behind a 220 high window, range 0 to 999, position 1000 - the part below a
    // thousand: 0 stands at the top for 999.99 ft and near the bottom for an exact thousand.
    const auto labels = altimeter::hundreds_tape_labels();
    expect_labels(labels,
                  {{"200", 0, -200},
                   {"100", 0, -100},
                   {"0", 0, 0},
                   {"900", 0, 100},
                   {"300", 0, 700},
                   {"0", 1, 1000},
                   {"800", 1, 1200}},
                  0, 999, 660, 220);
    std::vector<std::string> texts;
    for (const StripLabel& label : labels)
        texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"200", "100", "0", "900", "800", "700", "600", "500", "400",
                                               "300", "200", "100", "0", "900", "800"}));
}

TEST(AltimeterStrips, VerticalSpeedTapeTenToZeroToTen) {
    // Strip 40x1156 behind a 156 high window, range 0 to 20000, position 10000 - reading.
    expect_labels(altimeter::vertical_speed_tape_labels(),
                  {{"10", 0, 0}, {"2", 0, 8000}, {"0", 0, 10000}, {"2", 1, 12000}, {"10", 1, 20000}}, 0,
                  20000, 1156, 156);
}

TEST(AltimeterStrips, AltitudeScaleMarksTheTopOfTheBar) {
    // The bar's strip (504 high, light from row 252 down) moves over 264 - 504 = 240 px for 0 to
    // 100000 ft, so the top of its light half stands 252 - 240 x altitude / 100000 into the window.
    const auto labels = altimeter::altitude_scale_labels();
    for (const auto& [text, altitude_ft] :
         {std::pair{"0", 0}, {"50", 50000}, {"100", 100000}, {"30", 30000}}) {
        const StripLabel* label = find(labels, text);
        ASSERT_TRUE(label) << text;
        EXPECT_NEAR(label->y_px, 252 - 240.0 * altitude_ft / 100000 - 0.5, 1e-9) << text;
    }
}

TEST(DrumStrips, DigitNStandsWhereTenNPutsIt) {
    // Strip 13x231 behind a 21 high window, range 0 to 100: position 10 n shows digit n.
    for (const auto& labels : {altimeter::drum_labels(), airspeed::drum_labels()}) {
        ASSERT_EQ(labels.size(), 11u);
        for (int n = 0; n <= 10; ++n) {
            EXPECT_EQ(labels[n].text, std::to_string(n % 10));
            EXPECT_NEAR(labels[n].y_px, mapped_y(10 * n, 0, 100, 231, 21), 1e-9) << n;
            EXPECT_NEAR(labels[n].y_px, 21 * n + 10, 1e-9) << "the middle row of cell " << n;
        }
    }
}

TEST(AirspeedStrips, TapesFromTheirTopValues) {
    // Load factor: 50x940, range 0 to 18, position 12 - g.
    expect_labels(airspeed::load_factor_tape_labels(),
                  {{"12", 0, 0}, {"1", 0, 11}, {"0", 0, 12}, {kMinus + "1", 0, 13}, {kMinus + "6", 0, 18}}, 0,
                  18, 940, 220);
    // Mach: 46x1900, range 0.4 to 3.2, position the Mach number.
    expect_labels(airspeed::mach_tape_labels(),
                  {{".4", 0, 0.4}, {".9", 0, 0.9}, {"1.0", 0, 1.0}, {"3.2", 0, 3.2}}, 0.4, 3.2, 1900, 220);
    // Airspeed: 36x1180, range 40 to 1000, position the airspeed.
    expect_labels(airspeed::airspeed_tape_labels(), {{"40", 0, 40}, {"260", 0, 260}, {"1000", 0, 1000}}, 40,
                  1000, 1180, 220);
}

TEST(StripMasks, ShowTheStripWhereNearBlack) {
    const struct {
        const char* module;
        unsigned id;
        int marked_rows_from, marked_rows_to; // rows that may carry other colours
    } masks[] = {
        {"pellan_altimeter", 143, 0, -1},   {"pellan_altimeter", 123, 95, 124},
        {"pellan_altimeter", 133, 95, 124}, {"pellan_airspeed", 113, 105, 114},
        {"pellan_airspeed", 123, 105, 114}, {"pellan_airspeed", 133, 105, 114},
    };
    for (const auto& m : masks) {
        SCOPED_TRACE(std::string(m.module) + " " + std::to_string(m.id));
        const IndexedImage mask = render(find_recipe(m.module, m.id));
        int marked = 0;
        for (int y = 0; y < mask.height_px; ++y)
            for (int x = 0; x < mask.width_px; ++x) {
                if (mask.at(x, y) == kNearBlackRgb)
                    continue;
                ++marked;
                EXPECT_TRUE(y >= m.marked_rows_from && y <= m.marked_rows_to) << x << "," << y;
                EXPECT_NE(mask.index(x, y), kTransparentIndex)
                    << "nothing of the face shows in a tape" << x << "," << y;
            }
        EXPECT_EQ(marked > 0, m.marked_rows_to >= 0) << "index lines where there are any";
    }
}

TEST(StripMasks, DrumMaskDotsOnlyAlongItsEdges) {
    for (const char* module : {"pellan_altimeter", "pellan_airspeed"}) {
        const IndexedImage mask =
            render(find_recipe(module, module == std::string("pellan_altimeter") ? 153 : 143));
        ASSERT_EQ(mask.width_px, 13);
        ASSERT_EQ(mask.height_px, 21);
        int dots = 0;
        for (int y = 0; y < mask.height_px; ++y)
            for (int x = 0; x < mask.width_px; ++x) {
                const bool edge = y == 0 || y == mask.height_px - 1;
                if (mask.at(x, y) != kNearBlackRgb) {
                    EXPECT_TRUE(edge) << module << " " << x << "," << y;
                    EXPECT_NE(mask.index(x, y), kTransparentIndex);
                    ++dots;
                }
            }
        EXPECT_GT(dots, 8) << module;
    }
}

TEST(StripMasks, AltitudeBarMaskShowsTheBarAndTheFaceBesideIt) {
    const IndexedImage mask = render(find_recipe("pellan_altimeter", 113));
    for (int y = 0; y < mask.height_px; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(mask.at(x, y), kNearBlackRgb) << "the 10 px strip shows at " << x << "," << y;
    int transparent = 0, marks = 0;
    for (int y = 0; y < mask.height_px; ++y)
        for (int x = 10; x < mask.width_px; ++x) {
            if (mask.index(x, y) == kTransparentIndex)
                ++transparent;
            else if (mask.at(x, y).r > 150)
                ++marks;
        }
    EXPECT_GT(transparent, 20 * mask.height_px) << "beside the strip the face shows";
    EXPECT_GT(marks, 200) << "the scale is drawn over it";
}

} // namespace
} // namespace art
