// The flight source's motion over WGS84, measured with GeographicLib's geodesics and rhumb lines.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench/aircraft/flight.h"
#include "bench/host/needle.h"

namespace {

// A knot is 1852 m in 3600 s, so knots times seconds times this factor gives metres: 300 kt for
// 600 s is 92600 m.
constexpr double kMetresPerKnotSecond = 1852.0 / 3600.0;

TEST(FlightGeodesy, EveryTickMovesTheGroundSpeedAlongTheTrack) {
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    for (double lat_deg : {0.0, 30.0, -45.0, 60.0, 80.0})
        for (double heading_deg : {0.0, 45.0, 90.0, 135.0, 200.0, 270.0, 315.0}) {
            SCOPED_TRACE(std::to_string(lat_deg) + " deg, heading " + std::to_string(heading_deg));
            // The wind comes from 60 degrees right of the heading, so track and ground speed
            // differ from heading and airspeed: 250 - 40 cos 60 = 230 kt ahead and 34.6 kt to the
            // left make 232.6 kt, 8.6 degrees left of the heading.
            bench::FlightSource flight(
                {.start = {lat_deg, 30, heading_deg, 250},
                 .legs = {{.duration_s = 20, .wind = bench::Wind{heading_deg + 60, 40}}}});
            for (int tick = 0; tick < 10 * bench::kTicksPerSecond; ++tick) {
                // A copy, because advance() moves the state on and the position before the tick is
                // still needed.
                const bench::FlightState before = flight.state();
                flight.advance();
                const bench::FlightState& after = flight.state();
                double distance_m, azimuth1_deg, azimuth2_deg;
                wgs84.Inverse(before.latitude_deg, before.longitude_deg, after.latitude_deg,
                              after.longitude_deg, distance_m, azimuth1_deg, azimuth2_deg);
                const double expected_m =
                    after.ground_speed_kt * kMetresPerKnotSecond / bench::kTicksPerSecond;
                ASSERT_NEAR(distance_m / expected_m, 1, 1e-7) << "tick " << tick;
                // A geodesic's azimuth changes along it as the meridians converge, so the track is
                // compared with the mean of both ends. Folding the difference first matters near
                // south: 179.9 and -179.9 lie 0.2 apart, giving 180 and not 0.
                const double chord_deg = azimuth1_deg + bench::fold_deg(azimuth2_deg - azimuth1_deg) / 2;
                ASSERT_NEAR(bench::fold_deg(chord_deg - after.track_deg), 0, 1e-5) << "tick " << tick;
            }
        }
}

// With no wind the track equals the heading, and a constant track over the ellipsoid is a rhumb
// line. The errors of all the ticks in 600 s together must stay under 1 cm.
TEST(FlightGeodesy, ASteadyCalmLegFliesTheRhumbLine) {
    const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    constexpr double kLeg_s = 600;
    for (double lat_deg : {0.0, 40.0, -70.0, 80.0})
        for (double heading_deg : {10.0, 90.0, 160.0, 300.0}) {
            SCOPED_TRACE(std::to_string(lat_deg) + " deg, heading " + std::to_string(heading_deg));
            bench::FlightSource flight({.start = {lat_deg, -170, heading_deg, 300}});
            for (int tick = 0; tick < kLeg_s * bench::kTicksPerSecond; ++tick)
                flight.advance();
            double lat2_deg, lon2_deg;
            rhumb.Direct(lat_deg, -170, heading_deg, 300 * kMetresPerKnotSecond * kLeg_s, lat2_deg, lon2_deg);
            double apart_m;
            wgs84.Inverse(lat2_deg, lon2_deg, flight.state().latitude_deg, flight.state().longitude_deg,
                          apart_m);
            EXPECT_LT(apart_m, 0.01) << "after 50 nautical miles";
        }
}

} // namespace
