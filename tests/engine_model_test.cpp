// The bench's engine model: the engine gauges' variables follow the engine running and the throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "panel_support.h"

namespace {

// Plays short flight texts against a host and checks the variables an engine model writes for the
// engine gauges. A test hands its text to play, moves time forward with at and reads the host with
// v, turning host units back into a pilot's before comparing. Time only runs forward, so the
// checks follow the order of the flight's own statements. The last test flies the demo flight
// through an opened panel instead and reads the gauges' elements there.
constexpr long kTicksPerSecond = 18;

// The tests read these tokens and steer the engine with others: 364 battery, 131 engine, 565
// generator, 558 throttle from 0 to 1.
constexpr uint32_t kRpmToken = 624;
constexpr uint32_t kExhaustToken = 567;
constexpr uint32_t kFuelFlowToken = 638;
constexpr uint32_t kTankAToken = 291;
constexpr uint32_t kTankBToken = 297;
constexpr uint32_t kOilPressureToken = 562;
constexpr uint32_t kOilTemperatureToken = 561;
constexpr uint32_t kVoltsToken = 761;
constexpr uint32_t kAmpsToken = 762;

// Host units back to a pilot's.
double celsius(double rankine) { return (rankine - 491.67) / 1.8; }
// The first tank's 1000 pounds in the start-up test are about 5263158 tank units.
double pounds(double tank_units) { return tank_units * 1.9e-4; }
// Idle's 40 psi is about 5764 host units.
double psi(double oil_units) { return oil_units * 0.00694; }

class EngineModel : public ::testing::Test {
protected:
    // Must run before at, which dereferences the player made here.
    void play(const std::string& text) {
        flight = bench::parse_flight(text, "f.flight");
        player.emplace(flight, host);
    }
    // Rounds to the nearest tick: 90.1 s is 1621.8 ticks and plays to tick 1622.
    void at(double t_s) { player->play_to(std::lround(t_s * kTicksPerSecond)); }
    double v(uint32_t token) const { return host.value(token); }

    // The host and the flight are declared ahead of the player because members are destroyed in
    // reverse order, so both outlive it.
    bench::Host host;
    bench::Flight flight;
    std::optional<bench::FlightPlayer> player;
};

TEST_F(EngineModel, StartRunUpAndShutDown) {
    play(R"(duration 130
engine fuel 1000 500
at 2  set  364 1
at 5  set  131 1
at 25 set  565 1
at 40 ramp 558 1 over 4
at 70 ramp 558 0 over 4
at 90 set  131 0
)");
    // The battery is on since 2 s and the engine starts at 5 s, so only the voltage has moved.
    at(4);
    EXPECT_EQ(v(kRpmToken), 0);
    EXPECT_EQ(v(kFuelFlowToken), 0);
    EXPECT_NEAR(celsius(v(kExhaustToken)), 15, 1e-9) << "cold";
    EXPECT_NEAR(celsius(v(kOilTemperatureToken)), 15, 1e-9);
    EXPECT_EQ(v(kOilPressureToken), 0);
    EXPECT_NEAR(v(kVoltsToken), 24, 0.01) << "on the battery";
    EXPECT_EQ(v(kAmpsToken), 0);
    EXPECT_NEAR(pounds(v(kTankAToken)), 1000, 1e-9);
    EXPECT_NEAR(pounds(v(kTankBToken)), 500, 1e-9);

    // The start: the speed rises steadily to idle, the exhaust peaks on the way and settles.
    double last_rpm = 0, peak_c = 0;
    // Half seconds are exact in binary, so the loop ends on exactly 24 s, one second before the
    // generator switch. Equal speeds pass, since the rise flattens out at idle.
    for (double t = 5.5; t <= 24; t += 0.5) {
        at(t);
        EXPECT_GE(v(kRpmToken), last_rpm) << t << " s";
        last_rpm = v(kRpmToken);
        peak_c = std::max(peak_c, celsius(v(kExhaustToken)));
        if (t >= 6) {
            EXPECT_GT(v(kFuelFlowToken), 25) << t << " s: the fuel flow lamp goes out";
        }
    }
    EXPECT_NEAR(v(kRpmToken), 60, 0.5) << "idle";
    EXPECT_NEAR(celsius(v(kExhaustToken)), 420, 5);
    EXPECT_GT(peak_c, 480) << "the light-off's peak";
    EXPECT_NEAR(v(kFuelFlowToken), 450, 5);
    EXPECT_NEAR(psi(v(kOilPressureToken)), 40, 0.5);
    EXPECT_EQ(v(kAmpsToken), 0) << "the generator switch is still off";
    EXPECT_NEAR(v(kVoltsToken), 24, 0.01);

    at(28);
    EXPECT_NEAR(v(kVoltsToken), 28.5, 0.01) << "the generator on line";
    // The charging current is highest soon after the generator comes on line and must have fallen
    // ten seconds later without reaching zero.
    const double recharge_a = v(kAmpsToken);
    EXPECT_GT(recharge_a, 40);
    at(38);
    EXPECT_LT(v(kAmpsToken), recharge_a);
    EXPECT_GT(v(kAmpsToken), 15);

    // Full power: the speed, exhaust, flow and oil follow the throttle.
    at(55);
    // The throttle ramp ended at 44 s, which leaves the engine 11 s to settle.
    EXPECT_NEAR(v(kRpmToken), 100, 0.5);
    EXPECT_NEAR(celsius(v(kExhaustToken)), 680, 5);
    EXPECT_NEAR(v(kFuelFlowToken), 2400, 25);
    EXPECT_NEAR(psi(v(kOilPressureToken)), 60, 0.5);
    const double a55_lb = pounds(v(kTankAToken)), b55_lb = pounds(v(kTankBToken));
    const double oil55_c = celsius(v(kOilTemperatureToken));
    EXPECT_GT(oil55_c, 30) << "warming";
    at(70);
    // 2400 pounds an hour for 15 s is 10 pounds, so 5 from each tank. The throttle starts back
    // only at 70 s, so the whole interval is at full power.
    EXPECT_NEAR(a55_lb - pounds(v(kTankAToken)), 2400.0 / 3600 * 15 / 2, 0.05)
        << "half the flow from each tank";
    // The tanks started 500 pounds apart, and equal draws keep that difference.
    EXPECT_NEAR(pounds(v(kTankAToken)) - pounds(v(kTankBToken)), 500, 1e-6);
    EXPECT_NEAR(b55_lb - pounds(v(kTankBToken)), a55_lb - pounds(v(kTankAToken)), 1e-9);
    EXPECT_GT(celsius(v(kOilTemperatureToken)), oil55_c);
    at(85);
    EXPECT_NEAR(v(kRpmToken), 60, 0.5) << "back to idle";

    // Shut down: no flow at once, the speed runs down, the generator drops off line.
    at(90.1);
    // The engine is cut at 90 s, tick 1620, and this is two ticks later: the flow is already
    // exactly zero while the speed has barely begun to fall.
    EXPECT_EQ(v(kFuelFlowToken), 0);
    EXPECT_GT(v(kRpmToken), 50);
    at(105);
    EXPECT_LT(v(kRpmToken), 3);
    EXPECT_NEAR(v(kVoltsToken), 24, 0.01);
    EXPECT_NEAR(v(kAmpsToken), 0, 1e-6);
    const double tank_lb = pounds(v(kTankAToken));
    at(130);
    // Exact equality holds because an untouched variable converts to the same number twice.
    EXPECT_EQ(pounds(v(kTankAToken)), tank_lb) << "nothing burns";
    EXPECT_LT(celsius(v(kExhaustToken)), 420);
}

TEST_F(EngineModel, AThrottleThatIsNotANumberIsIdle) {
    play("duration 30\nengine\nat 0 set 131 1\n");
    // The flight never writes 558, so the value set here stays in place during the whole run.
    host.set(558, std::numeric_limits<double>::quiet_NaN());
    at(30);
    EXPECT_NEAR(v(kRpmToken), 60, 0.5);
    host.set(558, 1);
    // Plays ten seconds past the flight's 30 s, from tick 540 to 720. Had the bad throttle entered
    // the model's stored speed, it would still be not a number here.
    player->play_to(player->tick() + 10 * kTicksPerSecond);
    EXPECT_NEAR(v(kRpmToken), 100, 0.5) << "and the engine answers the throttle after it";
}

TEST_F(EngineModel, TanksRunDryAndStayEmpty) {
    // The second tank starts empty, and idle flow alone, 450 pounds an hour, would use 7.5 pounds
    // in the minute. Two pounds run out early, and both tanks must then stop at exactly zero, not
    // below.
    play("duration 60\nengine fuel 2 0\nat 0 set 131 1\nat 0 set 558 1\n");
    at(60);
    EXPECT_EQ(v(kTankAToken), 0);
    EXPECT_EQ(v(kTankBToken), 0);
}

// The demo flight through the whole panel, whose switches its clicks work: the lights that warn
// of a stopped engine and a generator off line burn while they should and go out when the engine
// runs on the generator.
TEST(EngineFlight, DemoFlightStartsTheEngineAndPutsTheWarningsOut) {
    const bench::Flight demo = bench::read_flight("demo");
    ASSERT_TRUE(demo.engine);
    bench::Host host;
    bench::open_panel(host, bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/panel.layout"),
                      GAUGE_MODULE_DIR);
    // The name must be that of a gauge running on the opened panel, since the result is
    // dereferenced at once.
    const auto gauge = [&](const char* name) -> bench::Gauge& { return *host.find_running("HxVarn", name); };
    bench::Gauge& caution = gauge("Master_caution");
    bench::Gauge& lamps = gauge("Annunciators");
    bench::Gauge& voltmeter = gauge("Voltmeter");
    bench::Gauge& ammeter = gauge("Ammeter");
    bench::Gauge& rpm = gauge("RPM");
    bench::Gauge& fuel = gauge("Fuel_Qty");
    bench::FlightPlayer player(demo, host);
    const auto at = [&](double t_s) { player.play_to(std::lround(t_s * kTicksPerSecond)); };
    // Looks at the icon's state, not at what is drawn, so a lamp can count as lit while the panel
    // is still dark at 1 s.
    const auto lit = [](const bench::Gauge& g, int lamp) { return g.element(lamp)->icon_state == 1; };

    at(1);
    EXPECT_EQ(test::drawn_depths(caution), (std::vector<int>{0})) << "cold and dark";
    EXPECT_TRUE(lit(lamps, 1)) << "ENG. OUT";
    EXPECT_TRUE(lit(lamps, 2)) << "FUEL FLOW";
    EXPECT_FALSE(lit(lamps, 3)) << "AMMUN. LOW";
    at(3);
    EXPECT_EQ(test::drawn_depths(caution), (std::vector<int>{0, 1, 2})) << "battery on: CAUTION and WARNING";
    EXPECT_EQ(voltmeter.element(2)->value[0], 24.0);
    at(13);
    EXPECT_EQ(test::drawn_depths(caution), (std::vector<int>{0, 1})) << "the engine runs: WARNING out";
    EXPECT_FALSE(lit(lamps, 1));
    EXPECT_FALSE(lit(lamps, 2));
    // Element 2 is the short pointer, which covers speeds from 0 to 50.
    EXPECT_GT(rpm.element(2)->value[0], 10) << "spooling up";
    EXPECT_LT(voltmeter.element(2)->value[0], 25) << "still on the battery";
    at(24);
    EXPECT_EQ(test::drawn_depths(caution), (std::vector<int>{0})) << "the generator on: CAUTION out";
    EXPECT_NEAR(voltmeter.element(2)->value[0], 28.5, 0.1);
    EXPECT_GT(ammeter.element(2)->value[0], 40) << "recharging the battery";
    const double fuel_24 = fuel.element(2)->value[0];
    // Samples whole seconds to the end of the flight, so a light that comes back on during a later
    // throttle change is caught.
    for (int t = 25; t <= demo.duration_s; ++t) {
        at(t);
        SCOPED_TRACE(testing::Message() << t << " s");
        EXPECT_EQ(test::drawn_depths(caution), (std::vector<int>{0}));
        EXPECT_FALSE(lit(lamps, 1));
        EXPECT_FALSE(lit(lamps, 2));
        // Element 4 is the long pointer, which rests at 50 below its range, so 60 is a real
        // reading and not its stop.
        EXPECT_GE(rpm.element(4)->value[0], 60) << "at or above idle";
    }
    EXPECT_LT(fuel.element(2)->value[0], fuel_24) << "fuel burns";
    // The gauge reads hundreds of pounds: more than 1900 pounds must be left.
    EXPECT_GT(fuel.element(2)->value[0], 19);
}

} // namespace
