// The vertical speed indicator, heading gyro and turn coordinator as a host sees them.
#include <gtest/gtest.h>

#include <vector>

#include "panel_support.h"
#include "rows.h"

namespace {

using bench::Kind;
using test::kNone;

// Host variable ids. The tests write them with host.set, and the expected drives name the same ids
// as the source of each pointer and of the ball.
constexpr uint32_t kVerticalSpeedToken = 556;
constexpr uint32_t kHeadingToken = 81;
constexpr uint32_t kTurnRateToken = 70;
constexpr uint32_t kBallToken = 69;

// Each row holds the x and y of a mark on the face and then the value it stands for, in rising
// order of value. The marks run to 100 either way although the pointer stops at 75, so its extreme
// positions fall between the 66 and 100 marks.
const test::Table kVsiTable = {{191, 121, -100}, {159, 176, -66}, {84, 195, -33},
                               {34, 170, -16.5}, {4, 101, 0},     {36, 32, 16.5},
                               {87, 9, 33},      {163, 31, 66},   {191, 86, 100}};
// The last row is 359, not 360, so the top of the dial has two neighbouring rows: 0 at (99, 7) and
// 359 at (98, 6).
const test::Table kGyroTable = {{99, 7, 0},      {115, 10, 10}, {191, 100, 90},
                                {102, 195, 180}, {7, 100, 270}, {98, 6, 359}};
// The outer rows are also the pointer's limits: a rate of 1200 is held at 1100, the mark at (139,
// 39).
const test::Table kTurnTable = {
    {27, 41, -1100}, {61, 17, -900}, {84, 13, 0}, {107, 15, 900}, {139, 39, 1100}};

// A gauge's parent area with its help id, and nothing inside it.
std::vector<test::AreaRow> whole_gauge_areas(uint32_t help_id) {
    return {
        {bench::AreaParent, 0, 0, 0, 0, -1, help_id, 0, 0, kNone},
        {bench::AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0, kNone},
        {bench::AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0, kNone},
    };
}

// Runs the three gauges from one module on one host. Google Test builds a new fixture for each
// test, so variable values and hidden twins do not carry over from one test to the next.
class FlightGroup : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        vsi = &host.start(*module, "VSI");
        gyro = &host.start(*module, "Gyro");
        turn = &host.start(*module, "Turn_Coordinator");
    }
    // Updates the three together, so that a value meant for one gauge can be shown to leave the
    // other two alone.
    void update_all() {
        for (bench::Gauge* g : {vsi, gyro, turn})
            host.update(*g);
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* vsi = nullptr;
    bench::Gauge* gyro = nullptr;
    bench::Gauge* turn = nullptr;
};

// The two gauges have the same layout and share the needle pictures 0x110e and 0x1110. They differ
// in face, help id, failure conditions and pointer drive, which is what the table holds.
TEST_F(FlightGroup, VsiAndGyroRecords) {
    // The chain rows take the address of failures, so the lists live in this array, which outlasts
    // the expect_chain call.
    const struct {
        bench::Gauge* gauge;
        test::HeaderRow header;
        uint32_t face, face_lit, help_id;
        test::FailureList failures;
        test::Drive pointer;
    } gauges[] = {
        {vsi,
         {"VSI", 0x2bc, 75, true, "lit rule"},
         0x1400,
         0x1402,
         0xab76,
         {{{20, 0}, {19, 1}}},
         test::needle(kVerticalSpeedToken, "limit 75", 360, kVsiTable)},
        {gyro,
         {"Gyro", 0x2bc, 75, true, "lit rule"},
         0x1500,
         0x1502,
         0xab34,
         {{{20, 0}, {12, 1}}},
         test::needle(kHeadingToken, "pass-through", 360, kGyroTable)},
    };
    for (const auto& g : gauges) {
        test::expect_header(g.gauge->info(), g.header);
        // clang-format off
        test::expect_chain(*g.gauge, {
            // kind                bitmap      position    offset    flags  failures     drive
            {Kind::StaticImage,    g.face,     {0, 0},     {0, 0},   0x1,   nullptr,     test::unmoved()},
            {Kind::Icon,           g.face_lit, {0, 0},     {0, 0},   0x7,   nullptr,     test::icon(0, kNone, 1)},
            {Kind::Needle,         0x110e,     {102, 101}, {36, 7},  0x83,  &g.failures, g.pointer},
            {Kind::Needle,         0x1110,     {102, 101}, {36, 7},  0x87,  &g.failures, g.pointer},
        }, test::ChainEnd::EmptyList);
        // clang-format on
        test::expect_mouse_areas(*g.gauge, whole_gauge_areas(g.help_id));
        test::expect_pictures(
            *module, {{g.face, 200, 200}, {g.face_lit, 200, 200}, {0x110e, 132, 15}, {0x1110, 132, 15}});
    }
}

// Pointers come as an unlit and a luminous twin, the luminous one carrying flag 0x4. The ball has
// no twin and keeps one element for both states.
TEST_F(FlightGroup, TurnCoordinatorRecords) {
    test::expect_header(turn->info(), {"Turn_Coordinator", 0x2bc, 104, true, "lit rule"});
    // Both pointer rows hold this list's address, so it needs a name and must live until
    // expect_chain returns.
    const test::FailureList f20_0_18_1 = {{{20, 0}, {18, 1}}};
    const test::Drive pointer = test::needle(kTurnRateToken, "limit 1100", 0, kTurnTable);
    // Both axes read token 69, with the y scale a tenth of the x scale, so the ball moves along a
    // slightly sloping line.
    const test::Drive ball = test::slider({kBallToken, kNone, 0.23622}, {kBallToken, kNone, 0.023622});
    // clang-format off
    test::expect_chain(*turn, {
        // kind                bitmap  position    offset    flags  failures     drive
        {Kind::StaticImage,    0x2300, {0, 0},     {0, 0},   0x1,   nullptr,     test::unmoved()},
        {Kind::Icon,           0x2302, {0, 0},     {0, 0},   0x7,   nullptr,     test::icon(0, kNone, 1)},
        {Kind::Needle,         0x2304, {84, 62},   {4, 5},   0x83,  &f20_0_18_1, pointer},
        {Kind::Needle,         0x2306, {84, 62},   {4, 5},   0x7,   &f20_0_18_1, pointer},
        {Kind::Slider,         0x2308, {72, 112},  {0, 0},   0x83,  nullptr,     ball},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(*turn, whole_gauge_areas(0xab71));
    test::expect_pictures(*module, {
        // id    width height
        {0x2300, 169,  169},
        {0x2302, 169,  169},
        {0x2304, 55,   11},
        {0x2306, 55,   11},
        {0x2308, 22,   27},
    });
    // clang-format on
}

// The vertical speed is held within 75 either way and the turn rate within 1100. The heading has
// no limit and is not wrapped either: 370 stays 370 and -10 stays -10.
TEST_F(FlightGroup, PointersKeepWithinTheirLimits) {
    // A row sets one token and gives what all three gauges must show. Values on a limit are kept,
    // and those just past it are cut back: -75 stays, and -75.01 becomes -75.
    const struct {
        uint32_t token;
        double value, vsi_shows, gyro_shows, turn_shows;
    } cases[] = {
        {kVerticalSpeedToken, 80, 75, 0, 0},     {kVerticalSpeedToken, -100, -75, 0, 0},
        {kVerticalSpeedToken, 75, 75, 0, 0},     {kVerticalSpeedToken, -75, -75, 0, 0},
        {kVerticalSpeedToken, 16.5, 16.5, 0, 0}, {kVerticalSpeedToken, -75.01, -75, 0, 0},
        {kHeadingToken, 180, 0, 180, 0},         {kHeadingToken, 359.5, 0, 359.5, 0},
        {kHeadingToken, 370, 0, 370, 0},         {kHeadingToken, -10, 0, -10, 0},
        {kTurnRateToken, 1200, 0, 0, 1100},      {kTurnRateToken, -1200, 0, 0, -1100},
        {kTurnRateToken, 1100, 0, 0, 1100},      {kTurnRateToken, -900, 0, 0, -900},
        {kTurnRateToken, 1100.5, 0, 0, 1100},    {kTurnRateToken, -1100, 0, 0, -1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token " << c.token << " at " << c.value);
        // The host keeps values between rows. Without this reset the first heading row would still
        // find -75.01 in the vertical speed, and the VSI would show -75 instead of 0.
        for (uint32_t token : {kVerticalSpeedToken, kHeadingToken, kTurnRateToken})
            host.set(token, 0);
        host.set(c.token, c.value);
        update_all();
        // Elements 2 and 3 are the unlit and luminous pointers. Both must follow the value,
        // whichever is drawn, or the reading would jump when the lights change.
        for (int pointer : {2, 3}) {
            EXPECT_EQ(vsi->element(pointer)->value[0], c.vsi_shows);
            EXPECT_EQ(gyro->element(pointer)->value[0], c.gyro_shows) << "the heading passes through";
            EXPECT_EQ(turn->element(pointer)->value[0], c.turn_shows);
        }
    }
}

// Checks the angle from pivot to mark, not the distance. The row for heading 180 can therefore aim
// at (102, 200) while the table has (102, 195): both lie straight below the pivot (102, 101).
TEST_F(FlightGroup, PointersPointAtTheFacesMarks) {
    const struct {
        bench::Gauge* gauge;
        uint32_t token;
        double value;
        double pivot_x, pivot_y, x, y;
    } cases[] = {
        {vsi, kVerticalSpeedToken, 16.5, 102, 101, 36, 32},  {vsi, kVerticalSpeedToken, 0, 102, 101, 4, 101},
        {vsi, kVerticalSpeedToken, -66, 102, 101, 159, 176}, {gyro, kHeadingToken, 90, 102, 101, 191, 100},
        {gyro, kHeadingToken, 180, 102, 101, 102, 200},      {gyro, kHeadingToken, 0, 102, 101, 99, 7},
        {gyro, kHeadingToken, 270, 102, 101, 7, 100},        {turn, kTurnRateToken, -900, 84, 62, 61, 17},
        {turn, kTurnRateToken, 900, 84, 62, 107, 15},        {turn, kTurnRateToken, 0, 84, 62, 84, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge->info().name << " at " << c.value);
        host.set(c.token, c.value);
        host.update(*c.gauge);
        for (int pointer : {2, 3})
            EXPECT_LT(
                test::off_target_deg(c.gauge->element(pointer)->needle_deg, c.pivot_x, c.pivot_y, c.x, c.y),
                1e-9);
    }
}

// A ball value of 10 moves it 10 * 0.23622 = 2.3622 pixels in x and 0.23622 in y. Negative values
// move it the other way on both axes.
TEST_F(FlightGroup, BallMovesByItsTwoScales) {
    const struct {
        double ball, x_px, y_px;
    } cases[] = {{10, 2.3622, 0.23622}, {-10, -2.3622, -0.23622}, {0, 0, 0}, {127, 29.99994, 2.999994}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token 69 at " << c.ball);
        host.set(kBallToken, c.ball);
        // A turn rate unlike any ball value in the table shows up a pointer that reads the wrong
        // token.
        host.set(kTurnRateToken, 900);
        host.update(*turn);
        const bench::ElementState& ball = *turn->element(4);
        EXPECT_NEAR(ball.slide_px[0], c.x_px, 1e-12);
        EXPECT_NEAR(ball.slide_px[1], c.y_px, 1e-12);
        EXPECT_EQ(turn->element(2)->value[0], 900) << "the pointer keeps to the turn rate";
    }
}

// The ball is never hidden.
TEST_F(FlightGroup, LitRuleNeedsPowerAndLightsExactlyOne) {
    // expect_lit_rule begins by checking that every element is drawn, so it needs a gauge that has
    // not been updated. SetUp only starts the gauges, and each call updates just the one it is
    // given.
    test::expect_lit_rule(host, *vsi, {0, 1, 3}, {0, 2});
    test::expect_lit_rule(host, *gyro, {0, 1, 3}, {0, 2});
    test::expect_lit_rule(host, *turn, {0, 1, 3, 4}, {0, 2, 4});
}

} // namespace
