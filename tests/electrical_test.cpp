// The voltmeter and ammeter as a host sees them: the voltmeter's hold at 24 volts, limits, lit rules.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "panel_support.h"

namespace {

constexpr uint32_t kVoltsToken = 761;
constexpr uint32_t kAmpsToken = 762;
constexpr uint32_t kEngineRunningToken = 131;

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
