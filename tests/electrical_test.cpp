// The voltmeter and ammeter as a host sees them: the voltmeter's hold at 24 volts, limits, lit rules.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "panel_support.h"
#include "rows.h"

namespace {

constexpr uint32_t kVoltsToken = 761;
constexpr uint32_t kAmpsToken = 762;
constexpr uint32_t kEngineRunningToken = 131;

using bench::Kind;
using test::kNone;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ElectricalGroup : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("HxVarn"));
        voltmeter = &host.start(*module, "Voltmeter");
        ammeter = &host.start(*module, "Ammeter");
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* voltmeter = nullptr;
    bench::Gauge* ammeter = nullptr;
};

const test::Table kTableQ = {{10, 42, 10}, {22, 32, 20},  {35, 24, 22},  {62, 15, 24},
                             {94, 17, 25}, {107, 22, 26}, {126, 32, 30}, {136, 44, 35}};
const test::Table kTableR = {{9, 43, 0},   {21, 34, 10}, {34, 26, 20},   {46, 21, 30},
                             {68, 16, 50}, {83, 17, 70}, {102, 22, 100}, {119, 32, 150}};

// Both gauges: the luminous pointer carries bit 0x4 and lacks bit 0x80.
TEST_F(ElectricalGroup, Records) {
    const test::FailureList f20_2 = {{{20, 2}}};
    const struct {
        bench::Gauge* gauge;
        test::HeaderRow header;
        uint32_t face, token;
        const char* callback;
        const test::Table* table;
        uint32_t help_id;
    } gauges[] = {
        {voltmeter,
         {"Voltmeter", 0x2bc, 56, true, "hold and lit rule"},
         0x3200,
         kVoltsToken,
         "voltage",
         &kTableQ,
         0},
        {ammeter, {"Ammeter", 0x2bc, 56, true, "lit rule"}, 0x3300, kAmpsToken, "current", &kTableR, 0xab0b},
    };
    for (const auto& g : gauges) {
        SCOPED_TRACE(g.header.name);
        test::expect_header(g.gauge->info(), g.header);
        const test::Drive pointer = test::needle(g.token, g.callback, 8, *g.table);
        // clang-format off
        test::expect_chain(*g.gauge, {
            // kind                bitmap      position   offset  flags  failures  drive
            {Kind::StaticImage,    g.face,     {0, 0},    {0, 0}, 0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           g.face + 2, {0, 0},    {0, 0}, 0x7,   nullptr,  test::icon(0, kNone, 1)},
            {Kind::Needle,         0x1304,     {74, 72},  {2, 3}, 0x83,  &f20_2,   pointer},
            {Kind::Needle,         0x1306,     {74, 72},  {2, 3}, 0x7,   &f20_2,   pointer},
        }, test::ChainEnd::EmptyList);
        test::expect_mouse_areas(*g.gauge, {
            // kind                 box           cursor  help       flags  event  function
            {bench::AreaParent,     0, 0, 0, 0,   -1,     g.help_id, 0,     0,     kNone},
            {bench::AreaEndParent,  0, 0, 0, 0,   -1,     0,         0,     0,     kNone},
            {bench::AreaEnd,        0, 0, 0, 0,   -1,     0,         0,     0,     kNone},
        });
        test::expect_pictures(*module, {
            // id          width height
            {g.face,       144,  91},
            {g.face + 2,   144,  91},
            {0x1304,       55,   7},
            {0x1306,       55,   7},
        });
        // clang-format on
    }
}

// Each row follows the one before on the same gauge: the hold is state kept across updates.
TEST_F(ElectricalGroup, VoltmeterHoldsAt24OnBatteryWithTheEngineStopped) {
    const double below = std::nextafter(1.0, 0.0);
    const struct {
        double power, engine, volts, shows;
    } steps[] = {
        {0.0, 0.0, 12, 12},       // unpowered: follows the voltage
        {0.5, 0.0, 12, 12},       // neither 0 nor 1: the hold stays off
        {1.0, 0.0, 0, 24},        // battery on, engine stopped: held
        {1.0, 0.0, 31, 24},       //
        {0.5, 0.0, 12, 24},       // the hold stays on
        {below, 0.0, 12, 24},     //
        {1.0, 0.5, 12, 24},       // an engine value between leaves it too
        {1.0, 1.0, 28.5, 28.5},   // the engine starts: released
        {1.0, 0.0, 20, 24},       // stopped again: held again
        {0.0, 0.0, 40, 35},       // power off: released, limited to 35
        {0.0, 0.0, -1, 0},        // and to 0
        {1.0, -0.0, 5, 24},       // -0.0 is an engine at 0
        {-0.0, 0.0, 5, 5},        // and a power at 0
        {1.0, 1.0, 5, 5},         // below the table's 10: passed on
        {1.0, 1.0, kNaN, 0},      // a voltage that is not a number rests at 0
        {1.0, 0.0, kNaN, 24},     // unread while held
        {1.0, 1.0000001, 26, 24}, // only exactly 1.0 is a running engine
        {1.0, 1.0, 35, 35},       {1.0, 1.0, 35.5, 35},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << s.power << ", engine "
                                        << s.engine << ", " << s.volts << " V");
        host.set(test::kPowerToken, s.power);
        host.set(kEngineRunningToken, s.engine);
        host.set(kVoltsToken, s.volts);
        host.update(*voltmeter);
        for (int pointer : {2, 3})
            EXPECT_EQ(voltmeter->element(pointer)->value[0], s.shows);
    }
}

// The hold starts with the power at exactly 1.0 alone and ends with the engine at exactly 1.0
// alone; a power of 0.0 or -0.0 ends it, an engine of 0.0 or -0.0 starts it, and every other
// value leaves it as the update before did.
TEST_F(ElectricalGroup, VoltmeterHoldTurnsOnExactlyOneAndZero) {
    constexpr double kVolts = 13.5, kHeld = 24.0;
    std::vector<double> values = test::kNotOne;
    values.push_back(1.0);
    auto hold = [&](bool held) {
        host.set(test::kPowerToken, held ? 1.0 : 0.0);
        host.set(kEngineRunningToken, 0.0);
        host.update(*voltmeter);
    };
    auto shows = [&](double power, double engine) {
        host.set(test::kPowerToken, power);
        host.set(kEngineRunningToken, engine);
        host.update(*voltmeter);
        return voltmeter->element(2)->value[0];
    };
    host.set(kVoltsToken, kVolts);
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << "at " << v);
        hold(false);
        EXPECT_EQ(shows(v, 0.0), v == 1.0 ? kHeld : kVolts) << "power, the engine stopped";
        hold(true);
        EXPECT_EQ(shows(v, 0.0), v == 0.0 ? kVolts : kHeld) << "power, the hold on";
        hold(true);
        EXPECT_EQ(shows(1.0, v), v == 1.0 ? kVolts : kHeld) << "engine, the hold on";
        hold(false);
        EXPECT_EQ(shows(1.0, v), v == 0.0 ? kHeld : kVolts) << "engine, the hold off";
    }
}

TEST_F(ElectricalGroup, VoltmeterFollowsAnEngineStartOnTheUpdateThatSeesIt) {
    host.set(test::kPowerToken, 1.0);
    host.set(kVoltsToken, 23.5);
    host.update(*voltmeter);
    EXPECT_EQ(voltmeter->element(2)->value[0], 24.0);
    // The generator comes on line a few ticks before the host reports the engine running.
    host.set(kVoltsToken, 27);
    host.run_ticks(3);
    EXPECT_EQ(voltmeter->element(2)->value[0], 24.0);
    host.set(kEngineRunningToken, 1.0);
    host.update(*ammeter);
    EXPECT_EQ(voltmeter->element(2)->value[0], 24.0) << "only the voltmeter's own update moves the hold";
    host.update(*voltmeter);
    EXPECT_EQ(voltmeter->element(2)->value[0], 27.0);
    for (double volts : {27.5, 28.0, 28.5}) {
        host.set(kVoltsToken, volts);
        host.update(*voltmeter);
        EXPECT_EQ(voltmeter->element(2)->value[0], volts);
    }
}

TEST_F(ElectricalGroup, VoltmeterPointerTurnsAtMostEightDegreesAnUpdate) {
    host.set(test::kPowerToken, 0.0);
    host.set(kVoltsToken, 10);
    for (int i = 0; i < 40; ++i)
        host.update(*voltmeter);
    const double from_deg = voltmeter->element(2)->needle_deg;
    host.set(kVoltsToken, 35);
    host.update(*voltmeter);
    EXPECT_NEAR(voltmeter->element(2)->needle_deg - from_deg, 8.0, 1e-9);
}

TEST_F(ElectricalGroup, AmmeterLimitsTo0And150) {
    const struct {
        double amps, shows;
    } cases[] = {{180, 150}, {150, 150}, {75, 75}, {0, 0}, {-5, 0}, {200, 150}, {kNaN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amps << " A");
        host.set(kAmpsToken, c.amps);
        host.update(*ammeter);
        for (int pointer : {2, 3})
            EXPECT_EQ(ammeter->element(pointer)->value[0], c.shows);
    }
}

TEST_F(ElectricalGroup, LitRulesThenRefreshes) {
    // The luminous pointers lack bit 0x80; the rule goes by the luminous bit alone.
    test::expect_lit_rule(host, *voltmeter, {0, 1, 3}, {0, 2});
    test::expect_lit_rule(host, *ammeter, {0, 1, 3}, {0, 2});
    EXPECT_EQ(test::refreshed_tokens(host, *voltmeter), (std::vector<uint32_t>{364, 10, 131}));
    EXPECT_EQ(test::refreshed_tokens(host, *ammeter), (std::vector<uint32_t>{364, 10}));
}

} // namespace
