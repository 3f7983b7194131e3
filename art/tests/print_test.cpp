// What the built pictures print, read back: drum digits and face lettering against glyphs of the art's own
// font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "art/bmp8.h"
#include "art/tests/print_reading.h"

namespace art {
namespace {

using reading::angle_deg;
using reading::apart_deg;
using reading::brightness;
using reading::built;
using reading::ink_of;
using reading::kDigits;
using reading::kLettering;
using reading::Reader;
using reading::Word;
using reading::words_of;

bool has(const std::vector<std::string>& words, const std::string& text) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

struct Pivot {
    double x, y;
};

// A point of a calibration table with what the face prints there ("" for none).
struct Mark {
    int x, y;
    const char* numeral;
};

// The angle-of-attack dial: its pivot and table, the face marked -5 to 40 at the table's
// 26000 to 8000, and 26400 the scale's end.
constexpr Pivot kAoaPivot = {138, 138};
const std::vector<Mark> kAoaMarks = {{133, 270, ""}, {121, 267, "-5"}, {68, 246, "0"},  {6, 138, "10"},
                                     {62, 30, "20"}, {183, 15, "30"},  {264, 104, "40"}};
// The drift meter: table D, -35 to 35 degrees of drift.
constexpr Pivot kDriftPivot = {139, 139};
const std::vector<Mark> kDriftMarks = {
    {10, 173, ""}, {45, 45, ""}, {139, 6, "0"}, {233, 45, ""}, {268, 173, ""}};

// The HxVarn altimeter, read by its 1,000-foot pointer, table H: its pivot and the points of the
// table, with the numeral printed toward each; its last point (999) lies a hair short of 0's mark
// and has none of its own. The panel's other dials are read by their rows in faces.h.
constexpr Pivot kHxAltimeterPivot = {138, 122};
const std::vector<Mark> kHxAltimeterMarks = {{136, 29, "0"}, {221, 93, "2"}, {188, 192, "4"},
                                             {84, 192, "6"}, {52, 93, "8"},  {85, 47, "9"}};

// Refers to the table rather than copying it; the tables have static storage, so copies of a Dial
// can share them.
struct Dial {
    const char* module;
    unsigned id;
    Pivot pivot;
    const std::vector<Mark>* marks;
};

const Dial kHxVarnDials[] = {
    {"HxVarn", 0x1200, kHxAltimeterPivot, &kHxAltimeterMarks},
};

TEST(Print, HxVarnFacesPrintEachNumeralOnTheLineToItsMark) {
    Reader reader(kLettering);
    constexpr double kOnTheLine_deg = 4;
    for (const Dial& d : kHxVarnDials) {
        SCOPED_TRACE(testing::Message() << d.module << " " << d.id);
        const std::optional<IndexedImage> face = built(d.module, d.id);
        ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
        const std::vector<Word> words = words_of(*face, reader);
        for (const Mark& m : *d.marks) {
            if (!*m.numeral)
                continue;
            const double mark_deg = angle_deg(d.pivot.x, d.pivot.y, m.x, m.y);
            // A mark just left of a numeral reads as a minus sign: at 9 o'clock, its own.
            const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
                return (w.text == m.numeral || w.text == std::string("-") + m.numeral) &&
                       apart_deg(angle_deg(d.pivot.x, d.pivot.y, w.box.centre_x(), w.box.centre_y()),
                                 mark_deg) < kOnTheLine_deg;
            });
            std::string near;
            for (const Word& w : words)
                if (apart_deg(angle_deg(d.pivot.x, d.pivot.y, w.box.centre_x(), w.box.centre_y()), mark_deg) <
                    20)
                    near += " \"" + w.text + "\"";
            EXPECT_NE(at, words.end())
                << "\"" << m.numeral << "\" toward (" << m.x << ", " << m.y << "); read nearby:" << near;
        }
    }
}

TEST(Print, AoaFacePrintsEachNumeralOnTheLineToItsMark) {
    const std::optional<IndexedImage> face = built("Zarek_AOA", 200);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    constexpr double kOnTheLine_deg = 4;
    for (const Mark& m : kAoaMarks) {
        if (!*m.numeral)
            continue;
        const double mark_deg = angle_deg(kAoaPivot.x, kAoaPivot.y, m.x, m.y);
        // The -5 matches only if its bar was joined to the digit; it is then sought near 97.5
        // degrees, just left of straight down.
        const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.text == m.numeral &&
                   apart_deg(angle_deg(kAoaPivot.x, kAoaPivot.y, w.box.centre_x(), w.box.centre_y()),
                             mark_deg) < kOnTheLine_deg;
        });
        EXPECT_NE(at, words.end()) << "\"" << m.numeral << "\" toward (" << m.x << ", " << m.y << ")";
    }
}

TEST(Print, DriftFacePrintsItsScaleSidesAndLabels) {
    const std::optional<IndexedImage> face = built("Korvo_Drift", 100);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    std::vector<std::string> left, right, top;
    for (const Word& w : words) {
        // Negative is left of the pivot. A word near the middle and above the pivot goes into the
        // top list and into one of the side lists as well.
        const double x = w.box.centre_x() - kDriftPivot.x;
        if (std::fabs(x) < 10 && w.box.centre_y() < kDriftPivot.y)
            top.push_back(w.text);
        (x < 0 ? left : right).push_back(w.text);
    }
    EXPECT_TRUE(has(top, "0")) << "0 at the top";
    for (const char* side_mark : {"10", "20", "30"}) {
        EXPECT_TRUE(has(left, side_mark)) << side_mark << " on the left";
        EXPECT_TRUE(has(right, side_mark)) << side_mark << " on the right";
    }
    EXPECT_TRUE(has(left, "L")) << "L marks the left";
    EXPECT_TRUE(has(right, "R")) << "R marks the right";
    // Each letter must be missing from the other side, so a mirrored face fails too.
    EXPECT_FALSE(has(left, "R") || has(right, "L"));
    std::vector<std::string> all;
    for (const Word& w : words)
        all.push_back(w.text);
    // These labels may stand anywhere on the face; only their text is checked.
    for (const char* label : {"DRIFT", "ANGLE", "GROUND", "SPEED", "KNOTS"})
        EXPECT_TRUE(has(all, label)) << label;
}

TEST(Print, AirspeedFaceLabelsItsCounters) {
    const std::optional<IndexedImage> face = built("pellan_airspeed", 100);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    // The counters' drums stand from y 261, the Mach drums from x 54 to 97, the knots' from 115 to 154.
    std::vector<std::string> over_mach, over_knots;
    for (const Word& w : words) {
        // Keeps words whose lowest row is 241 to 260, that is within 20 rows above the drums.
        if (w.box.bottom >= 261 || w.box.bottom < 261 - 20)
            continue;
        // The column ranges reach a little past the drums on both sides, but 105 and 110 keep them
        // apart, so no word counts for both counters.
        if (w.box.centre_x() >= 40 && w.box.centre_x() <= 105)
            over_mach.push_back(w.text);
        if (w.box.centre_x() >= 110 && w.box.centre_x() <= 160)
            over_knots.push_back(w.text);
    }
    EXPECT_TRUE(has(over_mach, "CMD")) << "command";
    EXPECT_TRUE(has(over_mach, "MACH"));
    EXPECT_TRUE(has(over_knots, "KNOTS"));
}

// Red ink of the angle-of-attack face lies in one band, from the 30 mark to the 40 mark.
TEST(Print, AoaRedBandSpansThirtyToForty) {
    const std::optional<IndexedImage> face = built("Zarek_AOA", 200);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    constexpr double kAtTheMark_deg = 1.5;
    // Starting from opposite infinities, the first red pixel sets both ends.
    double from_deg = INFINITY, to_deg = -INFINITY;
    int red = 0;
    for (int y = 0; y < face->height_px; ++y)
        for (int x = 0; x < face->width_px; ++x) {
            const Rgb c = face->at(x, y);
            if (c.r < 150 || c.g > 90 || c.b > 90)
                continue;
            ++red;
            const double a_deg = angle_deg(kAoaPivot.x, kAoaPivot.y, x, y);
            // Plain minimum and maximum suffice because the expected band, from about -70 to about
            // -15 degrees, stays clear of the seam at 180.
            from_deg = std::min(from_deg, a_deg);
            to_deg = std::max(to_deg, a_deg);
        }
    ASSERT_GT(red, 100) << "a red band";
    // Screen angles: the 30 mark stands up and right of the pivot, the 40 mark further clockwise.
    EXPECT_NEAR(from_deg, angle_deg(kAoaPivot.x, kAoaPivot.y, 183, 15), kAtTheMark_deg) << "starts at 30";
    EXPECT_NEAR(to_deg, angle_deg(kAoaPivot.x, kAoaPivot.y, 264, 104), kAtTheMark_deg) << "ends at 40";
}

using reading::MarkFound;

MarkFound mark_on_ray(const IndexedImage& face, Pivot pivot, const Mark& m) {
    const double reach_px = std::hypot(m.x - pivot.x, m.y - pivot.y);
    return reading::mark_across(face, pivot.x, pivot.y, angle_deg(pivot.x, pivot.y, m.x, m.y), reach_px * 0.6,
                                reach_px + 2);
}

TEST(Print, DialMarksStandOnTheLinesToTheirTablePoints) {
    std::vector<Dial> dials = {{"Zarek_AOA", 200, kAoaPivot, &kAoaMarks},
                               {"Korvo_Drift", 100, kDriftPivot, &kDriftMarks}};
    dials.insert(dials.end(), std::begin(kHxVarnDials), std::end(kHxVarnDials));
    constexpr double kShortest_px = 5, kWithin_px = 0.2;
    for (const Dial& d : dials) {
        const std::optional<IndexedImage> face = built(d.module, d.id);
        ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
        for (const Mark& m : *d.marks) {
            // Points without a numeral are checked too, since each table point needs its mark.
            const MarkFound found = mark_on_ray(*face, d.pivot, m);
            // Five pixels are ten radii in a row. When no mark is found, both results are 0, so
            // this check reports it and the offset check passes.
            EXPECT_GE(found.length_px, kShortest_px)
                << d.module << ": a mark toward (" << m.x << ", " << m.y << ")";
            EXPECT_LT(std::fabs(found.offset_px), kWithin_px)
                << d.module << ": the mark toward (" << m.x << ", " << m.y << ")";
        }
    }
}

// Drums: 11 cells of digits 0 to 9 and 0 again, one cell a window's height.
struct DrumCase {
    const char* module;
    unsigned id;
    int cell_px;
};

TEST(Print, EveryDrumCellPrintsItsDigit) {
    const DrumCase drums[] = {
        {"Korvo_Drift", 110, 28}, {"pellan_altimeter", 150, 21}, {"pellan_airspeed", 140, 21}};
    Reader reader(kDigits);
    for (const DrumCase& d : drums) {
        SCOPED_TRACE(testing::Message() << d.module << " " << d.id);
        const std::optional<IndexedImage> strip = built(d.module, d.id);
        ASSERT_TRUE(strip) << "no picture: the build draws it with `make art`";
        // Eleven cells of 28 rows make 308, and of 21 rows 231; a strip of another height would
        // shift the cells cut out below.
        ASSERT_EQ(strip->height_px, 11 * d.cell_px);
        std::string read;
        // Each cell is passed on across its full width. A blank one adds a space, so the string
        // keeps its 11 places and shows which cell is wrong.
        for (int cell = 0; cell < 11; ++cell)
            read += reader.read(ink_of(*strip, 0, cell * d.cell_px, strip->width_px, d.cell_px));
        EXPECT_EQ(read, "01234567890");
    }
}

} // namespace
} // namespace art
