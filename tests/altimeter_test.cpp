// The multifunction altimeter as a host sees it: its table of cases, and its tapes and drums.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tape_instrument.h"

namespace {

// Checks the Pellan altimeter module through a bench host. A table of expected records, drum
// positions, clicks, knob results and labels is run by the shared TapeInstrument suite. The
// fixture's own tests then set a raw altitude, vertical speed or command, update the gauge, and
// compare each element's position and pixel offset with figures worked out from its range and
// strip length. One altitude token drives three elements at once, so these are checked together.
constexpr uint32_t kAltitude = 0x4a, kVerticalSpeed = 0x41, kSetting = 0x4c, kCommand = 0x6d;
constexpr const char* kName = "Pellan Altimeter";
// Places in the chain below, after the background at 0, the setting drums at 1 to 4 and the
// command drums at 5 to 9. They must be changed along with any change in the chain's order.
constexpr int kVerticalSpeedTape = 10, kHundredsTape = 11, kAltitudeTape = 12, kAltitudeBar = 13;
// From ten-thousands down to units, the same order as the command's entry in the counters, so the
// first entry belongs to the leading digit.
constexpr int kCommandDrums[] = {5, 6, 7, 8, 9};

using bench::AreaChild, bench::AreaEnd, bench::AreaEndParent, bench::AreaParent;
using bench::Kind;
using test::kFixed;
using test::kNone;
using test::strip;
using test::TapeInstrument;

// Used by the background and the four tape and bar elements; the drums have nullptr. The table
// points at it, so it must outlive the suite.
const test::FailureList kListA = {{{7, 1}, {3, 1}}};
// Feeds a setting case that expects all four drums at 0 when the value is not a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Used negated in the command cases, where an infinite value, like the huge 1e300, must put all
// five drums at 0.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
const test::TapeInstrumentCase kAltimeter = {
    .test_name = "Altimeter",
    .module = "pellan_altimeter",
    .header = {kName, 0x262, 210, false, kNone},
    .chain = {
        // kind              bitmap position     offset  flags   failures  drive
        {Kind::StaticImage,  100,   {0, 0},      {0, 0}, 0x1,    &kListA,  test::unmoved()},
        {Kind::MovingImage,  150,   {7, 256},    {0, 0}, 0x4003, nullptr,  strip(kFixed, {kSetting,       "setting tens",          0, 100})},
        {Kind::MovingImage,  150,   {20, 256},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kSetting,       "setting units",         0, 100})},
        {Kind::MovingImage,  150,   {37, 256},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kSetting,       "setting tenths",        0, 100})},
        {Kind::MovingImage,  150,   {50, 256},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kSetting,       "setting hundredths",    0, 100})},
        {Kind::MovingImage,  150,   {98, 256},   {0, 0}, 0x4003, nullptr,  strip(kFixed, {kCommand,       "command ten-thousands", 0, 100})},
        {Kind::MovingImage,  150,   {111, 256},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kCommand,       "command thousands",     0, 100})},
        {Kind::MovingImage,  150,   {124, 256},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kCommand,       "command hundreds",      0, 100})},
        {Kind::MovingImage,  150,   {137, 256},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kCommand,       "command tens",          0, 100})},
        {Kind::MovingImage,  150,   {150, 256},  {0, 0}, 0x4003, nullptr,  strip(kFixed, {kCommand,       "command units",         0, 100})},
        {Kind::MovingImage,  140,   {5, 35},     {0, 0}, 0x4003, &kListA,  strip(kFixed, {kVerticalSpeed, "vertical-speed tape",   0, 20000})},
        {Kind::MovingImage,  130,   {69, 3},     {0, 0}, 0x4003, &kListA,  strip(kFixed, {kAltitude,      "hundreds tape",         0, 999})},
        {Kind::MovingImage,  120,   {107, 3},    {0, 0}, 0x4003, &kListA,  strip(kFixed, {kAltitude,      "altitude tape",         0, 100000})},
        {Kind::MovingImage,  110,   {171, 3},    {0, 0}, 0x4003, &kListA,  strip(kFixed, {kAltitude,      "altitude bar",          0, 100000})},
    },
    .pictures = {
        // id width height
        {100, 210, 350},
        {110, 10,  504},
        {113, 35,  264},
        {120, 60,  4620},
        {123, 60,  220},
        {130, 32,  660},
        {133, 32,  220},
        {140, 40,  1156},
        {143, 40,  156},
        {150, 13,  231},
        {153, 13,  21},
    },
    .mouse_areas = {
        // kind         box                cursor  help    flags       event    function
        {AreaParent,    0,  0,   0,  0,    -1,     0,      0,          0,       kNone},
        {AreaParent,    0,  286, 64, 64,   -1,     0xa034, 0,          0,       kNone},
        {AreaChild,     0,  0,   64, 32,   1,      0,      0x20200000, 0x1015b, kNone},
        {AreaChild,     0,  32,  64, 32,   2,      0,      0x20200000, 0x1015c, kNone},
        {AreaEndParent, 0,  0,   0,  0,    -1,     0,      0,          0,       kNone},
        {AreaParent,    98, 286, 64, 64,   -1,     0xa034, 0,          0,       kNone},
        {AreaChild,     0,  0,   64, 32,   1,      0,      0x20200000, 0x10164, kNone},
        {AreaChild,     0,  32,  64, 32,   2,      0,      0x20200000, 0x10165, kNone},
        {AreaEndParent, 0,  0,   0,  0,    -1,     0,      0,          0,       kNone},
        {AreaEndParent, 0,  0,   0,  0,    -1,     0,      0,          0,       kNone},
        {AreaEnd,       0,  0,   0,  0,    -1,     0,      0,          0,       kNone},
    },
    .counters = {{kSetting, {1, 2, 3, 4}}, {kCommand, {5, 6, 7, 8, 9}}},
    .drum_cases = {
        {kSetting, 29.92,        {20, 90, 90, 20}},
        {kSetting, 30.01,        {30, 0, 0, 10}},
        {kSetting, 28.5,         {20, 80, 50, 0}},
        {kSetting, 129.92,       {20, 90, 90, 20}},
        {kSetting, 29.999,       {20, 90, 90, 90}},
        {kSetting, -29.92,       {-20, -90, -90, -20}},
        {kSetting, kNaN,         {0, 0, 0, 0}},
        {kCommand, 12345,        {10, 20, 30, 40, 50}},
        {kCommand, 123456,       {20, 30, 40, 50, 60}},
        {kCommand, 1200,         {0, 10, 20, 0, 0}},
        {kCommand, 99900,        {90, 90, 90, 0, 0}},
        {kCommand, -12345,       {-10, -20, -30, -40, -50}},
        {kCommand, 4294979641.0, {70, 90, 60, 40, 10}},
        {kCommand, 1e300,        {0, 0, 0, 0, 0}},
        {kCommand, -kInfinity,   {0, 0, 0, 0, 0}},
    },
    .sweeps = {
        // token   first  last    step  divisor
        {kSetting, 2800,  3100,   1,    100},
        {kCommand, 0,     99900,  100,  1},
    },
    .knob_clicks = {
        {32, 300, 0x1015b},  {0, 286, 0x1015b},  {63, 317, 0x1015b},  {32, 318, 0x1015c},  {63, 349, 0x1015c},
        {130, 290, 0x10164}, {98, 317, 0x10164}, {161, 330, 0x10165}, {130, 349, 0x10165},
    },
    .dead_clicks = {{64, 300}, {97, 330}, {162, 300}, {32, 285}, {130, 200}, {200, 340}, {5, 100}},
    .knob_cases = {
        // token   start  x    y    clicks end    drums
        {kSetting, 29.92, 32,  300, 1,     29.93, {20, 90, 90, 30}},
        {kSetting, 29.93, 32,  340, 2,     29.91, {20, 90, 90, 10}},
        {kSetting, 31.0,  32,  300, 1,     31.0,  {30, 10, 0, 0}},
        {kSetting, 28.0,  32,  340, 1,     28.0,  {20, 80, 0, 0}},
        {kSetting, 0,     32,  300, 1,     28.0,  {20, 80, 0, 0}},
        {kCommand, 9900,  130, 300, 1,     10000, {10, 0, 0, 0, 0}},
        {kCommand, 10000, 130, 330, 1,     9900,  {0, 90, 90, 0, 0}},
        {kCommand, 99900, 130, 300, 1,     99900, {90, 90, 90, 0, 0}},
        {kCommand, 0,     130, 330, 1,     0,     {0, 0, 0, 0, 0}},
    },
    .labels = {
        {kAltitude,      12000,            kAltitudeTape},
        {kAltitude,      0,                kAltitudeTape},
        {kAltitude,      100000,           kAltitudeTape},
        {kAltitude,      12300,            kHundredsTape},
        {kAltitude,      4900,             kHundredsTape},
        {kAltitude,      999.99,           kHundredsTape},
        {kAltitude,      7000,             kHundredsTape},
        {kVerticalSpeed, 0,                kVerticalSpeedTape},
        {kVerticalSpeed, 20000,            kVerticalSpeedTape},
        {kVerticalSpeed, -2000 / 0.797194, kVerticalSpeedTape},
        {kCommand,       12345,            9},
        {kCommand,       12345,            5},
        {kCommand,       0,                7},
    },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TapeInstrument, ::testing::Values(&kAltimeter), test::instrument_name);

// Each test gets a fresh object and so a freshly started altimeter, with no altitude or command
// left over from another test.
class Altimeter : public ::testing::Test {
protected:
    // Starting the gauge needs the loaded module, so the order of these two lines is fixed.
    void SetUp() override {
        module = &host.load(test::module_path("pellan_altimeter"));
        gauge = &host.start(*module, kName);
    }
    // Dereferenced straight away, so the index has to be within the chain's 0 to 13.
    const bench::ElementState& element(int index) { return *gauge->element(index); }
    // Tapes, bar and drums all move vertically, which is why the y slot is read; the result is in
    // units of the element's range, not pixels.
    double position(int index) { return element(index).value[1]; }
    // The same movement in pixels of strip, after the host has applied the range.
    double offset_px(int index) { return element(index).strip_offset_px[1]; }

    // Owns the run of the module and gauge that the two pointers below refer to.
    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

// The altitude is first held to 0 to 100000, which gives the bar directly. The tape runs the other
// way, as 100000 less that value, and the hundreds tape shows 1000 less the remainder over whole
// thousands. For 12345.5 these are 12345.5, 87654.5 and 1000 - 345.5 = 654.5.
TEST_F(Altimeter, AltitudeTapesAndBar) {
    // Host travel: bar 504 - 264 = 240 px, altitude tape 4620 - 220 = 4400, hundreds 660 - 220 = 440.
    const struct {
        // The hundreds column lies above 0 and reaches 1000: a whole thousand such as 5000 has
        // remainder 0 and gives 1000, never 0.
        double altitude_ft, bar, tape, hundreds;
    } cases[] = {
        {-50, 0, 100000, 1000},    {150000, 100000, 0, 1000},        {12345.5, 12345.5, 87654.5, 654.5},
        {5000, 5000, 95000, 1000}, {999.75, 999.75, 99000.25, 0.25}, {0, 0, 100000, 1000},
        {100000, 100000, 0, 1000}, {50500, 50500, 49500, 500},
    };
    // The rows jump between both ends and the middle on one gauge, so each result must depend on
    // the present altitude alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude_ft);
        host.set(kAltitude, c.altitude_ft);
        host.update(*gauge);
        // Compared to within a few units in the last place, since the sums here have almost no
        // rounding to allow for.
        EXPECT_DOUBLE_EQ(position(kAltitudeBar), c.bar);
        EXPECT_DOUBLE_EQ(position(kAltitudeTape), c.tape);
        EXPECT_DOUBLE_EQ(position(kHundredsTape), c.hundreds);
        // Share of the range times the travel: at 50500 ft the bar moves 0.505 x 240 = 121.2 px,
        // and the altitude tape 0.495 x 4400 = 2178 px.
        EXPECT_NEAR(offset_px(kAltitudeBar), c.bar / 100000 * 240, 1e-9);
        EXPECT_NEAR(offset_px(kAltitudeTape), c.tape / 100000 * 4400, 1e-9);
        // The hundreds tape's 1000 lies one above its range: the host holds it at the strip's end.
        EXPECT_NEAR(offset_px(kHundredsTape), std::min(c.hundreds, 999.0) / 999 * 440, 1e-9);
        // Compared exactly, as these elements have no drive on x that could bring in rounding.
        for (int i : {kAltitudeBar, kAltitudeTape, kHundredsTape})
            EXPECT_EQ(element(i).strip_offset_px[0], 0.0) << "element " << i << " does not move on x";
    }
}

// The position is 10000 - raw x 0.797194, held to 0 to 20000, so a climb moves towards 0 and a
// descent towards 20000. Raw 1000 gives 9202.806; raw 20000 would give -5943.88 and is held at 0.
TEST_F(Altimeter, VerticalSpeedTape) {
    const struct {
        // The position is on the tape's 0 to 20000 scale, with zero vertical speed in the middle
        // at 10000.
        double raw, position;
    } cases[] = {
        {20000, 0},
        {-20000, 20000},
        {0, 10000},
        {1000, 10000 - 797.194},
        {-1000, 10000 + 797.194},
        {10000 / 0.797194 + 1, 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    // The row 10000 / 0.797194 + 1 lies one raw unit past the point where the scale ends, so it
    // tests the limit closely, while infinity tests it at the extreme.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        host.set(kVerticalSpeed, c.raw);
        host.update(*gauge);
        // A small tolerance is needed here because the factor 0.797194 has no exact binary form.
        EXPECT_NEAR(position(kVerticalSpeedTape), c.position, 1e-9);
        EXPECT_NEAR(offset_px(kVerticalSpeedTape), c.position / 20000 * 1000, 1e-9)
            << "1156 - 156 px of travel";
    }
}

// A drum's position is ten times its digit, so digit 3 stands at 30 and moves 30 / 100 x 210 = 63
// px, which is 3 cells of 21.
TEST_F(Altimeter, DrumsStandOnTheirDigitsCells) {
    // The digits 1 to 5 differ from drum to drum, so two drums in the wrong order would show; drum
    // i must stand on digit i + 1.
    host.set(kCommand, 12345);
    host.update(*gauge);
    // 231 - 21 = 210 px of travel over 0 to 100: the cell of digit n starts at 21 n.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(offset_px(kCommandDrums[i]), 21.0 * (i + 1), 1e-9);
    // Follows the positive command on purpose: the drums are away from 0 now, so an offset of 0
    // afterwards shows that they really moved back.
    host.set(kCommand, -12345);
    host.update(*gauge);
    // The positions are now -10 to -50, yet the range starts at 0, so the host holds each strip at
    // its start.
    for (int i : kCommandDrums)
        EXPECT_EQ(offset_px(i), 0.0) << "negative positions lie below the drum's range";
}

} // namespace
