// Flight files that fly: start and legs, the motion played tick by tick with the token changes, their faults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "support.h"

namespace {

// play_to and tick() count whole ticks, so the tests multiply seconds by this: 10 s is tick 180,
// which is also what the host's tick token reads there.
constexpr long kTicksPerSecond = 18;

// Gives back the message of the BenchError the parser throws. A text that parses yields
// "(accepted)", so a case that should fail shows up as a plain mismatch of strings. Another type
// of exception passes through and fails the test by itself.
std::string fault_of(const std::string& text) {
    try {
        bench::parse_flight(text, "f.flight");
    } catch (const bench::BenchError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(FlightFile, StartAndLegsMakeTheFlightPlan) {
    const bench::Flight flight = bench::parse_flight(R"(name speed 61
start lat -33.9 lon 151.2 heading 090 airspeed 250
at 5 set speed 250
leg 20 wind 030 40          # keywords in any order, each once
leg 30 turn 3 accelerate -1.5
leg 0.5 airspeed 180 heading 270
)",
                                                     "f.flight");
    // The plan is optional, and the next line dereferences it, so the test has to stop here if the
    // start line made none.
    ASSERT_TRUE(flight.plan);
    const bench::FlightPlan& plan = *flight.plan;
    EXPECT_EQ(plan.start.latitude_deg, -33.9);
    EXPECT_EQ(plan.start.longitude_deg, 151.2);
    EXPECT_EQ(plan.start.heading_deg, 90);
    EXPECT_EQ(plan.start.airspeed_kt, 250);
    ASSERT_EQ(plan.legs.size(), 3u);
    EXPECT_EQ(plan.legs[0].duration_s, 20);
    ASSERT_TRUE(plan.legs[0].wind);
    // Directions are written as pilots write them, with leading zeros: 030 must read as decimal
    // 30, not as octal 24.
    EXPECT_EQ(plan.legs[0].wind->from_deg, 30);
    EXPECT_EQ(plan.legs[0].wind->speed_kt, 40);
    // What a leg does not name stays an empty optional rather than 0, because 0 would be a real
    // heading (north) or a real calm wind.
    EXPECT_FALSE(plan.legs[0].heading_deg);
    EXPECT_EQ(plan.legs[1].turn_rate_deg_s, 3);
    EXPECT_EQ(plan.legs[1].acceleration_kt_s, -1.5);
    EXPECT_FALSE(plan.legs[1].wind) << "the wind stays as it was";
    EXPECT_EQ(plan.legs[2].airspeed_kt, 180);
    EXPECT_EQ(plan.legs[2].heading_deg, 270);
    // The legs add up: 20 + 30 + 0.5 = 50.5 s. The change at 5 s lies inside that and does not
    // lengthen it.
    EXPECT_NEAR(flight.duration_s, 50.5, 1e-9) << "without a duration the flight ends with its last leg";
    EXPECT_TRUE(flight.plan->settings.empty()) << "token changes stay the flight's own";
    EXPECT_FALSE(bench::parse_flight("at 0 set 61 1\n", "f.flight").plan) << "no start, no motion";
}

TEST(FlightFile, LegsAndChangesKeepOneClock) {
    const bench::Flight flight = bench::parse_flight(R"(duration 30
start lat 10 lon 20 heading 350 airspeed 100
leg 10
leg 5 heading 180
at 10 set 600 1
at 12 ramp 61 200 over 2
)",
                                                     "f.flight");
    EXPECT_EQ(flight.duration_s, 30) << "legs that end early: the flight holds its heading and airspeed";
    bench::Host host;
    bench::FlightPlayer player(flight, host);
    // Tick 179 is the last before 10 s (179 / 18 = 9.94 s), so neither the second leg nor the set
    // may have shown yet. One tick later both must.
    player.play_to(10 * kTicksPerSecond - 1);
    EXPECT_EQ(host.value(0x56), 350.0);
    EXPECT_EQ(host.value(600), 0.0);
    player.play_to(10 * kTicksPerSecond);
    EXPECT_EQ(host.value(0x56), 180.0) << "the second leg begins with the change at 10 s";
    EXPECT_EQ(host.value(600), 1.0);
    EXPECT_EQ(host.value(bench::Host::kTickToken), 180.0);
    player.play_to(13 * kTicksPerSecond);
    // The ramp runs from 12 s to 14 s, so 13 s is halfway from the 0 the token stood at to 200.
    EXPECT_DOUBLE_EQ(host.value(61), 100) << "ramps play as before, beside the motion";
    player.play_to(30 * kTicksPerSecond);
    // The last leg ended at 15 s (10 + 5). The flight goes on to its duration of 30 s on the
    // heading that leg left.
    EXPECT_EQ(host.value(0x56), 180.0);
    ASSERT_NE(player.motion(), nullptr);
    // Token 0x47 carries the latitude scaled so that 90 degrees is 10001750: at 9 degrees it would
    // read 1000175.
    EXPECT_NEAR(host.value(0x47), player.motion()->latitude_deg * 10001750 / 90, 1e-6);
    EXPECT_LT(player.motion()->latitude_deg, 10) << "flown south since 10 s";
    // Asking for an earlier tick is no rewind: the player stays at tick 540. Code that plays in
    // steps has to ask for rising times.
    player.play_to(5);
    EXPECT_EQ(player.tick(), 30 * kTicksPerSecond) << "a tick already played plays nothing";
}

// Through the file and the player, as `bench render` flies it: after 6 s of each steady part,
// the drums read within 0.6 % of the flight's ground speed and the needle shows its drift
// within 1 degree.
TEST(FlightFile, LegsMoveTheDriftMeter) {
    const bench::Flight flight = bench::parse_flight(R"(start lat 52.3 lon 4.8 heading 090 airspeed 250
leg 20 wind 030 40
leg 10 turn 3
leg 30
)",
                                                     "f.flight");
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Korvo_Drift"));
    bench::Gauge& gauge = host.start(module, "Korvo Ground Speed and Drift Gauge");
    bench::FlightPlayer player(flight, host);
    // Both spans are steady flight, begun 6 s late so the gauge can settle. The first leg ends at
    // 20 s. The turn fills 20 to 30 s, so the second span starts at 36 s and runs to the end at 60
    // s.
    for (const auto& [from_s, to_s] : {std::pair{6, 20}, std::pair{36, 60}}) {
        SCOPED_TRACE("from " + std::to_string(from_s) + " s");
        player.play_to(from_s * kTicksPerSecond);
        while (player.tick() < to_s * kTicksPerSecond) {
            // Steps of 3 ticks land exactly on both ends, since 18 ticks a second divides by 3:
            // the first span goes from tick 108 to 360 in 84 checks.
            player.play_to(player.tick() + 3);
            const bench::FlightState& truth = *player.motion();
            // The ratio makes the tolerance relative: at a ground speed of 250 knots, 0.006 allows
            // 1.5 knots either way.
            ASSERT_NEAR(test::drift_meter_reading_kt(gauge) / truth.ground_speed_kt, 1, 0.006);
            ASSERT_NEAR(gauge.element(5)->value[0], truth.drift_deg, 1.0);
        }
    }
    // Ten seconds at 3 degrees a second add 30 to the heading of 090, and the last leg holds the
    // result.
    EXPECT_NEAR(player.motion()->heading_deg, 120, 1e-9);
    // The wind from 030 now stands square to the heading of 120, so the drift is atan(40 / 250),
    // about 9.1 degrees.
    EXPECT_GT(player.motion()->drift_deg, 8) << "a wind from the left of the nose: drift to the right";
}

TEST(FlightFile, MotionFaultsNameTheFileAndLine) {
    const std::string start = "start lat 52 lon 4\n";
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {"leg 10\n", "f.flight:1: a leg flies on from a start"},
        {start + "start lat 1 lon 2\n", "f.flight:2: the flight already starts on line 1"},
        {start + "at 3 set 0x56 90\n",
         "f.flight:2: token 0x56 (86) is the heading, which the flight's start"},
        {"name hdg 86\nat 3 ramp hdg 90 over 2\n" + start, "f.flight:2: token 0x56 (86) is the heading"},
        {start + "at 0 set 0x47 0\n", "f.flight:2: token 0x47 (71) is the latitude"},
        {"start lat 52 heading 90\n", "f.flight:1: expected: start lat LAT lon LON"},
        {"start lat 95 lon 0\n", "f.flight:1: latitude 95 is not within 89.99 degrees"},
        {start + "leg 10 airspeed -5\n", "f.flight:2: airspeed -5 is negative"},
        {start + "leg 10 wind 270\n", "f.flight:2: the wind speed in knots is missing"},
        {start + "leg 10 wind 270 -3\n", "f.flight:2: wind speed -3 is negative"},
        {start + "leg 10 speed 250\n", "f.flight:2: unknown word \"speed\" in `leg`"},
        {start + "leg 10 turn 3 turn 2\n", "f.flight:2: \"turn\" is given twice"},
        {start + "leg heading 90\n", "f.flight:2: the leg's length \"heading\" is not a number"},
        {start + "leg -1\n", "f.flight:2: the leg's length -1 is not a time"},
        {"duration 20\n" + start + "leg 15\nleg 10\n",
         "f.flight:4: the leg ends at 25 s, past the flight's end at 20 s"},
    };
    for (const auto& c : cases) {
        const std::string fault = fault_of(c.text);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << " gave: " << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << "one line: " << fault;
    }
    // This start is within the 89.99 degrees the parser accepts, so the fault can come only in
    // flight. A minute north at 600 knots is 10 nautical miles, about 0.17 degrees of latitude,
    // and only 0.1 is left to the pole.
    const bench::Flight polar =
        bench::parse_flight("start lat 89.9 lon 0 heading 0 airspeed 600\n", "f.flight");
    bench::Host host;
    bench::FlightPlayer player(polar, host);
    try {
        player.play_to(60 * kTicksPerSecond);
        ADD_FAILURE() << "flew to " << player.motion()->latitude_deg;
    } catch (const bench::BenchError& e) {
        // rfind from position 0 tests for a prefix. The file name is followed directly by a space,
        // as this fault belongs to the motion and names no line.
        EXPECT_EQ(std::string(e.what()).rfind("f.flight: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("pole"), std::string::npos) << e.what();
    }
}

TEST(FlightFile, TheEngineLineAndItsFaults) {
    // The set of token 131 also shows that an engine line leaves its own controls to the flight:
    // the faults below name 131 and 558 as the tokens to fly it with.
    const bench::Flight flight = bench::parse_flight("engine\nat 3 set 131 1\n", "f.flight");
    ASSERT_TRUE(flight.engine);
    EXPECT_EQ(flight.engine->tank_a_lb, 1025) << "tanks full by default";
    EXPECT_EQ(flight.engine->tank_b_lb, 1025);
    // Without an engine line, token 624 may be set like another token. With one, the ramp case
    // below is refused.
    EXPECT_FALSE(bench::parse_flight("at 3 set 624 1\n", "f.flight").engine) << "no engine, no model";

    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"engine\nengine\n", "f.flight:2: the flight already has an engine on line 1"},
        {"engine fuel 10\n", "f.flight:1: the second tank's fuel in pounds is missing"},
        {"engine fuel -1 10\n", "f.flight:1: a tank holds from 0 to 100000 pounds"},
        {"engine fuel 10 1e6\n", "f.flight:1: a tank holds from 0 to 100000 pounds"},
        {"engine fuel 10 x\n", "f.flight:1: the second tank's fuel in pounds \"x\" is not a number"},
        {"engine oil 10\n", "f.flight:1: unknown word \"oil\" in `engine` (expected fuel)"},
        {"name rpm 624\nat 1 ramp rpm 80 over 2\nengine\n",
         "f.flight:2: token 0x270 (624) is the engine's speed, which the engine (line 3) writes; fly the "
         "engine with tokens 131 and 558"},
        {"engine\nat 1 set 291 5\n",
         "f.flight:2: token 0x123 (291) is the first tank's fuel, which the engine (line 1) writes; fly the "
         "engine with tokens 131 and 558"},
        {"motor\n", "f.flight:1: unknown statement \"motor\" (expected name, duration, at, start, leg, "
                    "engine, module or layout)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault_of(c.text), c.fault) << c.text;
}

// The demo flight, played as `bench render` plays it: the panel's switches, and every
// instrument agreeing with the motion the legs fly. Pitch (token 77) is positive nose down,
// bank (79) positive left wing down, turn rate (70) positive to the right.
TEST(FlightFile, DemoFlightFliesWhatItsInstrumentsShow) {
    const bench::Flight demo = bench::read_flight("demo");
    ASSERT_TRUE(demo.plan);
    bench::Host host;
    bench::open_panel(host, bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/panel.layout"),
                      GAUGE_MODULE_DIR);
    bench::Gauge& drift = *host.find_running("Korvo_Drift", "Korvo Ground Speed and Drift Gauge");
    bench::FlightPlayer player(demo, host);
    // Plays on to the tick nearest to the time and returns a copy of the motion there, so a result
    // stays valid after the next call. Times must not fall between calls, because the player does
    // not go back.
    const auto at = [&](double t_s) {
        player.play_to(std::lround(t_s * kTicksPerSecond));
        return *player.motion();
    };
    EXPECT_EQ(at(0.5).airspeed_kt, 0) << "standing on the ground";
    // Power, generator, lights, strobe, pitot heat and engine: the cruise test below expects these
    // same tokens at 1.
    for (uint32_t token : {364, 565, 10, 11, 368, 131, 14, 13})
        EXPECT_EQ(host.value(token), 0) << "cold and dark: token " << token;
    EXPECT_EQ(host.value(332), 16383) << "the gear down on the ground";
    at(6);
    EXPECT_EQ(host.value(364), 1) << "the battery clicked on";
    EXPECT_EQ(host.value(131), 0) << "the engine still starting";
    at(16);
    EXPECT_EQ(host.value(131), 1) << "the engine runs";
    EXPECT_EQ(host.value(565), 1) << "and the generator is on";
    double last_altitude_ft = host.value(74), climbed_ft = 0, descended_ft = 0;
    bool turned_through_north = false, drifted_left = false;
    // The player already stands at 16 s, and an earlier tick plays nothing, so the passes up to 16
    // look at that same state and the flight moves on from 17. From there the altitude is compared
    // with the one a second before.
    for (int t_s = 1; t_s <= demo.duration_s; ++t_s) {
        SCOPED_TRACE(testing::Message() << t_s << " s");
        const bench::FlightState motion = at(t_s);
        // Token 65 times 0.797194 is feet a minute, and token 556 is feet a second. The tolerance
        // of 60 below is therefore one unit of token 556.
        const double altitude_ft = host.value(74), feet_a_minute = host.value(65) * 0.797194;
        EXPECT_NEAR(host.value(556) * 60, feet_a_minute, 60) << "the two vertical speeds agree";
        // Between 1000 up and 500 down nothing is asked of the altitude, since level flight and
        // the changes between climb and descent would fail a strict comparison.
        if (feet_a_minute > 1000) {
            EXPECT_GT(altitude_ft, last_altitude_ft);
            EXPECT_LT(host.value(77), -5) << "nose up in the climb";
            climbed_ft += altitude_ft - last_altitude_ft;
        }
        if (feet_a_minute < -500) {
            EXPECT_LT(altitude_ft, last_altitude_ft);
            descended_ft += last_altitude_ft - altitude_ft;
        }
        if (feet_a_minute < -3000) {
            EXPECT_GT(host.value(77), 1) << "nose down in the steep descent";
        }
        if (altitude_ft == 1183 && motion.ground_speed_kt > 0) {
            EXPECT_NEAR(motion.drift_deg, 0, 1e-9) << "calm on the runway";
        }
        // A bank past 30 degrees marks the established turn. The demo's steep banks are expected
        // to the right, so the sign is checked too.
        if (std::fabs(host.value(79)) > 30) {
            EXPECT_LT(host.value(79), 0) << "banked right";
            EXPECT_GT(host.value(70), 800) << "turning right at about standard rate";
            EXPECT_GT(host.value(351) / 617, 1.2) << "pulling g in the turn";
            // North is taken as 2 degrees to either side. At the standard 3 degrees a second,
            // samples a second apart cannot step over a window 4 degrees wide.
            turned_through_north |= motion.heading_deg < 2 || motion.heading_deg > 358;
            drifted_left |= drift.element(5)->value[0] < -3;
        } else {
            // With little or no bank the heading must be the one before the turn, 300, or the one
            // after it, 60, to rounding. Another heading is allowed while the turn rate is not 0,
            // as when rolling in or out.
            const bool runway = std::fabs(motion.heading_deg - 300) < 1e-9;
            const bool rolled_out = std::fabs(motion.heading_deg - 60) < 1e-9;
            EXPECT_TRUE(runway || rolled_out || host.value(70) != 0)
                << "no turn without a bank: heading " << motion.heading_deg;
        }
        const double gyro_deg = host.value(81);
        // remainder folds the difference into -180 to 180, so a gyro at 359.9 and a heading of 0.1
        // differ by 0.2 degrees rather than 359.8.
        EXPECT_LT(std::fabs(std::remainder(gyro_deg - motion.heading_deg, 360)), 0.5)
            << "the gyro shows the heading flown";
        last_altitude_ft = altitude_ft;
    }
    // The checks in the loop stand behind conditions and would pass if those never held. These
    // sums and flags prove that the climb, the descent and the turn took place.
    EXPECT_GT(climbed_ft, 3000);
    EXPECT_GT(descended_ft, 1000);
    EXPECT_TRUE(turned_through_north);
    EXPECT_TRUE(drifted_left) << "the wind from the right of the nose drifts the aircraft left";
    EXPECT_EQ(host.value(331), 16383) << "gear down for landing";
    EXPECT_EQ(host.value(334), 16383) << "and the right leg, the slowest, down";
    EXPECT_EQ(host.value(328), 16383) << "landing flaps";
    EXPECT_EQ(host.value(325), 0) << "the speed brake in";
}

TEST(FlightFile, DemoFlightCruisesWithTheCockpitAlive) {
    bench::Host host;
    bench::open_panel(host, bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/panel.layout"),
                      GAUGE_MODULE_DIR);
    const bench::Flight demo = bench::read_flight("demo");
    bench::FlightPlayer player(demo, host);
    // One call plays the 1800 ticks up to 100 s, so the switches thrown earlier in the flight have
    // taken effect by the time the tokens are read.
    player.play_to(100 * kTicksPerSecond);
    const struct {
        uint32_t token;
        double value;
        const char* what;
    } cruise[] = {
        {364, 1, "power on"},         {565, 1, "generator on"},   {10, 1, "panel lights on"},
        {11, 1, "navigation lights"}, {368, 1, "strobe"},         {14, 1, "landing light"},
        {13, 1, "pitot heat"},        {131, 1, "engine running"}, {331, 0, "gear up"},
        {332, 0, "nose leg up"},      {328, 0, "flaps up"},
    };
    for (const auto& c : cruise)
        EXPECT_EQ(host.value(c.token), c.value) << c.what;
    EXPECT_NEAR(host.value(558), 0.75, 0.01) << "cruise power";
}

} // namespace
