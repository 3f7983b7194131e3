// The attitude indicator and the roll and dive indicator as a host sees them: records, callbacks, knob.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support.h"

namespace {

using bench::Kind;

constexpr uint32_t kPitchToken = 77;
constexpr uint32_t kBankToken = 79;
constexpr uint32_t kBarToken = 612;

struct Failure {
    uint32_t key, action;
};

struct ElementRow {
    Kind kind;
    uint32_t bitmap;
    int x, y, offset_x, offset_y;
    uint32_t flags;
    std::vector<Failure> failures; // empty: no list
};

std::vector<Failure> failures_of(const bench::ElementView& e) {
    std::vector<Failure> list;
    if (!e.failures())
        return list;
    for (bench::Address f = e.failures(); bench::read_u32(f) != 0; f += 12) {
        list.push_back({bench::read_u32(f), bench::read_u32(f + 4)});
        EXPECT_EQ(bench::read_u32(f + 8), 0u);
    }
    return list;
}

void expect_chain(const bench::Gauge& g, const std::vector<ElementRow>& rows) {
    ASSERT_EQ(g.elements().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i);
        const bench::ElementView e = g.elements()[i].view();
        const ElementRow& want = rows[i];
        EXPECT_EQ(g.elements()[i].depth, static_cast<int>(i));
        EXPECT_EQ(e.kind(), want.kind);
        EXPECT_EQ(e.bitmap(), want.bitmap);
        EXPECT_EQ(e.x(), want.x);
        EXPECT_EQ(e.y(), want.y);
        EXPECT_EQ(e.offset_x(), want.offset_x);
        EXPECT_EQ(e.offset_y(), want.offset_y);
        EXPECT_EQ(e.draw_flags(), want.flags);
        EXPECT_EQ(e.gauge(), g.info().header.at);
        const std::vector<Failure> failures = failures_of(e);
        ASSERT_EQ(failures.size(), want.failures.size());
        for (size_t k = 0; k < failures.size(); ++k) {
            EXPECT_EQ(failures[k].key, want.failures[k].key);
            EXPECT_EQ(failures[k].action, want.failures[k].action);
        }
        if (want.failures.empty()) {
            EXPECT_EQ(e.failures(), 0u) << "no list at all";
        }
        // One child each; the last element's child list is there and empty.
        ASSERT_NE(e.children(), 0u);
        EXPECT_EQ(bench::read_u32(e.children()), i + 1 < rows.size() ? g.elements()[i + 1].record : 0u);
        if (i + 1 < rows.size()) {
            EXPECT_EQ(bench::read_u32(e.children() + 4), 0u);
        }
    }
}

struct AreaRow {
    uint32_t kind;
    int x, y, w, h, cursor;
    uint32_t help, flags, event;
};

void expect_areas(const bench::Gauge& g, const std::vector<AreaRow>& rows) {
    bench::MouseAreaView area{g.info().header.mouse_areas()};
    for (size_t i = 0; i < rows.size(); ++i, area = area.next()) {
        SCOPED_TRACE(testing::Message() << "area " << i);
        const AreaRow& want = rows[i];
        EXPECT_EQ(area.kind(), want.kind);
        EXPECT_EQ(area.box_x(), want.x);
        EXPECT_EQ(area.box_y(), want.y);
        EXPECT_EQ(area.box_width(), want.w);
        EXPECT_EQ(area.box_height(), want.h);
        EXPECT_EQ(area.cursor(), want.cursor);
        EXPECT_EQ(area.help_id(), want.help);
        EXPECT_EQ(area.mouse_flags(), want.flags);
        EXPECT_EQ(area.event_id(), want.event);
        EXPECT_EQ(area.function(), 0u);
        EXPECT_EQ(bench::read_u32(area.at + 40), 0u);
    }
}

// A callback address at a byte of a record, or 0.
bench::Address at(const bench::ElementState& e, uint32_t byte) { return bench::read_u32(e.record + byte); }

// Where a kind keeps its variable-form callbacks, which no panel record sets.
std::vector<uint32_t> variable_form_callbacks(Kind kind) {
    switch (kind) {
    case Kind::Needle:
    case Kind::Icon: return {88};
    case Kind::Slider: return {88, 132};
    case Kind::MovingImage: return {88, 140};
    case Kind::Sprite: return {88, 128, 168};
    case Kind::StaticImage: return {};
    }
    return {};
}

void expect_zero(const bench::ElementState& e, uint32_t from, uint32_t to) {
    for (uint32_t byte = from; byte < to; byte += 4)
        EXPECT_EQ(bench::read_u32(e.record + byte), 0u) << "byte " << byte;
}

struct TablePoint {
    int x, y;
    double value;
};

void expect_table(const bench::NeedleView& needle, const std::vector<TablePoint>& points) {
    ASSERT_EQ(needle.table_count(), points.size());
    for (uint32_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(needle.table_x(i), points[i].x) << "entry " << i + 1;
        EXPECT_EQ(needle.table_y(i), points[i].y) << "entry " << i + 1;
        EXPECT_EQ(needle.table_value(i), points[i].value) << "entry " << i + 1;
    }
}

const std::vector<TablePoint> kTableA = {
    {61, 40, -40}, {83, 28, -20}, {107, 24, 0}, {132, 29, 20}, {152, 41, 40}};
const std::vector<TablePoint> kTableB = {
    {140, 65, -90}, {159, 92, -45}, {164, 118, 0}, {159, 144, 45}, {141, 170, 90}};
const std::vector<TablePoint> kTableC = {
    {47, 44, 90}, {74, 26, 45}, {102, 14, 0}, {128, 26, -45}, {154, 44, -90}};

class AttitudeGroup : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        attitude = &host.start(*module, "Attitude");
        roll_dive = &host.start(*module, "Roll_Dive");
    }
    void update_both() {
        host.update(*attitude);
        host.update(*roll_dive);
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* attitude = nullptr;
    bench::Gauge* roll_dive = nullptr;
};

TEST_F(AttitudeGroup, AttitudeRecords) {
    const std::vector<Failure> f81 = {{8, 1}};
    expect_chain(*attitude, {
                                {Kind::StaticImage, 0x1000, 0, 0, 0, 0, 0x1, {}},
                                {Kind::Sprite, 0x1002, 27, 16, 107, 96, 0x3, f81},
                                {Kind::Sprite, 0x1002, 27, 16, 107, 96, 0x7, f81},
                                {Kind::Icon, 0x1005, 82, 31, 0, 0, 0x83, {}},
                                {Kind::Icon, 0x1005, 82, 31, 0, 0, 0x87, {}},
                                {Kind::Needle, 0x1007, 107, 95, 0, 2, 0x83, f81},
                                {Kind::Needle, 0x1007, 107, 95, 0, 2, 0x87, f81},
                                {Kind::Slider, 0x1009, 76, 93, 0, 0, 0x83, f81},
                                {Kind::Slider, 0x1009, 76, 93, 0, 0, 0x87, f81},
                                {Kind::Sprite, 0x100b, 161, 149, 180, 166, 0x83, f81},
                            });
    const auto& e = attitude->elements();
    for (int card : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "card " << card);
        const bench::SpriteView s{e[card].view()};
        EXPECT_EQ(bench::HostVariableView{s.at + 60}.token(), 0u);
        EXPECT_EQ(s.x_scale(), 0.0);
        EXPECT_EQ(bench::HostVariableView{s.at + 100}.token(), kPitchToken);
        EXPECT_EQ(s.y_scale(), 2.0);
        EXPECT_EQ(bench::HostVariableView{s.at + 140}.token(), kBankToken);
        EXPECT_EQ(s.rotation_scale(), -1.0);
        EXPECT_EQ(s.picture_scale_x(), 1.0f);
        EXPECT_EQ(s.picture_scale_y(), 1.0f);
        EXPECT_EQ(at(e[card], 316), 0u) << "x: no callback";
        EXPECT_NE(at(e[card], 320), 0u) << "y: pitch clamp";
        EXPECT_EQ(at(e[card], 324), 0u) << "rotation: no callback";
        EXPECT_EQ(at(e[card], 320), at(e[1], 320)) << "the twins share their callback";
        expect_zero(e[card], 328, 352);
    }
    for (int scale : {3, 4}) {
        const bench::IconView icon{e[scale].view()};
        EXPECT_EQ(icon.picture_count(), 1u);
        EXPECT_EQ(bench::HostVariableView{icon.at + 60}.token(), 0u);
        EXPECT_EQ(at(e[scale], 132), 0u);
    }
    for (int pointer : {5, 6}) {
        SCOPED_TRACE(testing::Message() << "pointer " << pointer);
        const bench::NeedleView needle{e[pointer].view()};
        EXPECT_EQ(needle.variable().token(), kBankToken);
        EXPECT_EQ(needle.rotation_limit_deg(), 0);
        EXPECT_EQ(needle.reference_x(), 0);
        EXPECT_EQ(needle.reference_y(), 0);
        expect_table(needle, kTableA);
        EXPECT_NE(at(e[pointer], 224), 0u);
        expect_zero(e[pointer], 228, 236);
    }
    for (int bar : {7, 8}) {
        const bench::SliderView slider{e[bar].view()};
        EXPECT_EQ(bench::HostVariableView{slider.at + 60}.token(), 0u);
        EXPECT_EQ(slider.x_scale(), 0.0);
        EXPECT_EQ(bench::HostVariableView{slider.at + 104}.token(), kBarToken);
        EXPECT_EQ(slider.y_scale(), 0.07);
    }
    const bench::SpriteView knob{e[9].view()};
    EXPECT_EQ(bench::HostVariableView{knob.at + 60}.token(), 0u);
    EXPECT_EQ(bench::HostVariableView{knob.at + 100}.token(), 0u);
    EXPECT_EQ(knob.x_scale(), 0.0);
    EXPECT_EQ(knob.y_scale(), 0.0);
    EXPECT_EQ(bench::HostVariableView{knob.at + 140}.token(), kBarToken);
    EXPECT_EQ(knob.rotation_scale(), -1.0);
    EXPECT_NE(at(e[9], 324), 0u);
    EXPECT_EQ(at(e[9], 316), 0u);
    EXPECT_EQ(at(e[9], 320), 0u);
    for (const bench::ElementState& s : e)
        for (uint32_t byte : variable_form_callbacks(s.kind))
            EXPECT_EQ(at(s, byte), 0u) << "element " << s.depth << " byte " << byte;

    EXPECT_EQ(attitude->elements()[1].window_px[0], 160);
    EXPECT_EQ(attitude->elements()[1].window_px[1], 160);
    EXPECT_EQ(attitude->elements()[9].window_px[0], 39);
    EXPECT_EQ(attitude->elements()[9].window_px[1], 35);

    expect_areas(*attitude, {
                                {1, 0, 0, 0, 0, -1, 0xab0d, 0, 0},
                                {2, 181, 149, 18, 38, 1, 0, 0x20200000, 0x1030e},
                                {2, 161, 149, 18, 38, 2, 0, 0x20200000, 0x1030f},
                                {3, 0, 0, 0, 0, -1, 0, 0, 0},
                                {0, 0, 0, 0, 0, -1, 0, 0, 0},
                            });
}

TEST_F(AttitudeGroup, RollDiveRecords) {
    const std::vector<Failure> f200 = {{20, 0}};
    expect_chain(*roll_dive, {
                                 {Kind::StaticImage, 0x1300, 0, 0, 0, 0, 0x1, {}},
                                 {Kind::Icon, 0x1302, 39, 8, 0, 0, 0x87, {}},
                                 {Kind::Needle, 0x1304, 115, 117, 2, 3, 0x83, f200},
                                 {Kind::Needle, 0x1306, 115, 117, 2, 3, 0x87, f200},
                                 {Kind::Needle, 0x1304, 102, 62, 2, 3, 0x83, f200},
                                 {Kind::Needle, 0x1306, 102, 62, 2, 3, 0x87, f200},
                             });
    const auto& e = roll_dive->elements();
    const bench::IconView scales{e[1].view()};
    EXPECT_EQ(scales.picture_count(), 1u);
    EXPECT_EQ(bench::HostVariableView{scales.at + 60}.token(), 0u);
    EXPECT_EQ(at(e[1], 132), 0u);
    const struct {
        int element;
        uint32_t token;
        const std::vector<TablePoint>* table;
    } pointers[] = {{2, kPitchToken, &kTableB},
                    {3, kPitchToken, &kTableB},
                    {4, kBankToken, &kTableC},
                    {5, kBankToken, &kTableC}};
    for (const auto& p : pointers) {
        SCOPED_TRACE(testing::Message() << "pointer " << p.element);
        const bench::NeedleView needle{e[p.element].view()};
        EXPECT_EQ(needle.variable().token(), p.token);
        EXPECT_EQ(needle.rotation_limit_deg(), 360);
        EXPECT_EQ(needle.reference_x(), 0);
        EXPECT_EQ(needle.reference_y(), 0);
        EXPECT_EQ(at(e[p.element], 88), 0u);
        EXPECT_NE(at(e[p.element], 224), 0u);
        expect_zero(e[p.element], 228, 236);
        expect_table(needle, *p.table);
    }
    expect_areas(*roll_dive, {
                                 {1, 0, 0, 0, 0, -1, 0, 0, 0},
                                 {3, 0, 0, 0, 0, -1, 0, 0, 0},
                                 {0, 0, 0, 0, 0, -1, 0, 0, 0},
                             });
}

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
        for (int pointer : {5, 6})
            EXPECT_NEAR(attitude->element(pointer)->value[0], c.attitude_shows, 1e-9);
        for (int pointer : {4, 5})
            EXPECT_NEAR(roll_dive->element(pointer)->value[0], c.roll_dive_shows, 1e-9);
        // The card turns with token 79 as it stands: no wrap, no limit, scale -1.
        for (int card : {1, 2}) {
            EXPECT_EQ(attitude->element(card)->value[2], c.bank);
            EXPECT_EQ(attitude->element(card)->sprite_deg, -c.bank);
        }
    }
}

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
    host.set(kBankToken, 20);
    host.set(kBarToken, 10);
    host.update(*attitude);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(testing::Message() << bad);
        host.set(kBankToken, bad);
        host.set(kBarToken, bad);
        host.update(*attitude);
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
        const std::vector<TablePoint>* table;
    };
    const Pointer pointers[] = {
        {attitude, 5, kBankToken, 107, 95, &kTableA},    {attitude, 6, kBankToken, 107, 95, &kTableA},
        {roll_dive, 2, kPitchToken, 115, 117, &kTableB}, {roll_dive, 3, kPitchToken, 115, 117, &kTableB},
        {roll_dive, 4, kBankToken, 102, 62, &kTableC},   {roll_dive, 5, kBankToken, 102, 62, &kTableC},
    };
    for (const Pointer& p : pointers)
        for (const TablePoint& point : *p.table) {
            SCOPED_TRACE(testing::Message()
                         << p.gauge->info().name << " element " << p.element << " at " << point.value);
            host.set(kPitchToken, 0);
            host.set(kBankToken, 0);
            host.set(p.token, point.value);
            host.update(*p.gauge);
            EXPECT_LT(test::off_target_deg(p.gauge->element(p.element)->needle_deg, p.pivot_x, p.pivot_y,
                                           point.x, point.y),
                      1e-9);
        }
}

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
        host.clear_records();
        host.click(*attitude, c.x, c.y);
        EXPECT_EQ(host.key_events(), c.events) << "click at (" << c.x << ", " << c.y << ")";
        EXPECT_TRUE(host.calls().empty()) << "the host sends the event; no module code runs";
    }
    for (int x = 0; x < 200; x += 10)
        for (int y = 0; y < 200; y += 10)
            host.click(*roll_dive, x, y);
    EXPECT_TRUE(host.key_events().empty()) << "Roll_Dive has no control";
}

TEST_F(AttitudeGroup, KnobClicksMoveTheBarThroughTheHost) {
    host.set(kBarToken, 0);
    // Drawn at twice the face's size, the mouse boxes scale with it.
    bench::Gauge& big = host.start(*module, "Attitude", {.width_px = 420});
    EXPECT_EQ(big.drawn_height(), 384);
    host.click(big, 380, 340);
    host.click(big, 380, 340);
    host.click(big, 340, 340);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x1030e, 0}, {0x1030e, 0}, {0x1030f, 0}}));
    EXPECT_EQ(host.value(kBarToken), 10.0) << "the bench's systems model steps token 612";
    host.update(big);
    EXPECT_NEAR(big.element(7)->slide_px[1], 0.7, 1e-12);
    EXPECT_NEAR(big.element(9)->sprite_deg, -9.0, 1e-12);
}

} // namespace
