// The airspeed and Mach indicators as a host sees them: pointers, marker, units strip, lit rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "panel_support.h"
#include "rows.h"
#include "strip_support.h"

namespace {

using bench::Kind;
using test::kNone;

// Power and panel lights decide which twins are drawn. The other three ids feed the pointers, the
// marker and the units strip.
constexpr uint32_t kPowerToken = 364;
constexpr uint32_t kLightsToken = 10;
constexpr uint32_t kAirspeedToken = 61;
constexpr uint32_t kMachToken = 64;
constexpr uint32_t kAltitudeToken = 74;
// Values that an ordinary range check can let through: a comparison with NaN is false, so NaN
// passes both "below the minimum" and "above the maximum" unnoticed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rows are x, y and value, with a mark each 100 knots. The first and last rows, 0 and 700, are
// also the limits of the main pointer.
const test::Table kTableD = {{114, 8, 0},    {157, 25, 100}, {195, 109, 200}, {143, 181, 300},
                             {54, 182, 400}, {5, 111, 500},  {40, 27, 600},   {80, 7, 700}};
// The first step is wide, from Mach 0 to 0.5, and from there the marks are 0.1 apart up to 1.5,
// where the pointer stops.
const test::Table kTableE = {{105, 4, 0},     {127, 8, 0.5},   {163, 30, 0.6}, {189, 72, 0.7},
                             {190, 127, 0.8}, {163, 168, 0.9}, {99, 194, 1.0}, {36, 170, 1.1},
                             {10, 127, 1.2},  {10, 73, 1.3},   {35, 30, 1.4},  {72, 9, 1.5}};

// Starts both gauges on one host but does not update them, so each test begins with both twins of
// every pair still drawn.
class SpeedGroup : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        airspeed = &host.start(*module, "Airspeed");
        mach = &host.start(*module, "Mach_indicator");
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* airspeed = nullptr;
    bench::Gauge* mach = nullptr;
};

TEST_F(SpeedGroup, AirspeedRecords) {
    test::expect_header(airspeed->info(), {"Airspeed", 0x2bc, 104, true, "marker and lit rule"});
    const test::FailureList f20_0_6_1 = {{{20, 0}, {6, 1}}};
    // The x axis maps 0 to 100 onto the length of the strip. The y axis has an empty range, 0 to
    // 0, so its constant input cannot move the strip.
    const test::Drive units =
        test::strip({kAirspeedToken, "units", 0.0, 100.0}, {0, "constant 1.0", 0.0, 0.0});
    // Marker and speed pointer use the same dial table, so a marker at 520 points where a speed of
    // 520 would.
    const test::Drive marker = test::needle(0, "marker", 0, kTableD);
    const test::Drive speed = test::needle(kAirspeedToken, "speed", 0, kTableD);
    // clang-format off
    test::expect_chain(*airspeed, {
        // kind                bitmap  position    offset    flags  failures    drive
        {Kind::StaticImage,    0x1100, {0, 0},     {0, 0},   0x1,   nullptr,    test::unmoved()},
        {Kind::Icon,           0x1102, {0, 0},     {0, 0},   0x7,   nullptr,    test::icon(0, kNone, 1)},
        {Kind::MovingImage,    0x1104, {64, 61},   {0, 0},   0x3,   &f20_0_6_1, units},
        {Kind::MovingImage,    0x1107, {64, 61},   {0, 0},   0x7,   &f20_0_6_1, units},
        {Kind::Needle,         0x110a, {101, 101}, {36, 7},  0x83,  &f20_0_6_1, marker},
        {Kind::Needle,         0x110c, {101, 101}, {36, 7},  0x87,  &f20_0_6_1, marker},
        {Kind::Needle,         0x110e, {101, 101}, {36, 7},  0x83,  &f20_0_6_1, speed},
        {Kind::Needle,         0x1110, {101, 101}, {36, 7},  0x87,  &f20_0_6_1, speed},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(*airspeed, {
        // kind                 box              cursor  help    flags  event  function
        {bench::AreaParent,     0, 0, 0, 0,      -1,     0xab02, 0,     0,     kNone},
        {bench::AreaEndParent,  0, 0, 0, 0,      -1,     0,      0,     0,     kNone},
        {bench::AreaEnd,        0, 0, 0, 0,      -1,     0,      0,     0,     kNone},
    });
    // The chain names the strips 0x1104 and 0x1107. Pictures 0x1105 and 0x1108 are their masks,
    // and their size matters because it sets the window.
    test::expect_pictures(*module, {
        // id    width height
        {0x1100, 199,  199},
        {0x1102, 199,  199},
        {0x1104, 388,  27},
        {0x1105, 75,   27},
        {0x1107, 388,  27},
        {0x1108, 75,   27},
        {0x110a, 132,  15},
        {0x110c, 132,  15},
        {0x110e, 132,  15},
        {0x1110, 132,  15},
    });
    // clang-format on
    for (int strip : {2, 3}) {
        // A 388 pixel strip behind a 75 pixel window leaves 313 pixels of travel, the figure the
        // strip tests below work with.
        EXPECT_EQ(airspeed->element(strip)->window_px[0], 75) << "the window is its mask's size";
        EXPECT_EQ(airspeed->element(strip)->window_px[1], 27);
    }
}

// The needles are the same pictures as the airspeed pointer, turned about (102, 98) instead of
// (101, 101).
TEST_F(SpeedGroup, MachRecords) {
    test::expect_header(mach->info(), {"Mach_indicator", 0x2bc, 75, true, "lit rule"});
    const test::FailureList f20_0_6_1 = {{{20, 0}, {6, 1}}};
    const test::Drive pointer = test::needle(kMachToken, "mach", 0, kTableE);
    // clang-format off
    test::expect_chain(*mach, {
        // kind                bitmap  position    offset    flags  failures    drive
        {Kind::StaticImage,    0x2400, {0, 0},     {0, 0},   0x1,   nullptr,    test::unmoved()},
        {Kind::Icon,           0x2402, {0, 0},     {0, 0},   0x7,   nullptr,    test::icon(0, kNone, 1)},
        {Kind::Needle,         0x110e, {102, 98},  {36, 7},  0x83,  &f20_0_6_1, pointer},
        {Kind::Needle,         0x1110, {102, 98},  {36, 7},  0x87,  &f20_0_6_1, pointer},
    }, test::ChainEnd::EmptyList);
    // The help id, 0xab02, is the same as the airspeed indicator's.
    test::expect_mouse_areas(*mach, {
        // kind                 box              cursor  help    flags  event  function
        {bench::AreaParent,     0, 0, 0, 0,      -1,     0xab02, 0,     0,     kNone},
        {bench::AreaEndParent,  0, 0, 0, 0,      -1,     0,      0,     0,     kNone},
        {bench::AreaEnd,        0, 0, 0, 0,      -1,     0,      0,     0,     kNone},
    });
    // Only the faces are listed, as the sizes of the needle pictures are checked with the airspeed
    // gauge.
    test::expect_pictures(*module, {
        // id    width height
        {0x2400, 200,  200},
        {0x2402, 200,  200},
    });
    // clang-format on
}

// The pointer is held between 0 and 700. NaN has to end at 0 rather than reach the needle's angle,
// and infinity at 700 like any other speed that is too high.
TEST_F(SpeedGroup, MainPointerLimitsTheSpeedToTheDial) {
    const struct {
        double speed_kt, shows_kt;
    } cases[] = {{750, 700},     {700, 700},     {-5, 0},   {0, 0},
                 {345.5, 345.5}, {700.001, 700}, {kNaN, 0}, {kInf, 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "airspeed " << c.speed_kt);
        host.set(kAirspeedToken, c.speed_kt);
        host.update(*airspeed);
        for (int pointer : {6, 7})
            EXPECT_EQ(airspeed->element(pointer)->value[0], c.shows_kt);
    }
}

// The marker follows the altitude sampled at the same update, 0.04 knots a foot, from 462 to 600.
TEST_F(SpeedGroup, MarkerFollowsTheAltitudeWithinItsRange) {
    // 13000 feet gives 13000 * 0.04 = 520. The lower limit is met at 11550 feet and the upper at
    // 15000, so 11549.9 still gives 462 while 14999 gives 599.96. NaN falls back to the lower
    // limit.
    const struct {
        double altitude_ft, shows_kt;
    } cases[] = {{0, 462},       {11550, 462}, {13000, 520},    {20000, 600}, {15000, 600},
                 {11549.9, 462}, {-3000, 462}, {14999, 599.96}, {kNaN, 462}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "altitude " << c.altitude_ft);
        host.set(kAltitudeToken, c.altitude_ft);
        // A speed of 250 lies outside the marker's range, so neither pointer can pass by showing
        // the other's value.
        host.set(kAirspeedToken, 250);
        host.update(*airspeed);
        for (int marker : {4, 5})
            EXPECT_NEAR(airspeed->element(marker)->value[0], c.shows_kt, 1e-9);
        EXPECT_EQ(airspeed->element(6)->value[0], 250) << "the main pointer keeps to the speed";
    }
}

// The strip's window shows the speed's last two digits: 0 to 100 over the strip's 313 pixels of travel.
TEST_F(SpeedGroup, UnitsStripShowsTheSpeedModuloAHundred) {
    // Negative speeds count back from 100: -5 shows 95 and -0.5 shows 99.5. NaN and both
    // infinities have no last digits and show 0.
    const struct {
        double speed_kt, shows;
    } cases[] = {
        {250, 50}, {99.5, 99.5}, {100, 0}, {0, 0},        {345.5, 45.5},     {700, 0},  {300, 0},  {-5, 95},
        {-100, 0}, {-0.5, 99.5}, {50, 50}, {199.9, 99.9}, {12345.25, 45.25}, {kNaN, 0}, {kInf, 0}, {-kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "airspeed " << c.speed_kt);
        host.set(kAirspeedToken, c.speed_kt);
        host.update(*airspeed);
        for (int strip : {2, 3}) {
            const bench::ElementState& s = *airspeed->element(strip);
            EXPECT_NEAR(s.value[0], c.shows, 1e-9);
            EXPECT_EQ(s.value[1], 1.0) << "the constant y, on an axis that does not move";
            // A speed of 250 shows 50, so the strip moves 50 / 100 * 313 = 156.5 pixels.
            EXPECT_NEAR(s.strip_offset_px[0], c.shows / 100 * (388 - 75), 1e-6);
            EXPECT_EQ(s.strip_offset_px[1], 0.0);
        }
    }
}

// Far below any airspeed the strip rests at its 0 end.
TEST_F(SpeedGroup, UnitsStripBelowMinusAHundredRestsAtItsStart) {
    // These speeds start below -100, which the test above still expects to show exactly 0.
    for (double speed_kt : {-150.0, -200.0, -250.0, -1e12}) {
        SCOPED_TRACE(testing::Message() << "airspeed " << speed_kt);
        host.set(kAirspeedToken, speed_kt);
        host.update(*airspeed);
        // The value may be zero or negative here. What is fixed is the offset, which must not go
        // below 0 and pull the strip out of its window.
        EXPECT_LE(airspeed->element(2)->value[0], 0.0);
        EXPECT_EQ(airspeed->element(2)->strip_offset_px[0], 0.0);
    }
}

// Each numeral of the units strip, unlit and luminous, stands on the window's index when the strip
// shows its value, and none does half way between.
TEST_F(SpeedGroup, UnitsStripNumeralsStandOnTheWindowsIndex) {
    // Numerals stand at the tens, so 390 and -10 both rest on 90, while 345 shows 45 and falls
    // between 40 and 50.
    const struct {
        double speed_kt;
        bool numeral;
    } cases[] = {{0, true},   {10, true},  {50, true},  {90, true},   {100, true}, {250, true},
                 {390, true}, {700, true}, {-10, true}, {345, false}, {95, false}, {-5, false}};
    for (const auto& c : cases)
        for (int element : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "airspeed " << c.speed_kt << ", element " << element);
            host.set(kAirspeedToken, c.speed_kt);
            host.update(*airspeed);
            const bench::ElementState& strip = *airspeed->element(element);
            // The picture is looked up from the element itself, so the unlit and the luminous
            // strip are each checked against their own drawing.
            const bench::Picture* picture = module->picture(strip.view().bitmap());
            // Stops the test here if the picture is not found, because the next step dereferences
            // the pointer.
            ASSERT_TRUE(picture);
            EXPECT_EQ(bool(test::label_on_line(*picture, test::centre_line_px(strip, test::Along::x),
                                               test::Along::x)),
                      c.numeral);
        }
}

// The factor is 1 / 20000: a token of 10000 is Mach 0.5 and 8574 is 0.4287. From 30000 upwards the
// pointer stays at 1.5, and negative values and NaN give 0.
TEST_F(SpeedGroup, MachIsTheTokenTimesAFactorWithinTheDial) {
    const struct {
        double token, shows;
    } cases[] = {{20000, 1.0}, {40000, 1.5}, {30000, 1.5},   {30001, 1.5}, {-100, 0},
                 {0, 0},       {10000, 0.5}, {8574, 0.4287}, {kNaN, 0},    {kInf, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token 64 at " << c.token);
        host.set(kMachToken, c.token);
        host.update(*mach);
        for (int pointer : {2, 3})
            EXPECT_NEAR(mach->element(pointer)->value[0], c.shows, 1e-12);
    }
}

// The values are tokens, not readings. For the Mach gauge 10000 becomes 0.5, whose mark in the
// table is (127, 8).
TEST_F(SpeedGroup, PointersPointAtTheirDialMarks) {
    const struct {
        bench::Gauge* gauge;
        uint32_t token;
        double value;
        double pivot_x, pivot_y, x, y;
    } cases[] = {
        {airspeed, kAirspeedToken, 0, 101, 101, 114, 8},  {airspeed, kAirspeedToken, 300, 101, 101, 143, 181},
        {airspeed, kAirspeedToken, 700, 101, 101, 80, 7}, {mach, kMachToken, 10000, 102, 98, 127, 8},
        {mach, kMachToken, 20000, 102, 98, 99, 194},      {mach, kMachToken, 30000, 102, 98, 72, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge->info().name << " at " << c.value);
        host.set(c.token, c.value);
        host.update(*c.gauge);
        // Elements 4 and 5 of the airspeed gauge are the marker, so its speed pointer is 6. The
        // Mach gauge has no strip or marker, and its pointer is 2.
        const int pointer = c.gauge == airspeed ? 6 : 2;
        EXPECT_LT(test::off_target_deg(c.gauge->element(pointer)->needle_deg, c.pivot_x, c.pivot_y, c.x, c.y),
                  1e-9);
    }
}

TEST_F(SpeedGroup, LitRuleNeedsPowerAndLightsExactlyOne) {
    // In the airspeed chain the even elements from 2 on are the unlit twins and the odd ones from
    // 3 on the luminous twins; 1 is lit without a twin.
    test::expect_lit_rule(host, *airspeed, {0, 1, 3, 5, 7}, {0, 2, 4, 6});
    test::expect_lit_rule(host, *mach, {0, 1, 3}, {0, 2});
}

// Power and lights are set to 1 first, so a gauge that took one of these services for an update
// would hide its unlit twins and be noticed.
TEST_F(SpeedGroup, ServicesOtherThanUpdateChangeNothing) {
    host.set(kPowerToken, 1);
    host.set(kLightsToken, 1);
    host.set(kAltitudeToken, 13000);
    // Starting the gauges has already made service calls. They must be dropped, or the check for
    // no calls at the end would fail.
    host.clear_records();
    // The list leaves out 6, the id of the update service.
    for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 0xffffffffu}) {
        host.deliver_service(*airspeed, service);
        host.deliver_service(*mach, service);
    }
    EXPECT_EQ(test::drawn_depths(*airspeed), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(test::drawn_depths(*mach), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(host.calls().empty()) << "nothing refreshed";
}

} // namespace
