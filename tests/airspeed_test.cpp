// The airspeed, Mach and g meter as a host sees it: its table of cases, and its tapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tape_instrument.h"

namespace {

// Checks the Pellan airspeed module through a bench host in two ways. The table of expected
// records, drum positions, clicks and knob results goes by address to the parameterised
// TapeInstrument suite. The fixture then loads the module and starts a gauge for each of its own
// tests: one sets raw tokens, updates the gauge and reads back the tapes' positions and pixel
// offsets, the other reads the module's pictures and compares the window indices with the tape
// marks. A new token value is read only after an update.
constexpr uint32_t kLoadFactor = 0x15f, kMach = 0x40, kAirspeed = 0x3d, kMachCommand = 0x76,
                   kAirspeedCommand = 0x74;
constexpr const char* kName = "Pellan Airspeed Indicator";
// Places in the chain below, where the background is 0 and the six command drums are 1 to 6.
// Moving a chain row shifts these numbers, and both the label rows and the tape test would then
// look at another element.
constexpr int kAirspeedTape = 7, kMachTape = 8, kLoadFactorTape = 9;

using bench::AreaChild, bench::AreaEnd, bench::AreaEndParent, bench::AreaParent;
using bench::Kind;
using test::kFixed;
using test::kNone;
using test::strip;
using test::TapeInstrument;

// Shared by the background and the three tapes, while the command drums carry nullptr instead. The
// table keeps its address, so it has to live as long as the registered suite.
const test::FailureList kListB = {{{6, 1}, {3, 1}}};
// Feeds one drum case: a Mach command that is not a number must put all three of its drums at 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
const test::TapeInstrumentCase kAirspeedMeter = {
    .test_name = "Airspeed",
    .module = "pellan_airspeed",
    .header = {kName, 0x262, 161, false, kNone},
    .chain = {
        // kind              bitmap position     offset  flags   failures  drive
        {Kind::StaticImage,  100,   {0, 0},      {0, 0}, 0x1,    &kListB,  test::unmoved()},
        {Kind::MovingImage,  140,   {54, 261},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kMachCommand,     "Mach command units",        0, 100})},
        {Kind::MovingImage,  140,   {71, 261},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kMachCommand,     "Mach command tenths",       0, 100})},
        {Kind::MovingImage,  140,   {84, 261},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kMachCommand,     "Mach command hundredths",   0, 100})},
        {Kind::MovingImage,  140,   {115, 261},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kAirspeedCommand, "airspeed command hundreds", 0, 100})},
        {Kind::MovingImage,  140,   {128, 261},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kAirspeedCommand, "airspeed command tens",     0, 100})},
        {Kind::MovingImage,  140,   {141, 261},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kAirspeedCommand, "airspeed command units",    0, 100})},
        {Kind::MovingImage,  130,   {118, 3},    {0, 0}, 0x4003, &kListB,  strip(kFixed, {kAirspeed,        "airspeed tape",             40, 1000})},
        {Kind::MovingImage,  120,   {64, 3},     {0, 0}, 0x4003, &kListB,  strip(kFixed, {kMach,            "Mach tape",                 0.4, 3.2})},
        {Kind::MovingImage,  110,   {6, 3},      {0, 0}, 0x4003, &kListB,  strip(kFixed, {kLoadFactor,      "load-factor tape",          0, 18})},
    },
    .pictures = {
        // id width height
        {100, 161, 350},
        {110, 50,  940},
        {113, 50,  220},
        {120, 46,  1900},
        {123, 46,  220},
        {130, 36,  1180},
        {133, 36,  220},
        {140, 13,  231},
        {143, 13,  21},
    },
    .mouse_areas = {
        // kind         box                 cursor  help  flags       event    function
        {AreaParent,    0,   0,   0,  0,    -1,     0,    0,          0,       kNone},
        {AreaParent,    50,  286, 50, 64,   -1,     0,    0,          0,       kNone},
        {AreaChild,     0,   0,   50, 32,   1,      0,    0x20200000, 0x1017c, kNone},
        {AreaChild,     0,   32,  50, 32,   2,      0,    0x20200000, 0x1017d, kNone},
        {AreaEndParent, 0,   0,   0,  0,    -1,     0,    0,          0,       kNone},
        {AreaParent,    110, 286, 50, 64,   -1,     0,    0,          0,       kNone},
        {AreaChild,     0,   0,   50, 32,   1,      0,    0x20200000, 0x10168, kNone},
        {AreaChild,     0,   32,  50, 32,   2,      0,    0x20200000, 0x10169, kNone},
        {AreaEndParent, 0,   0,   0,  0,    -1,     0,    0,          0,       kNone},
        {AreaEndParent, 0,   0,   0,  0,    -1,     0,    0,          0,       kNone},
        {AreaEnd,       0,   0,   0,  0,    -1,     0,    0,          0,       kNone},
    },
    .counters = {{kMachCommand, {1, 2, 3}}, {kAirspeedCommand, {4, 5, 6}}},
    .drum_cases = {
        {kMachCommand,     1.25,  {10, 20, 50}},
        {kMachCommand,     0.85,  {0, 80, 50}},
        {kMachCommand,     12.5,  {20, 50, 0}},
        {kMachCommand,     -1.25, {-10, -20, -50}},
        {kMachCommand,     kNaN,  {0, 0, 0}},
        {kAirspeedCommand, 350,   {30, 50, 0}},
        {kAirspeedCommand, 1350,  {30, 50, 0}},
        {kAirspeedCommand, 11,    {0, 10, 10}},
        {kAirspeedCommand, 999,   {90, 90, 90}},
        {kAirspeedCommand, -350,  {-30, -50, 0}},
        {kAirspeedCommand, 1e300, {0, 0, 0}},
    },
    .sweeps = {
        // token           first last step divisor
        {kMachCommand,     40,   320, 1,   100},
        {kAirspeedCommand, 0,    999, 1,   1},
    },
    .knob_clicks = {
        {75, 300, 0x1017c},  {50, 286, 0x1017c},  {99, 317, 0x1017c},
        {75, 318, 0x1017d},  {99, 349, 0x1017d},  {135, 290, 0x10168},
        {110, 317, 0x10168}, {159, 330, 0x10169}, {135, 349, 0x10169},
    },
    .dead_clicks = {{49, 300}, {100, 330}, {109, 300}, {160, 300}, {75, 285}, {30, 320}, {80, 100}},
    .knob_cases = {
        // token           start x    y    clicks end   drums
        {kMachCommand,     0.85, 75,  300, 1,     0.86, {0, 80, 60}},
        {kMachCommand,     0.86, 75,  340, 2,     0.84, {0, 80, 40}},
        {kMachCommand,     3.2,  75,  300, 1,     3.2,  {30, 20, 0}},
        {kMachCommand,     0.4,  75,  340, 1,     0.4,  {0, 40, 0}},
        {kMachCommand,     0,    75,  300, 1,     0.4,  {0, 40, 0}},
        {kAirspeedCommand, 250,  135, 300, 1,     251,  {20, 50, 10}},
        {kAirspeedCommand, 251,  135, 340, 2,     249,  {20, 40, 90}},
        {kAirspeedCommand, 999,  135, 300, 1,     999,  {90, 90, 90}},
        {kAirspeedCommand, 40,   135, 340, 1,     40,   {0, 40, 0}},
        {kAirspeedCommand, 0,    135, 300, 1,     40,   {0, 40, 0}},
    },
    .labels = {
        {kLoadFactor,      617 * 3,  kLoadFactorTape},
        {kLoadFactor,      0,        kLoadFactorTape},
        {kLoadFactor,      617 * 12, kLoadFactorTape},
        {kLoadFactor,      -617 * 6, kLoadFactorTape},
        {kLoadFactor,      -617 * 2, kLoadFactorTape},
        {kMach,            20480,    kMachTape},
        {kMach,            0,        kMachTape},
        {kMach,            81920,    kMachTape},
        {kMach,            2048 * 9, kMachTape},
        {kAirspeed,        40,       kAirspeedTape},
        {kAirspeed,        260,      kAirspeedTape},
        {kAirspeed,        1000,     kAirspeedTape},
        {kMachCommand,     1.25,     3},
        {kAirspeedCommand, 350,      4},
    },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TapeInstrument, ::testing::Values(&kAirspeedMeter), test::instrument_name);

// gtest builds a new fixture object for each test, so a token set in one test cannot reach the
// gauge of the next.
class Airspeed : public ::testing::Test {
protected:
    // The load has to come first, because starting a gauge needs the module it belongs to; kName
    // picks the gauge inside that module.
    void SetUp() override {
        module = &host.load(test::module_path("pellan_airspeed"));
        gauge = &host.start(*module, kName);
    }
    // The index must be one of the chain's, as the returned pointer is dereferenced at once.
    const bench::ElementState& element(int index) { return *gauge->element(index); }
    // The tapes run vertically, so their drive sits in the second (y) slot, in the units of the
    // tape's own range.
    double position(int index) { return element(index).value[1]; }
    // How far the strip has been moved for that position, in pixels along y.
    double offset_px(int index) { return element(index).strip_offset_px[1]; }

    // Both pointers below are taken from what this host hands out, so they are of use only while
    // it exists.
    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

// Load factor is shown as 12 - raw / 617, so 617 gives 11 and the scale runs against the raw
// value; Mach is raw / 20480, and airspeed is taken as it comes. Each is then held to its tape's
// range: 8021 is 13 x 617, which gives -1 and is held at 0, and -4319 gives 19 and is held at 18.
TEST_F(Airspeed, TapesLimitAndConvert) {
    // Host travel: load factor 940 - 220 = 720 px over 0..18, Mach 1900 - 220 = 1680 over
    // 0.4..3.2, airspeed 1180 - 220 = 960 over 40..1000.
    const struct {
        // Only the element named in a row is checked after that row's token is set; the other two
        // tapes keep their earlier values.
        uint32_t token;
        double raw;
        int element;
        // The offset is the position's share of the range times the travel: Mach 1.0 lies 0.6 into
        // a range of 2.8, so 0.6 / 2.8 x 1680 = 360 px.
        double position, offset_px;
    } cases[] = {
        {kLoadFactor, 617, kLoadFactorTape, 11, 11.0 / 18 * 720},
        {kLoadFactor, 0, kLoadFactorTape, 12, 480},
        {kLoadFactor, 8021, kLoadFactorTape, 0, 0},
        {kLoadFactor, -4319, kLoadFactorTape, 18, 720},
        {kLoadFactor, -617 * 6, kLoadFactorTape, 18, 720},
        {kLoadFactor, 617 * 12, kLoadFactorTape, 0, 0},
        {kMach, 20480, kMachTape, 1.0, 0.6 / 2.8 * 1680},
        {kMach, 0, kMachTape, 0.4, 0},
        {kMach, 81920, kMachTape, 3.2, 1680},
        {kMach, 8192, kMachTape, 0.4, 0},
        {kMach, 40960, kMachTape, 2.0, 1.6 / 2.8 * 1680},
        {kAirspeed, 30, kAirspeedTape, 40, 0},
        {kAirspeed, 1200, kAirspeedTape, 1000, 960},
        {kAirspeed, 250, kAirspeedTape, 250, 210},
        {kAirspeed, std::numeric_limits<double>::infinity(), kAirspeedTape, 1000, 960},
    };
    // One gauge serves all rows, so a row also shows that a tape leaves the end stop where an
    // earlier row put it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token " << c.token << " raw " << c.raw);
        host.set(c.token, c.raw);
        host.update(*gauge);
        // The position is a plain conversion and gets a tighter tolerance than the pixel offset,
        // which is scaled once more.
        EXPECT_NEAR(position(c.element), c.position, 1e-12);
        EXPECT_NEAR(offset_px(c.element), c.offset_px, 1e-9);
        // Exact on purpose: a vertical tape has no x drive, so nothing may be added to this axis.
        EXPECT_EQ(element(c.element).strip_offset_px[0], 0.0);
    }
}

// A mark at one edge of a tape or its mask: how far in it reaches on its middle row, how many
// rows it covers at the edge, and its ink, a pixel of full colour counting as one.
struct EdgeMark {
    // The length is counted inwards from the edge and stops at half the picture's width.
    int first_row, rows, length_px;
    // Summed over the inner half and up to two rows above and below the mark, so it can include
    // pixels outside the rows counted.
    double ink;
};

// Walks down the edge column and turns each unbroken run of inked rows into one mark, from top to
// bottom. A shape that does not touch the chosen edge is not found, and a picture with a clean
// edge gives an empty list.
std::vector<EdgeMark> edge_marks(const bench::Picture& picture, bench::Rgb ground, bool right) {
    constexpr int kInk = 90; // summed channel difference from the ground that marks a pixel
    // Here x counts inwards from the chosen edge, which lets the rest of the function treat left
    // and right alike. In a picture 50 wide, x = 0 on the right reads column 49.
    auto ink = [&](int x, int y) {
        const bench::Rgb c = picture.at(right ? picture.width - 1 - x : x, y);
        return std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b);
    };
    std::vector<EdgeMark> marks;
    for (int y = 0; y < picture.height; ++y) {
        // Only the edge column decides where a mark begins.
        if (ink(0, y) < kInk)
            continue;
        EdgeMark mark{y, 0, 0, 0};
        // Moves the outer loop's own y to the first row past the mark. The outer ++y then skips
        // that row, which loses nothing: it is either ground or past the bottom.
        for (; y < picture.height && ink(0, y) >= kInk; ++y)
            ++mark.rows;
        // An even number of rows takes the upper of the two middle ones: first row 10 with 4 rows
        // gives row 11.
        const int middle = mark.first_row + (mark.rows - 1) / 2;
        // Without the cap at half the width, a line right across the picture would be counted as a
        // mark of the far edge too.
        while (mark.length_px < picture.width / 2 && ink(mark.length_px, middle) >= kInk)
            ++mark.length_px;
        // At this point y is one past the mark, so y + 2 as an open end adds two rows below,
        // matching the two above. A pixel differing by 675 (765 - 90) or more counts as 1, and a
        // fainter one by its share: 270 counts as 0.4.
        for (int row = std::max(0, mark.first_row - 2); row < std::min(picture.height, y + 2); ++row)
            for (int x = 0; x < picture.width / 2; ++x)
                mark.ink += std::min(1.0, ink(x, row) / (3 * 255.0 - kInk));
        marks.push_back(mark);
    }
    return marks;
}

// The index at each side of the g and airspeed windows, centred on the window's middle, is no
// shape of a tape mark: longer or taller than every mark by 2 pixels or more. The airspeed
// window, too narrow beside its labels for long index lines, has as much index ink as the g one.
TEST_F(Airspeed, IndicesAreNoShapeOfATapeMark) {
    // The g window has to stay first, since the airspeed rows are compared with the ink it leaves
    // behind.
    const struct {
        const char* name;
        // Picture numbers from the table above: the long strip with the marks, and the 220-row
        // mask that carries the index.
        int tape, mask;
    } windows[] = {{"g", 110, 113}, {"airspeed", 130, 133}};
    // Ink is measured as distance from the ground colour, so tape and mask each need their own.
    constexpr bench::Rgb kTapeGround = {0x22, 0x24, 0x27}, kMaskGround = {1, 1, 1};
    // Set on both passes of the g window, so the airspeed window is compared with the g index on
    // the right, which runs last.
    double g_index_ink = 0;
    for (const auto& w : windows)
        for (bool right : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (right ? ", right" : ", left"));
            const std::vector<EdgeMark> index = edge_marks(*module->picture(w.mask), kMaskGround, right);
            // Stops the test here if there is not exactly one mark, because index[0] is read from
            // now on.
            ASSERT_EQ(index.size(), 1u);
            // Rows 0 to 219 have their middle at 109.5. An index of 4 rows from 108 hits it
            // exactly; the half row of tolerance admits one with an odd number of rows, such as
            // 108 to 110, centred on 109.
            EXPECT_NEAR(index[0].first_row + (index[0].rows - 1) / 2.0, 109.5, 0.5)
                << "centred on the middle";
            const std::vector<EdgeMark> ticks = edge_marks(*module->picture(w.tape), kTapeGround, right);
            // Guards the search below, which would pass without comparing anything if no tape
            // marks were found.
            ASSERT_GT(ticks.size(), 10u);
            // A tick is alike only if the index fails to beat it by 2 pixels in both directions.
            // An index 14 long and 5 high is distinct from a tick 12 long and 9 high, since 14 is
            // not below 12 + 2.
            const auto alike = std::find_if(ticks.begin(), ticks.end(), [&](const EdgeMark& tick) {
                return index[0].length_px < tick.length_px + 2 && index[0].rows < tick.rows + 2;
            });
            // The message reads through alike, which is sound because it is built only on failure,
            // when alike points at a tick.
            EXPECT_TRUE(alike == ticks.end())
                << "index " << index[0].length_px << "x" << index[0].rows << ", like the tape mark at row "
                << alike->first_row << ", " << alike->length_px << "x" << alike->rows;
            if (w.mask == 113)
                g_index_ink = index[0].ink;
            // Both airspeed sides must reach the g ink; extra height may make up for a shorter
            // line.
            if (w.mask == 133) {
                EXPECT_GE(index[0].ink, g_index_ink);
            }
        }
}

} // namespace
