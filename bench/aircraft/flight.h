// Simulated flights: a plan of legs flown over the WGS84 ellipsoid and fed to the host tick by tick.
//
// A flight is plain data: where it starts, then legs, each holding or turning its heading,
// holding or changing its true airspeed, in a wind, for a duration; and host variables set at
// given times. A FlightSource flies the plan one tick (1/18 s) at a time: the ground velocity
// is the air velocity (true airspeed along the true heading) plus the wind, and the position
// moves with it over the WGS84 ellipsoid. At each tick it writes the position (tokens 0x47 and
// 0x48, in the host units below) and the heading (token 0x56) into the host's variables; the
// host itself advances the tick counter (token 1) when it runs a tick.
//
//     bench::FlightPlan plan;
//     plan.start = {.latitude_deg = 52.3, .longitude_deg = 4.8, .heading_deg = 90, .airspeed_kt = 250};
//     plan.legs = {{.duration_s = 60, .wind = bench::Wind{.from_deg = 30, .speed_kt = 40}},
//                  {.duration_s = 60, .turn_rate_deg_s = 3}};
//     bench::FlightSource flight(plan);
//     bench::fly(host, flight, 120 * bench::kTicksPerSecond);
//     flight.state().ground_speed_kt;  // what a ground-speed gauge should show now
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bench/host/clock.h"

namespace bench {

class Host;

// The host variables a flight writes. The bench is the host, so the units are its own: those
// whose conversion in the gauges (10001750 units to 90 degrees of latitude; longitude times
// 1e-8 times 3.552713384847677e-7 times 360 in degrees) gives back the flight's position.
inline constexpr uint32_t kLatitudeToken = 0x47;  // north positive
inline constexpr uint32_t kLongitudeToken = 0x48; // east positive, -180 to 180 degrees
inline constexpr uint32_t kHeadingToken = 0x56;   // true heading, degrees 0 to 360

double latitude_to_host(double latitude_deg);
double longitude_to_host(double longitude_deg);

// Where a flight is and how it moves: geodetic position, true heading and true airspeed.
struct FlightMotion {
    double latitude_deg = 0;
    double longitude_deg = 0;
    double heading_deg = 0;
    double airspeed_kt = 0;
};
// Where and how a flight begins.
using FlightStart = FlightMotion;

// The wind as a pilot is told it: the true direction it blows from, and its speed.
struct Wind {
    double from_deg = 0;
    double speed_kt = 0;
};

// One part of a flight. A heading or airspeed that is given is taken at the leg's start; then
// for the whole leg the heading turns at `turn_rate_deg_s` (positive to the right) and the
// airspeed changes at `acceleration_kt_s` (the airspeed stops at 0). A wind that is given blows
// from the leg's start on; without one the wind stays as it was (calm at the start of a flight).
// A duration counts in whole ticks, rounded to the nearest; a leg of no ticks only sets.
struct Leg {
    double duration_s = 0;
    std::optional<double> heading_deg = std::nullopt;
    double turn_rate_deg_s = 0;
    std::optional<double> airspeed_kt = std::nullopt;
    double acceleration_kt_s = 0;
    std::optional<Wind> wind = std::nullopt;
};

// A host variable set to a value once the flight's clock reaches a time (rounded to a tick).
struct TokenSetting {
    double at_s = 0;
    uint32_t token = 0;
    double value = 0;
};

// Throw BenchError "WHERE: what is wrong" for a start or leg that cannot be flown.
void check_start(const FlightStart& start, const std::string& where);
void check_leg(const Leg& leg, const std::string& where);
// The ticks a leg lasts: its duration rounded to the nearest tick.
int leg_ticks(const Leg& leg);

struct FlightPlan {
    FlightStart start = {};
    std::vector<Leg> legs = {};
    std::vector<TokenSetting> settings = {}; // in any order; settings due at one tick keep their order
};

// The flight at its present tick: what a gauge following it should show.
struct FlightState {
    int tick = 0; // ticks flown
    double time_s = 0;
    double latitude_deg = 0;
    double longitude_deg = 0;
    double heading_deg = 0; // 0 to 360
    double airspeed_kt = 0;
    Wind wind = {};
    double ground_speed_kt = 0; // of the ground velocity at this instant
    double track_deg = 0;       // direction of that velocity, 0 to 360 (0 when standing still)
    double drift_deg = 0;       // track less heading, -180 to 180, positive to the right
};

class FlightSource {
public:
    // Checks the plan; throws BenchError naming the start, leg or setting that is wrong.
    explicit FlightSource(FlightPlan plan);

    // Flies one tick. After the last leg the flight holds its heading, airspeed and wind.
    // Throws BenchError when the flight comes within 0.01 degrees of a pole, where a heading
    // no longer says which way to move.
    void advance();

    // Writes the position and heading, and the settings now due that were not written yet.
    void write(Host& host);

    // Worked out when asked for, not on every tick: the reference holds until the next advance.
    const FlightState& state() const;
    const FlightPlan& plan() const { return plan_; }
    // Every leg has been flown.
    bool finished() const { return leg_ >= plan_.legs.size(); }

private:
    struct Velocity {
        double east_kt;
        double north_kt;
    };

    // A direction's sine and cosine, worked out again only when the direction changes, so that a
    // heading held or a wind blowing on costs no call on each tick.
    class DirectionTrig {
    public:
        double sin() const { return sin_; }
        double cos() const { return cos_; }
        void point(double direction_deg);

    private:
        double direction_deg_ = std::numeric_limits<double>::quiet_NaN(); // none yet
        double sin_ = 0;
        double cos_ = 0;
    };

    void enter_legs();
    void update_state(const FlightMotion& motion, int tick) const;
    Velocity ground_velocity(double heading_deg, double airspeed_kt) const;

    FlightPlan plan_;
    std::vector<int> setting_ticks_; // plan_.settings sorted by time, as ticks
    size_t settings_written_ = 0;
    size_t leg_ = 0;
    int leg_ticks_left_ = 0;
    int tick_ = 0;
    FlightMotion motion_; // at the present tick
    Wind wind_;
    mutable DirectionTrig heading_trig_;
    mutable DirectionTrig wind_trig_;
    mutable FlightState state_;
    mutable bool state_current_ = false; // state_ holds what state() shows
};

// Flies `ticks` ticks: each tick the flight moves on and writes its variables, then the host
// advances its tick counter and updates every running gauge.
void fly(Host& host, FlightSource& flight, int ticks);

} // namespace bench
