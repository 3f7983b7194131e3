// The flight source: legs flown tick by tick over the WGS84 ellipsoid, written into host variables.
#include "bench/aircraft/flight.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/aircraft/units.h"
#include "bench/host/host.h"

namespace bench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kTickSeconds = 1.0 / kTicksPerSecond;

// WGS84.
constexpr double kEquatorialRadius_m = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
// The square of the first eccentricity, about 0.00669438, which both radius functions below need.
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);

// The 32-bit builds compute on the x87 unit, in more than a double's precision until a value is
// stored. The functions marked noinline take their arguments rounded to doubles, as the calls
// they stand for always did, so that what the flight produces stays the same to the bit.

// Host units of the position, as the gauges convert them back.

constexpr double kPoleMargin_deg = 0.01;
constexpr double kPolarLimit_deg = 90.0 - kPoleMargin_deg;

double radians(double deg) { return deg * kPi / 180.0; }
double degrees(double rad) { return rad * 180.0 / kPi; }

// 0 up to 360. A direction less than a turn either side of 0 is its own remainder, without a call.
[[gnu::noinline]] double direction_deg(double deg) {
    // Folding takes two steps because fmod keeps the sign of its argument: 725 becomes 5, while
    // -450 becomes -90 and then 270.
    const double folded_deg = std::fabs(deg) < 360.0 ? deg : std::fmod(deg, 360.0);
    const double d = folded_deg < 0 ? folded_deg + 360.0 : folded_deg;
    // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360, so that case is turned
    // into 0 to keep the range half open.
    return d < 360.0 ? d : 0.0;
}

// -180 to 180.
double signed_deg(double deg) {
    // Exactly 180 stays 180 and -180 also becomes 180, so each direction has one value; 190
    // becomes -170.
    const double d = direction_deg(deg);
    return d > 180.0 ? d - 360.0 : d;
}

// Radii of curvature of the ellipsoid at a latitude: along the meridian and across it.
double meridian_radius_m(double latitude_rad) {
    const double s = std::sin(latitude_rad);
    const double w2 = 1 - kEccentricitySquared * s * s;
    // The divisor is w2 to the power 1.5, written with one square root. The radius grows from
    // about 6335 km at the equator to about 6400 km at a pole.
    return kEquatorialRadius_m * (1 - kEccentricitySquared) / (w2 * std::sqrt(w2));
}

double normal_radius_m(double latitude_rad) {
    const double s = std::sin(latitude_rad);
    return kEquatorialRadius_m / std::sqrt(1 - kEccentricitySquared * s * s);
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void require(bool ok, const std::string& where, const std::string& what) {
    if (!ok)
        throw BenchError(where + ": " + what);
}

void require_finite(double v, const std::string& where, const char* name) {
    require(std::isfinite(v), where, std::string(name) + " is not a number");
}

void check_wind(const Wind& w, const std::string& where) {
    require_finite(w.from_deg, where, "wind direction");
    require_finite(w.speed_kt, where, "wind speed");
    require(w.speed_kt >= 0, where, "wind speed " + number(w.speed_kt) + " is negative");
}

// Halves round away from zero. At 18 ticks a second 0.02 s is 0.36 of a tick and gives 0, while
// 0.03 s is 0.54 and gives 1. The cast relies on callers having bounded the product below 1e9,
// which fits an int.
int ticks_of(double seconds) { return static_cast<int>(std::lround(seconds * kTicksPerSecond)); }

} // namespace

// Longitude and heading need only be finite, since the constructor folds them into range. Latitude
// has to lie within the same limit that advance() enforces after each step.
void check_start(const FlightStart& s, const std::string& where) {
    require_finite(s.latitude_deg, where, "latitude");
    require_finite(s.longitude_deg, where, "longitude");
    require_finite(s.heading_deg, where, "heading");
    require_finite(s.airspeed_kt, where, "airspeed");
    require(std::fabs(s.latitude_deg) <= kPolarLimit_deg, where,
            "latitude " + number(s.latitude_deg) + " is not within " + number(kPolarLimit_deg) +
                " degrees of the equator");
    require(s.airspeed_kt >= 0, where, "airspeed " + number(s.airspeed_kt) + " is negative");
}

void check_leg(const Leg& leg, const std::string& where) {
    require_finite(leg.duration_s, where, "duration");
    require(leg.duration_s >= 0, where, "duration " + number(leg.duration_s) + " s is negative");
    // Tested on the product in floating point, before ticks_of() converts it to an int.
    require(leg.duration_s * kTicksPerSecond < 1e9, where,
            "duration " + number(leg.duration_s) + " s is too long");
    require_finite(leg.turn_rate_deg_s, where, "turn rate");
    require_finite(leg.acceleration_kt_s, where, "acceleration");
    if (leg.heading_deg)
        require_finite(*leg.heading_deg, where, "heading");
    if (leg.airspeed_kt) {
        require_finite(*leg.airspeed_kt, where, "airspeed");
        require(*leg.airspeed_kt >= 0, where, "airspeed " + number(*leg.airspeed_kt) + " is negative");
    }
    if (leg.wind)
        check_wind(*leg.wind, where);
}

int leg_ticks(const Leg& leg) { return ticks_of(leg.duration_s); }

double latitude_to_host(double latitude_deg) { return latitude_deg * kLatitudeUnitsPerDegree; }

double longitude_to_host(double longitude_deg) { return longitude_deg / kLongitudeDegreesPerUnit; }

// The order matters: everything is checked before it is used, and the errors number legs and
// settings as the plan gave them, before the sort. The legs are entered last so that a heading or
// airspeed given by the first leg replaces the start's.
FlightSource::FlightSource(FlightPlan plan) : plan_(std::move(plan)) {
    check_start(plan_.start, "flight plan: start");
    for (size_t i = 0; i < plan_.legs.size(); ++i)
        check_leg(plan_.legs[i], "flight plan: leg " + std::to_string(i + 1));
    for (size_t i = 0; i < plan_.settings.size(); ++i) {
        const TokenSetting& s = plan_.settings[i];
        const std::string where = "flight plan: setting " + std::to_string(i + 1);
        require_finite(s.at_s, where, "time");
        require(s.at_s >= 0 && s.at_s * kTicksPerSecond < 1e9, where,
                "time " + number(s.at_s) + " s is not in the flight");
        require(s.token != 0, where, "token 0 names no variable");
    }
    // Compares ticks rather than seconds, so settings at 1.01 s and 1.00 s, both tick 18, keep the
    // plan's order and the later one in the plan is written last.
    std::stable_sort(
        plan_.settings.begin(), plan_.settings.end(),
        [](const TokenSetting& a, const TokenSetting& b) { return ticks_of(a.at_s) < ticks_of(b.at_s); });
    // Filled after the sort, because write() uses one index for both vectors.
    for (const TokenSetting& s : plan_.settings)
        setting_ticks_.push_back(ticks_of(s.at_s));

    motion_.latitude_deg = plan_.start.latitude_deg;
    motion_.longitude_deg = signed_deg(plan_.start.longitude_deg);
    motion_.heading_deg = direction_deg(plan_.start.heading_deg);
    motion_.airspeed_kt = plan_.start.airspeed_kt;
    enter_legs();
}

// Compared bit for bit: the sines of -0 and +0 differ in their sign.
void FlightSource::DirectionTrig::point(double direction_deg) {
    // The initial NaN has different bits from any finite direction, so the first call always works
    // out the sine and cosine.
    if (std::bit_cast<uint64_t>(direction_deg) == std::bit_cast<uint64_t>(direction_deg_))
        return;
    direction_deg_ = direction_deg;
    const double rad = radians(direction_deg);
    sin_ = std::sin(rad);
    cos_ = std::cos(rad);
}

// Air velocity along the heading plus the wind, which blows toward the opposite of `from`.
[[gnu::noinline]] FlightSource::Velocity FlightSource::ground_velocity(double heading_deg,
                                                                       double airspeed_kt) const {
    // Both caches must be pointed before they are read below. Heading 90 at 250 kt with wind from
    // 30 at 40 kt gives 250 - 20 = 230 kt east and about -34.6 kt north.
    heading_trig_.point(heading_deg);
    wind_trig_.point(wind_.from_deg);
    return {airspeed_kt * heading_trig_.sin() - wind_.speed_kt * wind_trig_.sin(),
            airspeed_kt * heading_trig_.cos() - wind_.speed_kt * wind_trig_.cos()};
}

// Takes up the legs that begin now: their heading, airspeed and wind; legs of no ticks pass.
void FlightSource::enter_legs() {
    // On leaving the loop either leg_ is a leg with ticks still to fly or every leg is done. What
    // a leg of no ticks sets carries over into the next one unless that leg sets it again.
    while (leg_ticks_left_ == 0 && leg_ < plan_.legs.size()) {
        const Leg& leg = plan_.legs[leg_];
        if (leg.heading_deg)
            motion_.heading_deg = direction_deg(*leg.heading_deg);
        if (leg.airspeed_kt)
            motion_.airspeed_kt = *leg.airspeed_kt;
        if (leg.wind)
            wind_ = *leg.wind;
        leg_ticks_left_ = leg_ticks(leg);
        if (leg_ticks_left_ == 0)
            ++leg_;
    }
}

void FlightSource::advance() {
    const FlightMotion before = motion_;
    const Leg* leg = finished() ? nullptr : &plan_.legs[leg_];
    const double turn_deg_s = leg ? leg->turn_rate_deg_s : 0.0;
    const double acceleration_kt_s = leg ? leg->acceleration_kt_s : 0.0;

    // Midpoint rule: the velocity half way through the tick, the radii half way along the step.
    const double half_s = kTickSeconds / 2;
    // Turning at 3 degrees a second, the velocity is taken 1/12 degree past the present heading.
    // The sum may pass 360, which the sine and cosine accept. The airspeed is held at 0 here as it
    // is at the end of the tick.
    const Velocity v = ground_velocity(motion_.heading_deg + turn_deg_s * half_s,
                                       std::max(0.0, motion_.airspeed_kt + acceleration_kt_s * half_s));
    const double north_m = v.north_kt * kMetresPerSecondPerKnot * kTickSeconds;
    const double east_m = v.east_kt * kMetresPerSecondPerKnot * kTickSeconds;
    const double lat_rad = radians(motion_.latitude_deg);
    // A first estimate of the latitude half way along the step, used only to choose the meridian
    // radius for the real step.
    const double half_way_rad = lat_rad + north_m / 2 / meridian_radius_m(lat_rad);
    const double step_lat_rad = north_m / meridian_radius_m(half_way_rad);
    const double mid_rad = lat_rad + step_lat_rad / 2;
    // The parallel's radius shrinks with the cosine of the latitude and reaches 0 at a pole, where
    // a step east has no finite longitude; hence the polar limit.
    const double step_lon_rad = east_m / (normal_radius_m(mid_rad) * std::cos(mid_rad));

    motion_.latitude_deg += degrees(step_lat_rad);
    motion_.longitude_deg = signed_deg(motion_.longitude_deg + degrees(step_lon_rad));
    motion_.heading_deg = direction_deg(motion_.heading_deg + turn_deg_s * kTickSeconds);
    motion_.airspeed_kt = std::max(0.0, motion_.airspeed_kt + acceleration_kt_s * kTickSeconds);
    ++tick_;
    // Thrown before the leg's countdown and enter_legs(), so wind_ is still the one that blew
    // during the last tick flown and update_state() can combine it with the saved motion.
    if (std::fabs(motion_.latitude_deg) > kPolarLimit_deg) {
        // The state stays as the last tick flown left it; only its tick counts on.
        if (!state_current_)
            update_state(before, tick_ - 1);
        state_.tick = tick_;
        throw BenchError("flight: at " + number(tick_ * kTickSeconds) + " s the flight comes within " +
                         number(kPoleMargin_deg) + " degrees of a pole, where it cannot be flown");
    }
    state_current_ = false;
    // The next leg is entered on the tick that ends this one. After a 60 s leg, tick 1080 already
    // shows the next leg's heading, airspeed and wind, at the position the old leg reached.
    if (leg && --leg_ticks_left_ == 0) {
        ++leg_;
        enter_legs();
    }
}

const FlightState& FlightSource::state() const {
    if (!state_current_)
        update_state(motion_, tick_);
    return state_;
}

// Takes the motion and tick as arguments so that advance() can ask for the motion before a failed
// step.
void FlightSource::update_state(const FlightMotion& m, int tick) const {
    const Velocity v = ground_velocity(m.heading_deg, m.airspeed_kt);
    state_.tick = tick;
    state_.time_s = tick * kTickSeconds;
    state_.latitude_deg = m.latitude_deg;
    state_.longitude_deg = m.longitude_deg;
    state_.heading_deg = m.heading_deg;
    state_.airspeed_kt = m.airspeed_kt;
    state_.wind = wind_;
    state_.ground_speed_kt = std::hypot(v.east_kt, v.north_kt);
    // East comes first in atan2, which makes the angle run clockwise from north: 230 east and
    // -34.6 north give a track of about 98.6.
    state_.track_deg =
        state_.ground_speed_kt > 0 ? direction_deg(degrees(std::atan2(v.east_kt, v.north_kt))) : 0.0;
    // Folded so that a difference across north stays small: track 5 less heading 355 is -350,
    // shown as 10.
    state_.drift_deg = signed_deg(state_.track_deg - m.heading_deg);
    state_current_ = true;
}

void FlightSource::write(Host& host) {
    host.set(kLatitudeToken, latitude_to_host(motion_.latitude_deg));
    host.set(kLongitudeToken, longitude_to_host(motion_.longitude_deg));
    host.set(kHeadingToken, motion_.heading_deg);
    // The index only moves forward, so each setting is written once, and after several advances
    // without a write all those due are caught up. Coming after the position and heading, a
    // setting for one of those tokens wins until the next write.
    for (; settings_written_ < plan_.settings.size() && setting_ticks_[settings_written_] <= tick_;
         ++settings_written_)
        host.set(plan_.settings[settings_written_].token, plan_.settings[settings_written_].value);
}

// The flight moves before its first write, so a setting at 0 s reaches the host with tick 1 on a
// new flight. If advance() throws, nothing is written and the host does not run that tick.
void fly(Host& host, FlightSource& flight, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        flight.advance();
        flight.write(host);
        host.run_ticks(1);
    }
}

} // namespace bench
