// The bench's flight source: plans, legs, winds, the variables it writes, and a gauge following it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bench/aircraft/flight.h"
#include "support.h"

namespace {

// NaN compares false with every number, so a range check such as x < 0 lets it through; plans
// holding it must be refused by a check of their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The result is a double and may hold part of a tick. A loop that counts an int up to it flies a
// started tick in full.
double seconds(double s) { return s * bench::kTicksPerSecond; }

// Each call flies a new source from the plan's start, so samples at different times do not affect
// one another. At 0 s no tick is flown and the start state comes back. The state is returned by
// value because the source ends with the call.
bench::FlightState flown(const bench::FlightPlan& plan, double s) {
    bench::FlightSource flight(plan);
    for (int i = 0; i < seconds(s); ++i)
        flight.advance();
    return flight.state();
}

TEST(FlightSource, WritesPositionAndHeadingInHostUnits) {
    bench::Host host;
    bench::FlightSource flight(
        {.start = {.latitude_deg = -33.5, .longitude_deg = 151.25, .heading_deg = 200}});
    // No tick has been flown, so these are the start values themselves: latitude -33.5 becomes
    // about -3722873.6 units.
    flight.write(host);
    // 10001750 units are 90 degrees; longitude units times 1e-8 x 3.552713384847677e-7 x 360 are degrees.
    EXPECT_DOUBLE_EQ(host.value(0x47), -33.5 * 10001750 / 90);
    EXPECT_DOUBLE_EQ(host.value(0x48) * 1e-8 * 3.552713384847677e-7 * 360, 151.25);
    EXPECT_EQ(host.value(0x56), 200.0);
}

// Wind is named by where it comes from, so its vector points the opposite way. In the last case
// wind from 80 blows towards 260, square to heading 350: 150 kt each way make 212.13 kt on track
// 305. Drift is track minus heading, here -45, so a positive drift is to the right.
TEST(FlightSource, GroundVelocityIsAirVelocityPlusWind) {
    const struct {
        double heading_deg, airspeed_kt, wind_from_deg, wind_kt;
        double ground_speed_kt, track_deg, drift_deg;
    } cases[] = {
        {90, 250, 0, 0, 250, 90, 0},            // calm
        {0, 100, 270, 100, 141.421356, 45, 45}, // wind from the left: drift right
        {180, 200, 180, 50, 150, 180, 0},       // headwind
        {270, 200, 90, 50, 250, 270, 0},        // tailwind
        {350, 150, 80, 150, 212.132034, 305, -45},
    };
    for (const auto& c : cases) {
        const bench::FlightState s =
            flown({.start = {.latitude_deg = 10, .heading_deg = c.heading_deg, .airspeed_kt = c.airspeed_kt},
                   .legs = {{.duration_s = 1, .wind = bench::Wind{c.wind_from_deg, c.wind_kt}}}},
                  0.5);
        SCOPED_TRACE("heading " + std::to_string(c.heading_deg));
        // Looser than the angles because the expected speeds are written with six decimals.
        EXPECT_NEAR(s.ground_speed_kt, c.ground_speed_kt, 1e-5);
        EXPECT_NEAR(s.track_deg, c.track_deg, 1e-9);
        EXPECT_NEAR(s.drift_deg, c.drift_deg, 1e-9);
    }
}

TEST(FlightSource, LegsTurnAccelerateAndKeepTheirWind) {
    // The legs end at 10, 70, 80, 80 and 85 s, and what a leg leaves out carries over from the one
    // before: only the first names a wind, yet it holds to the end. The turn takes 350 through 350
    // + 3 x 30 = 440, that is 80, at 40 s. Speed reaches 210 kt at 75 s, is set to 100 at 80 s,
    // falls to 40 at 82 s and is held at 0 from about 83.3 s.
    const bench::FlightPlan plan = {
        .start = {.latitude_deg = 40, .longitude_deg = -100, .heading_deg = 350, .airspeed_kt = 200},
        .legs =
            {
                {.duration_s = 10, .wind = bench::Wind{90, 30}},
                {.duration_s = 60, .turn_rate_deg_s = 3}, // standard rate, right
                {.duration_s = 10, .heading_deg = 10, .acceleration_kt_s = 2},
                {.duration_s = 0, .airspeed_kt = 100},       // only sets
                {.duration_s = 5, .acceleration_kt_s = -30}, // stops at 0
            },
    };
    const struct {
        double at_s, heading_deg, airspeed_kt;
    } cases[] = {
        {0, 350, 200},      {10, 350, 200}, {40, 80, 200},
        {69.5, 168.5, 200}, {70, 10, 200}, // the next leg's heading is taken as it begins
        {75, 10, 210},      {80, 10, 100},  {82, 10, 40},
        {85, 10, 0},        {90, 10, 0},
    };
    for (const auto& c : cases) {
        const bench::FlightState s = flown(plan, c.at_s);
        EXPECT_NEAR(s.heading_deg, c.heading_deg, 1e-9) << "at " << c.at_s << " s";
        EXPECT_NEAR(s.airspeed_kt, c.airspeed_kt, 1e-9) << "at " << c.at_s << " s";
        EXPECT_EQ(s.wind.from_deg, 90.0) << "at " << c.at_s << " s";
        EXPECT_EQ(s.wind.speed_kt, 30.0) << "at " << c.at_s << " s";
        // Ticks go on counting after the last leg, as the sample at 90 s shows.
        EXPECT_EQ(s.tick, seconds(c.at_s));
    }
    bench::FlightSource flight(plan);
    // Stops one tick short of the plan's end, so that the next advance() alone must turn
    // finished() true.
    for (int i = 0; i < seconds(85) - 1; ++i)
        flight.advance();
    EXPECT_FALSE(flight.finished());
    flight.advance();
    EXPECT_TRUE(flight.finished());
}

TEST(FlightSource, DurationsCountInWholeTicks) {
    // 18 degrees a second is 1 degree a tick. After one tick the heading would be 1 if the first
    // leg were still running, but the second leg has begun and set it to 90.
    const bench::FlightPlan plan = {.start = {.heading_deg = 0, .airspeed_kt = 100},
                                    .legs = {{.duration_s = 0.08, .turn_rate_deg_s = 18}, // 1.44 ticks: 1
                                             {.duration_s = 0.03, .heading_deg = 90}}};   // 0.54 ticks: 1
    EXPECT_NEAR(flown(plan, 1.0 / 18).heading_deg, 90, 1e-9) << "one tick of turning, then the next leg";
    bench::FlightSource flight(plan);
    flight.advance();
    flight.advance();
    EXPECT_TRUE(flight.finished());
}

TEST(FlightSource, SettingsAreWrittenOnceWhenDue) {
    bench::Host host;
    // At 18 ticks a second these fall due at ticks 18, 9, 18 and 0. They are listed out of time
    // order, so the source cannot rely on the plan being sorted.
    bench::FlightSource flight({.settings = {{.at_s = 1, .token = 0x99, .value = 2},
                                             {.at_s = 0.5, .token = 0x99, .value = 1},
                                             {.at_s = 1, .token = 0x99, .value = 3},
                                             {.at_s = 0, .token = 0x98, .value = 7}}});
    // The setting for time 0 is due before any tick is flown, while variable 0x99 still holds 0.
    flight.write(host);
    EXPECT_EQ(host.value(0x98), 7.0);
    EXPECT_EQ(host.value(0x99), 0.0);
    bench::fly(host, flight, 9);
    EXPECT_EQ(host.value(0x99), 1.0);
    // Both variables are overwritten by hand. If a past setting were written again on a later
    // tick, it would replace these values by tick 17.
    host.set(0x99, 5);
    host.set(0x98, 5);
    bench::fly(host, flight, 8);
    EXPECT_EQ(host.value(0x99), 5.0) << "written once";
    // Tick 18 makes both settings for 1 s due. The value 2 is written first and 3 after it, so 3
    // remains.
    bench::fly(host, flight, 1);
    EXPECT_EQ(host.value(0x99), 3.0) << "settings due at one tick in the plan's order";
    EXPECT_EQ(host.value(0x98), 5.0);
    EXPECT_EQ(host.value(bench::Host::kTickToken), 18.0) << "the host counts the ticks flown";
}

TEST(FlightSource, LongitudeStaysWithinAHalfCircleAcrossTheAntimeridian) {
    bench::Host host;
    bench::FlightSource flight(
        {.start = {.latitude_deg = 0, .longitude_deg = 179.99, .heading_deg = 90, .airspeed_kt = 600}});
    // 600 kt for 60 s covers 18520 m, about 0.16637 degrees at the equator. From 179.99 that
    // passes 180 and must come out near -179.84363, both in the state and in the host's variable.
    bench::fly(host, flight, static_cast<int>(seconds(60)));
    const double lon_deg = flight.state().longitude_deg;
    // 10 nautical miles along the equator of the WGS84 ellipsoid (radius 6378137 m).
    EXPECT_NEAR(lon_deg, 179.99 + 10 * 1852 / (6378137 * test::kPi / 180) - 360, 1e-9);
    EXPECT_NEAR(host.value(0x48) * 1e-8 * 3.552713384847677e-7 * 360, lon_deg, 1e-9);
}

// The constructor itself must throw, before any tick is flown. Legs and settings are numbered from
// 1 in the messages, so the second leg's negative duration is reported as leg 2.
TEST(FlightSource, RejectsBadPlansNamingTheFault) {
    const struct {
        bench::FlightPlan plan;
        const char* fault;
    } cases[] = {
        {{.start = {.latitude_deg = 95}}, "start: latitude 95"},
        {{.start = {.airspeed_kt = -1}}, "start: airspeed -1 is negative"},
        {{.start = {.heading_deg = kNaN}}, "start: heading is not a number"},
        {{.legs = {{.duration_s = 5}, {.duration_s = -2}}}, "leg 2: duration -2 s is negative"},
        {{.legs = {{.duration_s = 5, .wind = bench::Wind{0, -10}}}}, "leg 1: wind speed -10 is negative"},
        {{.legs = {{.duration_s = kNaN}}}, "leg 1: duration is not a number"},
        {{.settings = {{.at_s = 1, .token = 0}}}, "setting 1: token 0 names no variable"},
        {{.settings = {{.at_s = -1, .token = 5}}}, "setting 1: time -1 s is not in the flight"},
    };
    for (const auto& c : cases) {
        try {
            bench::FlightSource flight(c.plan);
            ADD_FAILURE() << "accepted: " << c.fault;
        } catch (const bench::BenchError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            // The message must hold no line break, so that it can be shown as a single line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line: " << e.what();
        }
    }
}

TEST(FlightSource, StopsWithAnErrorBeforeAPole) {
    // The pole is about 11.2 km away, which 600 kt covers in some 36 s, well inside the 120 s
    // loop. Without the error the loop would run out and report a failure.
    bench::FlightSource flight({.start = {.latitude_deg = 89.9, .heading_deg = 0, .airspeed_kt = 600}});
    try {
        for (int i = 0; i < seconds(120); ++i)
            flight.advance();
        ADD_FAILURE() << "flew to " << flight.state().latitude_deg;
    } catch (const bench::BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("pole"), std::string::npos) << e.what();
        // The state can still be read after the throw, and the failed tick must not have carried
        // the latitude to the pole.
        EXPECT_LT(flight.state().latitude_deg, 90.0);
    }
}

// The meter follows a flight: after 6 s of steady flight its reading is within 0.6 % of the
// ground speed and its needle within 1 degree of the drift.
TEST(FlightSource, TheDriftMeterFollowsASteadyFlight) {
    // The third flight starts 0.01 degrees short of the antimeridian at latitude 80, under 200 m,
    // and crosses it within the first 6 s, so the gauge also has to cope with the longitude
    // changing sign.
    const struct {
        double lat_deg, lon_deg, heading_deg, wind_from_deg;
    } cases[] = {{0, 10, 45, 300}, {60, -20, 180, 90}, {80, 179.99, 90, 45}, {-45, 100, 9.2, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE("latitude " + std::to_string(c.lat_deg) + ", heading " + std::to_string(c.heading_deg));
        bench::Host host;
        const bench::Module& module = host.load(test::module_path("Korvo_Drift"));
        bench::Gauge& gauge = host.start(module, "Korvo Ground Speed and Drift Gauge");
        bench::FlightSource flight({.start = {c.lat_deg, c.lon_deg, c.heading_deg, 250},
                                    .legs = {{.duration_s = 60, .wind = bench::Wind{c.wind_from_deg, 40}}}});
        bench::fly(host, flight, static_cast<int>(seconds(6)));
        for (int i = 0; i < 30; ++i) {
            // Thirty samples three ticks apart cover 5 s more. The flight ends at 11 s, inside the
            // 60 s leg, so speed and wind stay steady throughout.
            bench::fly(host, flight, 3);
            ASSERT_NEAR(test::drift_meter_reading_kt(gauge) / flight.state().ground_speed_kt, 1, 0.006);
            ASSERT_NEAR(gauge.element(5)->value[0], flight.state().drift_deg, 1.0);
        }
    }
}

} // namespace
