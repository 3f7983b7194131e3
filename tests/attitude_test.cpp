// The attitude indicator and the roll and dive indicator as a host sees them: records, callbacks, knob.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "rows.h"

namespace {

using bench::Kind;
using test::kNone;
using test::kStill;

// The tests drive the gauges only through these tokens: 77 moves the card and the dive pointer, 79
// turns the card and moves both bank pointers, and 612 moves the bar and turns the knob.
constexpr uint32_t kPitchToken = 77;
constexpr uint32_t kBankToken = 79;
constexpr uint32_t kBarToken = 612;

// Each row is x, y and the value at which the pointer must point there, in pixels of the face.
// Table C runs from 90 down to -90 as x grows, the reverse of the other two.
const test::Table kTableA = {{61, 40, -40}, {83, 28, -20}, {107, 24, 0}, {132, 29, 20}, {152, 41, 40}};
const test::Table kTableB = {{140, 65, -90}, {159, 92, -45}, {164, 118, 0}, {159, 144, 45}, {141, 170, 90}};
const test::Table kTableC = {{47, 44, 90}, {74, 26, 45}, {102, 14, 0}, {128, 26, -45}, {154, 44, -90}};

// Every test gets a new fixture and so a new host, which means token values and recorded events do
// not carry over from one test to the next.
class AttitudeGroup : public ::testing::Test {
protected:
    // The module has to be loaded before its gauges can be started. The pointers refer to objects
    // handed out by the host, so they are good only while host lives.
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        attitude = &host.start(*module, "Attitude");
        roll_dive = &host.start(*module, "Roll_Dive");
    }
    // A value set on the host shows in a gauge's elements only after that gauge is updated, and
    // tokens 77 and 79 are read by both gauges.
    void update_both() {
        host.update(*attitude);
        host.update(*roll_dive);
    }

    test::SystemsHost host;
    const bench::Module* module = nullptr;
    bench::Gauge* attitude = nullptr;
    bench::Gauge* roll_dive = nullptr;
};

// The order of this chain fixes the indices used by the other tests: 1 and 2 are the card, 5 and 6
// the bank pointer, 7 and 8 the bar and 9 the knob. The paired rows differ only in flags, the
// second having 0x4 added.
TEST_F(AttitudeGroup, AttitudeRecords) {
    test::expect_header(attitude->info(), {"Attitude", 0x2bc, 148, true, "lit rule"});
    const test::FailureList f8_1 = {{{8, 1}}};
    // The three parts of a sprite's drive are x, y and rotation, each with token, callback and
    // scale. The card stands still in x, slides two pixels per degree of pitch and turns against
    // the bank.
    const test::Drive card = test::sprite(kStill, {kPitchToken, "pitch clamp", 2.0}, {kBankToken, kNone, -1.0});
    const test::Drive pointer = test::needle(kBankToken, "bank 40", 0, kTableA);
    const test::Drive bar = test::slider(kStill, {kBarToken, kNone, 0.07});
    const test::Drive knob = test::sprite(kStill, kStill, {kBarToken, "knob turn", -1.0});
    // clang-format off
    test::expect_chain(*attitude, {
        // kind                bitmap  position    offset      flags  failures  drive
        {Kind::StaticImage,    0x1000, {0, 0},     {0, 0},     0x1,   nullptr,  test::unmoved()},
        {Kind::Sprite,         0x1002, {27, 16},   {107, 96},  0x3,   &f8_1,    card},
        {Kind::Sprite,         0x1002, {27, 16},   {107, 96},  0x7,   &f8_1,    card},
        {Kind::Icon,           0x1005, {82, 31},   {0, 0},     0x83,  nullptr,  test::icon(0, kNone, 1)},
        {Kind::Icon,           0x1005, {82, 31},   {0, 0},     0x87,  nullptr,  test::icon(0, kNone, 1)},
        {Kind::Needle,         0x1007, {107, 95},  {0, 2},     0x83,  &f8_1,    pointer},
        {Kind::Needle,         0x1007, {107, 95},  {0, 2},     0x87,  &f8_1,    pointer},
        {Kind::Slider,         0x1009, {76, 93},   {0, 0},     0x83,  &f8_1,    bar},
        {Kind::Slider,         0x1009, {76, 93},   {0, 0},     0x87,  &f8_1,    bar},
        {Kind::Sprite,         0x100b, {161, 149}, {180, 166}, 0x83,  &f8_1,    knob},
    }, test::ChainEnd::EmptyList);
    // The two boxes are 18 wide and start at 161 and 181, leaving columns 179 and 180 between them
    // dead. They carry an event and no function, so the host itself sends it.
    test::expect_mouse_areas(*attitude, {
        // kind                 box                    cursor  help    flags       event    function
        {bench::AreaParent,     0,   0,   0,  0,       -1,     0xab0d, 0,          0,       kNone},
        {bench::AreaChild,      181, 149, 18, 38,      1,      0,      0x20200000, 0x1030e, kNone},
        {bench::AreaChild,      161, 149, 18, 38,      2,      0,      0x20200000, 0x1030f, kNone},
        {bench::AreaEndParent,  0,   0,   0,  0,       -1,     0,      0,          0,       kNone},
        {bench::AreaEnd,        0,   0,   0,  0,       -1,     0,      0,          0,       kNone},
    });
    test::expect_pictures(*module, {
        // id    width height
        {0x1000, 210,  192},
        {0x1002, 160,  160},
        {0x1003, 160,  160},
        {0x1005, 50,   123},
        {0x1007, 69,   5},
        {0x1009, 60,   5},
        {0x100b, 39,   35},
        {0x100c, 39,   35},
    });
    // clang-format on
    EXPECT_EQ(attitude->elements()[1].window_px[0], 160) << "the card's window is its mask's size";
    // Element 9 is the knob, whose window must likewise match its 39 by 35 picture.
    EXPECT_EQ(attitude->elements()[1].window_px[1], 160);
    EXPECT_EQ(attitude->elements()[9].window_px[0], 39);
    EXPECT_EQ(attitude->elements()[9].window_px[1], 35);
}

// Elements 2 and 3 are the dive pointer and 4 and 5 the roll pointer. Both use the same two
// pictures at different pivots, so the token, callback and table are what tell them apart.
TEST_F(AttitudeGroup, RollDiveRecords) {
    test::expect_header(roll_dive->info(), {"Roll_Dive", 0x2bc, 104, true, "lit rule"});
    const test::FailureList f20_0 = {{{20, 0}}};
    const test::Drive dive = test::needle(kPitchToken, "pitch 90", 360, kTableB);
    const test::Drive roll = test::needle(kBankToken, "bank 90", 360, kTableC);
    // clang-format off
    test::expect_chain(*roll_dive, {
        // kind                bitmap  position    offset  flags  failures  drive
        {Kind::StaticImage,    0x1300, {0, 0},     {0, 0}, 0x1,   nullptr,  test::unmoved()},
        {Kind::Icon,           0x1302, {39, 8},    {0, 0}, 0x87,  nullptr,  test::icon(0, kNone, 1)},
        {Kind::Needle,         0x1304, {115, 117}, {2, 3}, 0x83,  &f20_0,   dive},
        {Kind::Needle,         0x1306, {115, 117}, {2, 3}, 0x87,  &f20_0,   dive},
        {Kind::Needle,         0x1304, {102, 62},  {2, 3}, 0x83,  &f20_0,   roll},
        {Kind::Needle,         0x1306, {102, 62},  {2, 3}, 0x87,  &f20_0,   roll},
    }, test::ChainEnd::EmptyList);
    // The parent holds no child area, so no click on this gauge can send anything.
    test::expect_mouse_areas(*roll_dive, {
        // kind                 box              cursor  help  flags  event  function
        {bench::AreaParent,     0, 0, 0, 0,      -1,     0,    0,     0,     kNone},
        {bench::AreaEndParent,  0, 0, 0, 0,      -1,     0,    0,     0,     kNone},
        {bench::AreaEnd,        0, 0, 0, 0,      -1,     0,    0,     0,     kNone},
    });
    test::expect_pictures(*module, {
        // id    width height
        {0x1300, 200,  200},
        {0x1302, 143,  167},
        {0x1304, 55,   7},
        {0x1306, 55,   7},
    });
    // clang-format on
}

// Expected values follow two steps, wrap and then limit. From 180 up to but not including 360, 360
// is taken off: 359 gives -1, and 190 gives -170, which is limited to -40 on one gauge and -90 on
// the other. 360 itself is not wrapped and stops at the upper limit, and negative banks are
// limited without wrapping.
TEST_F(AttitudeGroup, BankPointersWrapAndLimit) {
    const struct {
        double bank, attitude_shows, roll_dive_shows;
    } cases[] = {
        {190, -40, -90},     {180, -40, -90}, {360, 40, 90},   {-10, -10, -10}, {200, -40, -90},
        {45, 40, 45},        {359, -1, -1},   {40, 40, 40},    {-40, -40, -40}, {40.0001, 40, 40.0001},
        {-40.5, -40, -40.5}, {90, 40, 90},    {-90, -40, -90}, {179.9, 40, 90}, {270, -40, -90},
        {-100, -40, -90},    {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank);
        host.set(kBankToken, c.bank);
        update_both();
        // Both copies of each pointer are checked, since either may be the one on show. The
        // tolerance allows for rounding in the wrap.
        for (int pointer : {5, 6})
            EXPECT_NEAR(attitude->element(pointer)->value[0], c.attitude_shows, 1e-9);
        for (int pointer : {4, 5})
            EXPECT_NEAR(roll_dive->element(pointer)->value[0], c.roll_dive_shows, 1e-9);
        // The card turns with token 79 as it stands: no wrap, no limit, scale -1.
        for (int card : {1, 2}) {
            // Compared exactly, because the value passes through untouched and is then only
            // negated.
            EXPECT_EQ(attitude->element(card)->value[2], c.bank);
            EXPECT_EQ(attitude->element(card)->sprite_deg, -c.bank);
        }
    }
}

// One token, two limits: the card stops at 30 degrees either way and the dive pointer at 90. A
// pitch of 35 therefore shows 30 on the card, a slide of 60 pixels, but 35 on the pointer.
TEST_F(AttitudeGroup, PitchClampsOnTheCardAndTheDivePointer) {
    const struct {
        double pitch, card_shows, dive_shows;
    } cases[] = {
        {35, 30, 35}, {30, 30, 30},    {-30, -30, -30}, {-30.5, -30, -30.5}, {10, 10, 10},
        {95, 30, 90}, {-95, -30, -90}, {90, 30, 90},    {-90, -30, -90},     {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        host.set(kPitchToken, c.pitch);
        update_both();
        for (int card : {1, 2}) {
            const bench::ElementState& s = *attitude->element(card);
            EXPECT_EQ(s.value[1], c.card_shows);
            EXPECT_EQ(s.slide_px[1], 2.0 * c.card_shows) << "two pixels a degree";
            // Nothing drives the card sideways, so x must stay at zero whatever the pitch.
            EXPECT_EQ(s.value[0], 0.0);
            EXPECT_EQ(s.slide_px[0], 0.0);
        }
        for (int pointer : {2, 3})
            EXPECT_EQ(roll_dive->element(pointer)->value[0], c.dive_shows);
    }
}

TEST_F(AttitudeGroup, BarAndKnobFollowTheAdjustment) {
    const struct {
        double adjust, bar_px, knob_value;
    } cases[] = {{10, 0.7, 9.0}, {0, 0, 0}, {-100, -7.0, -90}, {1000, 70, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token 612 at " << c.adjust);
        host.set(kBarToken, c.adjust);
        host.update(*attitude);
        for (int bar : {7, 8}) {
            // 0.07 has no exact binary form, so the product is compared with a tolerance.
            EXPECT_NEAR(attitude->element(bar)->slide_px[1], c.bar_px, 1e-12);
            EXPECT_EQ(attitude->element(bar)->slide_px[0], 0.0);
        }
        const bench::ElementState& knob = *attitude->element(9);
        EXPECT_NEAR(knob.value[2], c.knob_value, 1e-12) << "before the rotation scale";
        EXPECT_NEAR(knob.sprite_deg, -c.knob_value, 1e-12);
        EXPECT_EQ(knob.slide_px[0], 0.0);
        EXPECT_EQ(knob.slide_px[1], 0.0);
    }
}

TEST_F(AttitudeGroup, ValuesThatAreNotNumbersLeaveTheCardBarAndKnobWhereTheyWere) {
    // Good values come first, so that there is a known position to hold: 20 turns the card to -20,
    // and 10 puts the bar at 0.7 and the knob at -9.
    host.set(kBankToken, 20);
    host.set(kBarToken, 10);
    host.update(*attitude);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(testing::Message() << bad);
        host.set(kBankToken, bad);
        host.set(kBarToken, bad);
        host.update(*attitude);
        // Nothing is reset between the bad values, so the position must last through all three in
        // turn. A fallback to zero would fail here as well.
        EXPECT_EQ(attitude->element(1)->sprite_deg, -20.0);
        EXPECT_NEAR(attitude->element(7)->slide_px[1], 0.7, 1e-12);
        EXPECT_NEAR(attitude->element(9)->sprite_deg, -9.0, 1e-12);
    }
}

TEST_F(AttitudeGroup, PointersPointAtTheirCalibrationPoints) {
    struct Pointer {
        bench::Gauge* gauge;
        int element;
        uint32_t token;
        double pivot_x, pivot_y;
        const test::Table* table;
    };
    // The pivots repeat the positions in the two record tests; a moved needle has to be changed in
    // both places.
    const Pointer pointers[] = {
        {attitude, 5, kBankToken, 107, 95, &kTableA},    {attitude, 6, kBankToken, 107, 95, &kTableA},
        {roll_dive, 2, kPitchToken, 115, 117, &kTableB}, {roll_dive, 3, kPitchToken, 115, 117, &kTableB},
        {roll_dive, 4, kBankToken, 102, 62, &kTableC},   {roll_dive, 5, kBankToken, 102, 62, &kTableC},
    };
    for (const Pointer& p : pointers)
        for (const test::TablePoint& point : *p.table) {
            SCOPED_TRACE(testing::Message()
                         << p.gauge->info().name << " element " << p.element << " at " << point.value);
            // Both tokens are cleared first so that no value is left from the pointer before.
            // Every table value lies within its pointer's limits and below 180, so neither wrap
            // nor limit disturbs the comparison.
            host.set(kPitchToken, 0);
            host.set(kBankToken, 0);
            host.set(p.token, point.value);
            host.update(*p.gauge);
            // Checks the needle's direction from its pivot and not its length. For table A at 0,
            // the point (107, 24) is straight above the pivot (107, 95), so the needle must point
            // straight up.
            EXPECT_LT(test::off_target_deg(p.gauge->element(p.element)->needle_deg, p.pivot_x, p.pivot_y,
                                           point.x, point.y),
                      1e-9);
        }
}

// The clicks probe the edges of the boxes. A box from 181 with width 18 ends at 198, and one from
// 149 with height 38 ends at 186, so (198, 186) still hits while x 199 and y 187 miss.
TEST_F(AttitudeGroup, KnobHalvesSendTheirEvents) {
    const struct {
        int x, y;
        std::vector<bench::KeyEvent> events;
    } cases[] = {
        {181, 149, {{0x1030e, 0}}},
        {198, 186, {{0x1030e, 0}}},
        {190, 170, {{0x1030e, 0}}},
        {161, 149, {{0x1030f, 0}}},
        {178, 186, {{0x1030f, 0}}},
        {170, 160, {{0x1030f, 0}}},
        {179, 160, {}},
        {180, 160, {}},
        {199, 160, {}},
        {190, 148, {}},
        {170, 187, {}},
        {107, 95, {}},
    };
    for (const auto& c : cases) {
        // Cleared before each click, so that a case sees its own events and not those of the case
        // before.
        host.clear_records();
        host.click(*attitude, c.x, c.y);
        EXPECT_EQ(host.key_events(), c.events) << "click at (" << c.x << ", " << c.y << ")";
        EXPECT_TRUE(host.calls().empty()) << "the host sends the event; no module code runs";
    }
    // Sweeps the 200 by 200 face in steps of 10. The records are not cleared first, so the check
    // after the loop relies on the last case above being a miss.
    for (int x = 0; x < 200; x += 10)
        for (int y = 0; y < 200; y += 10)
            host.click(*roll_dive, x, y);
    EXPECT_TRUE(host.key_events().empty()) << "Roll_Dive has no control";
}

TEST_F(AttitudeGroup, KnobClicksMoveTheBarThroughTheHost) {
    host.set(kBarToken, 0);
    // Drawn at twice the face's size, the mouse boxes scale with it.
    bench::Gauge& big = host.start(*module, "Attitude", {.width_px = 420});
    // The face is 210 by 192, so a width of 420 doubles it and gives a height of 384.
    EXPECT_EQ(big.drawn_height(), 384);
    // Halved to face pixels, (380, 340) is (190, 170) in the knob's right half and (340, 340) is
    // (170, 170) in its left. Two clicks one way and one back leave a single step.
    host.click(big, 380, 340);
    host.click(big, 380, 340);
    host.click(big, 340, 340);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x1030e, 0}, {0x1030e, 0}, {0x1030f, 0}}));
    EXPECT_EQ(host.value(kBarToken), 10.0) << "the bench's systems model steps token 612";
    // The new value reaches the elements only with this update. The slide is still 0.7, as in the
    // gauge of normal size, because it is kept in face pixels and not in drawn ones.
    host.update(big);
    EXPECT_NEAR(big.element(7)->slide_px[1], 0.7, 1e-12);
    EXPECT_NEAR(big.element(9)->sprite_deg, -9.0, 1e-12);
}

} // namespace
