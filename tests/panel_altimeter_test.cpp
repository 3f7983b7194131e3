// The HxVarn panel's three-pointer altimeter as a host sees it: pointers, setting strip, knob, lit rule.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "panel_support.h"
#include "rows.h"
#include "strip_support.h"

namespace {

using bench::Kind;
using test::kNone;

// Starts the altimeter from the built module in a new Host for each test, feeds it token values
// and clicks, and reads back its elements. Tests of moving parts follow one order: set a token or
// click, call host.update, then read the value, angle, strip offset or icon state. Altitude goes
// to three pointers, each by its own remainder and table; the setting moves a strip behind a
// window; clicks send key events and step the knob picture. Records pins the element chain, whose
// indices the other tests use.
constexpr uint32_t kPowerToken = 364;
constexpr uint32_t kAltitudeToken = 74;
constexpr uint32_t kSettingToken = 76;
constexpr uint32_t kForwardEvent = 0x1015b;
constexpr uint32_t kBackEvent = 0x1015c;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Tables F, G and H: one set of points, values scaled by ten from one to the next.
const test::Table kTableF = {{136, 29, 0},    {221, 93, 20000}, {188, 192, 40000}, {84, 192, 60000},
                             {52, 93, 80000}, {85, 47, 90000},  {135, 27, 99999}};
// The points stay and the values shrink tenfold, 20000 to 2000, but the last is 9999 rather than
// 9999.9: one less than this pointer's full turn, as in the other two tables.
const test::Table kTableG = {{136, 29, 0},   {221, 93, 2000}, {188, 192, 4000}, {84, 192, 6000},
                             {52, 93, 8000}, {85, 47, 9000},  {135, 27, 9999}};
const test::Table kTableH = {{136, 29, 0},  {221, 93, 200}, {188, 192, 400}, {84, 192, 600},
                             {52, 93, 800}, {85, 47, 900},  {135, 27, 999}};

// Element indices of the knob and of each pointer's twins.
constexpr int kKnob = 10;
// In each pair the first index has flags 0x83 and the second 0x87; position and drive are the
// same, so both have to show the same value.
constexpr int kHundredThousand[] = {4, 5};
constexpr int kTenThousand[] = {6, 7};
constexpr int kThousand[] = {8, 9};

// Points inside the knob's halves, on the face.
constexpr int kBackX = 215, kForwardX = 236, kKnobY = 210;

// Each test gets its own host, so the knob starts at picture 0 and no token or key event carries
// over. module and altimeter point to things the host made, so they are not to be used beyond its
// life.
class PanelAltimeter : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        altimeter = &host.start(*module, "Altimeter");
    }
    // Reads the state as of the last update, so after a click a test calls host.update first.
    int knob_picture() const { return altimeter->element(kKnob)->icon_state; }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* altimeter = nullptr;
};

TEST_F(PanelAltimeter, Records) {
    test::expect_header(altimeter->info(), {"Altimeter", 0x2bc, 148, true, "lit rule"});
    const test::FailureList f20_0_7_1 = {{{20, 0}, {7, 1}}};
    // The strip moves on y alone: x has a constant 1.0 over an empty range, while y runs over 3.4
    // for token 76.
    const test::Drive setting =
        test::strip({0, "constant 1.0", 0.0, 0.0}, {kSettingToken, "setting", 0.0, 3.4});
    const test::Drive disc = test::needle(kAltitudeToken, "modulo 100000", 0, kTableF);
    const test::Drive ten_thousand = test::needle(kAltitudeToken, "modulo 10000", 0, kTableG);
    const test::Drive thousand = test::needle(kAltitudeToken, "modulo 1000", 0, kTableH);
    // clang-format off
    test::expect_chain(*altimeter, {
        // kind                bitmap  position    offset    flags  failures    drive
        {Kind::StaticImage,    0x1200, {0, 0},     {0, 0},   0x1,   nullptr,    test::unmoved()},
        {Kind::Icon,           0x1202, {44, 27},   {0, 0},   0x7,   nullptr,    test::icon(0, kNone, 1)},
        {Kind::MovingImage,    0x1204, {185, 111}, {0, 0},   0x2,   &f20_0_7_1, setting},
        {Kind::MovingImage,    0x1207, {185, 111}, {0, 0},   0x6,   &f20_0_7_1, setting},
        {Kind::Needle,         0x120a, {138, 122}, {54, 55}, 0x83,  &f20_0_7_1, disc},
        {Kind::Needle,         0x120c, {138, 122}, {54, 55}, 0x87,  &f20_0_7_1, disc},
        {Kind::Needle,         0x120e, {138, 122}, {7, 13},  0x83,  &f20_0_7_1, ten_thousand},
        {Kind::Needle,         0x1210, {138, 122}, {7, 13},  0x87,  &f20_0_7_1, ten_thousand},
        {Kind::Needle,         0x1212, {138, 122}, {27, 7},  0x83,  &f20_0_7_1, thousand},
        {Kind::Needle,         0x1214, {138, 122}, {27, 7},  0x87,  &f20_0_7_1, thousand},
        {Kind::Icon,           0x1216, {208, 191}, {0, 0},   0x3,   nullptr,    test::icon(0, "knob picture", 3)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(*altimeter, {
        // kind                 box                  cursor  help    flags       event  function
        {bench::AreaParent,     0,   0,   0,  0,     -1,     0xab07, 0,          0,     kNone},
        {bench::AreaChild,      208, 191, 18, 42,    2,      0,      0x20200000, 0,     "knob back"},
        {bench::AreaChild,      228, 191, 18, 42,    1,      0,      0x20200000, 0,     "knob forward"},
        {bench::AreaEndParent,  0,   0,   0,  0,     -1,     0,      0,          0,     kNone},
        {bench::AreaEnd,        0,   0,   0,  0,     -1,     0,      0,          0,     kNone},
    });
    test::expect_pictures(*module, {
        // id    width height
        {0x1200, 265,  242},
        {0x1202, 185,  185},
        {0x1204, 26,   503},
        {0x1205, 30,   21},
        {0x1207, 26,   503},
        {0x1208, 30,   21},
        {0x120a, 147,  110},
        {0x120c, 147,  110},
        {0x120e, 68,   26},
        {0x1210, 68,   26},
        {0x1212, 112,  14},
        {0x1214, 112,  14},
        {0x1216, 39,   43},
        {0x1217, 39,   43},
        {0x1218, 39,   43},
    });
    // clang-format on
    for (int strip : {2, 3}) {
        // Both windows take 30x21 from pictures 0x1205 and 0x1208, each one above its strip's own
        // id, and not the strip's 26x503.
        EXPECT_EQ(altimeter->element(strip)->window_px[0], 30) << "the window is its mask's size";
        EXPECT_EQ(altimeter->element(strip)->window_px[1], 21);
    }
}

TEST_F(PanelAltimeter, EachPointerShowsTheAltitudeWithinItsTurn) {
    // A pointer shows the altitude less its whole turns: 12345 gives 12345, 2345 and 345. Exactly
    // one turn is not folded, so 1000 stays 1000 on the thousand pointer, while 1000.5 gives 0.5
    // and 10000 gives 0. Negative, NaN and infinite altitudes show 0.
    const struct {
        double altitude_ft, hundred_thousand, ten_thousand, thousand;
    } cases[] = {
        {12345, 12345, 2345, 345},
        {-50, 0, 0, 0},
        {1000, 1000, 1000, 1000},
        {1000.5, 1000.5, 1000.5, 0.5},
        {0, 0, 0, 0},
        {999, 999, 999, 999},
        {10000, 10000, 10000, 0},
        {10000.5, 10000.5, 0.5, 0.5},
        {99999, 99999, 9999, 999},
        {100000, 100000, 0, 0},
        {123456, 23456, 3456, 456},
        {4500, 4500, 4500, 500},
        {3e12 + 250, 250, 250, 250},
        {kNaN, 0, 0, 0},
        {kInf, 0, 0, 0},
        {-kInf, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(15) << "altitude " << c.altitude_ft);
        host.set(kAltitudeToken, c.altitude_ft);
        host.update(*altimeter);
        // Each to rounding: the remainder is taken as a fraction of a turn.
        const double tolerance = 1e-9 * std::max(1.0, std::fabs(c.altitude_ft));
        for (int pointer : kHundredThousand)
            EXPECT_NEAR(altimeter->element(pointer)->value[0], c.hundred_thousand, tolerance);
        for (int pointer : kTenThousand)
            EXPECT_NEAR(altimeter->element(pointer)->value[0], c.ten_thousand, tolerance);
        for (int pointer : kThousand)
            EXPECT_NEAR(altimeter->element(pointer)->value[0], c.thousand, tolerance);
    }
}

TEST_F(PanelAltimeter, PointersPointAtTheirDialMarks) {
    // Altitude 200 is the second point of table H, so the thousand pointer aims from the pivot
    // (138, 122) at (221, 93). 1000 lies past that table's last value, 999, and stays on the last
    // point, (135, 27).
    const struct {
        double altitude_ft;
        int pointer;
        int x, y;
    } cases[] = {
        {200, kThousand[0], 221, 93},          {2000, kTenThousand[0], 221, 93},
        {20000, kHundredThousand[0], 221, 93}, {6000, kTenThousand[0], 84, 192},
        {900, kThousand[0], 85, 47},           {90000, kHundredThousand[0], 85, 47},
        {1000, kThousand[0], 135, 27},         {0, kTenThousand[0], 136, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "altitude " << c.altitude_ft << ", element " << c.pointer);
        host.set(kAltitudeToken, c.altitude_ft);
        host.update(*altimeter);
        EXPECT_LT(test::off_target_deg(altimeter->element(c.pointer)->needle_deg, 138, 122, c.x, c.y), 1e-9);
    }
}

// The setting above 28.1 inches on a strip of 3.4 inches' travel; off the strip, its 28.1 end.
TEST_F(PanelAltimeter, SettingStripShowsTheSettingFrom28Point1To31Point5) {
    // 29.92 shows 29.92 - 28.1 = 1.82. Beyond either end the strip goes to 0: 31.5 shows 3.4, but
    // 31.51 shows 0 rather than stopping at the top.
    const struct {
        double setting_inHg, shows;
    } cases[] = {
        {28.0, 0},     {29.92, 1.82}, {31.5, 3.4}, {31.6, 0}, {28.1, 0}, {30.0, 1.9},
        {31.49, 3.39}, {31.51, 0},    {0, 0},      {kNaN, 0}, {kInf, 0}, {-kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting_inHg);
        host.set(kSettingToken, c.setting_inHg);
        host.update(*altimeter);
        for (int strip : {2, 3}) {
            const bench::ElementState& s = *altimeter->element(strip);
            EXPECT_NEAR(s.value[1], c.shows, 1e-9);
            EXPECT_EQ(s.value[0], 1.0) << "the constant x, on an axis that does not move";
            // The strip picture is 503 tall and the window 21, so the full 3.4 moves it 482
            // pixels; 1.82 moves it about 258.
            EXPECT_NEAR(s.strip_offset_px[1], c.shows / 3.4 * (503 - 21), 1e-6);
            EXPECT_EQ(s.strip_offset_px[0], 0.0);
        }
    }
}

// Each tenth of an inch on the setting strip, unlit and luminous, stands on the window's centre
// line when the strip shows it, and none does half way between.
TEST_F(PanelAltimeter, SettingStripNumeralsStandOnTheWindowsCentreLine) {
    const struct {
        double setting_inHg;
        bool numeral;
    } cases[] = {{28.1, true}, {28.2, true}, {29.9, true},   {30.0, true},
                 {31.0, true}, {31.5, true}, {29.95, false}, {31.45, false}};
    for (const auto& c : cases)
        for (int element : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "setting " << c.setting_inHg << ", element " << element);
            host.set(kSettingToken, c.setting_inHg);
            host.update(*altimeter);
            const bench::ElementState& strip = *altimeter->element(element);
            const bench::Picture* picture = module->picture(strip.view().bitmap());
            ASSERT_TRUE(picture);
            EXPECT_EQ(bool(test::label_on_line(*picture, test::centre_line_px(strip))), c.numeral);
        }
}

TEST_F(PanelAltimeter, KnobHalvesSendTheirEventsAndStepThePicture) {
    host.update(*altimeter);
    EXPECT_EQ(knob_picture(), 0);
    // The cases run in order on one knob, each picture following from the last: forward adds one
    // and goes from 2 to 0, back takes one and goes from 0 to 2.
    const struct {
        int x;
        uint32_t event;
        int picture;
    } clicks[] = {
        {kForwardX, kForwardEvent, 1}, {kForwardX, kForwardEvent, 2}, {kForwardX, kForwardEvent, 0},
        {kBackX, kBackEvent, 2},       {kBackX, kBackEvent, 1},       {kBackX, kBackEvent, 0},
        {kBackX, kBackEvent, 2},       {kForwardX, kForwardEvent, 0},
    };
    for (const auto& c : clicks) {
        // Drops the earlier clicks' events, so the list below holds this click's event and no
        // other.
        host.clear_records();
        host.click(*altimeter, c.x, kKnobY);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}}));
        EXPECT_TRUE(host.sounds().empty());
        host.update(*altimeter);
        EXPECT_EQ(knob_picture(), c.picture) << "after a click at x " << c.x;
    }
}

TEST_F(PanelAltimeter, ThreeForwardClicksBringTheKnobRoundAndOneBackShowsItsLastPicture) {
    // No update comes between the clicks, so the steps have to be counted at each click: 1, 2,
    // then 0. A knob stepped once per update would not be back at 0.
    for (int i = 0; i < 3; ++i)
        host.click(*altimeter, kForwardX, kKnobY);
    EXPECT_EQ(host.key_events(),
              (std::vector<bench::KeyEvent>{{kForwardEvent, 0}, {kForwardEvent, 0}, {kForwardEvent, 0}}));
    host.update(*altimeter);
    EXPECT_EQ(knob_picture(), 0);
    host.click(*altimeter, kBackX, kKnobY);
    host.update(*altimeter);
    EXPECT_EQ(knob_picture(), 2);
    EXPECT_EQ(host.key_events().back(), (bench::KeyEvent{kBackEvent, 0}));
}

// Before any update the panel counts as unpowered; the knob does not ask.
TEST_F(PanelAltimeter, AClickBeforeAnyUpdateStillSendsAndSteps) {
    // Power is 0 and no update has run, yet the click has to count: its event is sent and the
    // first update after it shows picture 1.
    host.set(kPowerToken, 0);
    host.click(*altimeter, kForwardX, kKnobY);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{kForwardEvent, 0}}));
    host.update(*altimeter);
    EXPECT_EQ(knob_picture(), 1);
}

TEST_F(PanelAltimeter, ClicksOutsideTheKnobHalvesDoNothing) {
    // The halves are boxes 18 wide and 42 high at (208, 191) and (228, 191), so they cover x 208
    // to 225 and 228 to 245, y 191 to 232. The first six points lie just outside those edges;
    // (138, 122) is the pointers' pivot.
    for (const auto& at : {std::pair{207, kKnobY},
                           {226, kKnobY},
                           {227, kKnobY},
                           {246, kKnobY},
                           {215, 190},
                           {236, 233},
                           {138, 122},
                           {0, 0}})
        host.click(*altimeter, at.first, at.second);
    EXPECT_TRUE(host.key_events().empty());
    host.update(*altimeter);
    EXPECT_EQ(knob_picture(), 0);
}

TEST_F(PanelAltimeter, KnobHalvesScaleWithTheDrawnGauge) {
    // 530 is twice the background's 265 pixels, so the click points double too. big is started
    // apart from the fixture's altimeter, and its own picture goes 0, 1, 0, 2.
    bench::Gauge& big = host.start(*module, "Altimeter", {.width_px = 530});
    host.click(big, 2 * kForwardX, 2 * kKnobY);
    host.click(big, 2 * kBackX, 2 * kKnobY);
    host.click(big, 2 * kBackX, 2 * kKnobY);
    EXPECT_EQ(host.key_events(),
              (std::vector<bench::KeyEvent>{{kForwardEvent, 0}, {kBackEvent, 0}, {kBackEvent, 0}}));
    host.update(big);
    EXPECT_EQ(big.element(kKnob)->icon_state, 2);
}

TEST_F(PanelAltimeter, LitRuleNeedsPowerAndLightsExactlyOne) {
    // Elements 0 and 10, the background and the knob, stand in both lists. The rest of the first
    // list are the elements with 0x4 in their flags, and the rest of the second are those without
    // it.
    test::expect_lit_rule(host, *altimeter, {0, 1, 3, 5, 7, 9, 10}, {0, 2, 4, 6, 8, 10});
}

} // namespace
