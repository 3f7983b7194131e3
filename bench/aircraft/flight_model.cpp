// The live bench's flight model: a few lines of physics that make the panel fly.
#include "bench/aircraft/flight_model.h"

#include <algorithm>
#include <cmath>

#include "bench/aircraft/units.h"
#include "bench/host/host.h"

namespace bench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTick_s = 1.0 / kTicksPerSecond;
constexpr double kGravity_kt_s = 9.80665 / (1852.0 / 3600.0);
constexpr double kGravity_m_s2 = 9.80665;
constexpr double kFeetPerSecondPerKnot = 1852.0 / 0.3048 / 3600.0;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;

// Where the aircraft stands at the start: the demo flight's runway.
constexpr double kStartLatitude_deg = 52.3;
constexpr double kStartLongitude_deg = 4.8;
constexpr double kStartHeading_deg = 300;
constexpr double kField_ft = 1183;

// The aircraft: full thrust gains 10 knots a second, against a drag that balances it at 360 knots.
constexpr double kFullThrust_kt_s = 10;
constexpr double kDrag_per_kt2 = kFullThrust_kt_s / (360.0 * 360.0);
constexpr double kRolling_kt_s = 0.3;
constexpr double kLiftOff_kt = 120;
// Below this indicated airspeed the wing holds up less of the aircraft, as the square of the speed,
// and the rest of it sinks, up to this rate with no speed at all; the nose drops faster than the
// stick raises it. Indicated airspeed falls with height, so the aircraft stalls high up at any
// speed it can reach: that is its ceiling.
constexpr double kStall_kt = 90;
constexpr double kStallSink_ft_s = 60;
constexpr double kStallPitch_deg_s = 6;
// The air thins with height, and with it the thrust and the drag (the standard atmosphere's density
// below the tropopause); nothing flies above this.
constexpr double kDensityLapse_per_ft = 6.8756e-6;
constexpr double kDensityExponent = 4.2559;
constexpr double kCeiling_ft = 40000;
// Thrust grows as the eighth power of the engine's speed: too little to roll at idle, all of it at 100 %.
constexpr double kThrustExponent = 8;
constexpr double kFullRpm_pct = 100;
// A light wind from the east aloft, so that the drift meter has something to show.
constexpr Wind kWindAloft = {90, 20};

// The stick: degrees a second while an arrow key is held, within what the model flies.
constexpr double kPitchRate_deg_s = 4;
constexpr double kBankRate_deg_s = 15;
constexpr double kMaxPitch_deg = 30;
constexpr double kMaxBank_deg = 60;

// Host variables, in the units the gauges read (as the demo flight writes them).
constexpr uint32_t kAirspeedToken = 61;      // indicated, knots
constexpr uint32_t kMachToken = 64;          // x 20480
constexpr uint32_t kLoadFactorToken = 351;   // 617 per g
constexpr uint32_t kAoaToken = 349;          // 24000 less 400 per unit
constexpr uint32_t kAltitudeToken = 74;      // feet
constexpr uint32_t kVerticalSpeedToken = 65; // x 0.797194 is feet a minute
constexpr uint32_t kClimbFeetToken = 556;    // feet a second
constexpr uint32_t kPitchToken = 77;         // degrees, nose down positive
constexpr uint32_t kBankToken = 79;          // degrees, left wing down positive
constexpr uint32_t kGyroHeadingToken = 81;   // degrees
constexpr uint32_t kTurnRateToken = 70;      // 900 at standard rate (3 degrees a second), right positive
constexpr uint32_t kRpmToken = 624;          // percent, as the engine model writes it
constexpr double kAoaAtLiftOff = 12; // units at 1 g and 140 knots
constexpr double kAoaReference_kt = 140;
constexpr double kMaxAoa = 30;
// Indicated airspeed: the true airspeed less 2 % for each thousand feet.
constexpr double kIndicatedLossPerFoot = 0.02 / 1000;
// The speed of sound falls with the temperature, 1.98 K a thousand feet from 288.15 K.
constexpr double kSoundAtSea_kt = 661.47;
constexpr double kSeaTemperature_K = 288.15;
constexpr double kLapse_K_ft = 0.0019812;

double radians(double deg) { return deg * kPi / 180; }
double degrees(double rad) { return rad * 180 / kPi; }

} // namespace

FlightModel::FlightModel()
    : state_{kStartLatitude_deg, kStartLongitude_deg, kStartHeading_deg, 0, kField_ft, 0, 0, 0, false} {}

const std::map<uint32_t, std::string>& FlightModel::names() {
    static const std::map<uint32_t, std::string> names = {
        {kLatitudeToken, "latitude"}, {kLongitudeToken, "longitude"}, {kHeadingToken, "heading_deg"}};
    return names;
}

void FlightModel::hold(StickKey key, bool down) { held_[static_cast<int>(key)] = down; }

void FlightModel::advance(Host& host) {
    State& s = state_;
    // A value the pilot typed over what the model wrote last is where the aircraft now is.
    const double typed_altitude_ft = host.value(kAltitudeToken);
    if (typed_altitude_ft != written_altitude_ft_ && typed_altitude_ft >= kField_ft) {
        s.altitude_ft = typed_altitude_ft;
        s.airborne = s.airborne || typed_altitude_ft > kField_ft;
    }
    const double typed_ias_kt = host.value(kAirspeedToken);
    const double indicated_factor = 1 - kIndicatedLossPerFoot * s.altitude_ft;
    if (typed_ias_kt != written_ias_kt_ && typed_ias_kt >= 0 && indicated_factor > 0)
        s.airspeed_kt = typed_ias_kt / indicated_factor;
    if (host.value(kPitchToken) != -s.pitch_deg)
        s.pitch_deg = -host.value(kPitchToken);
    if (host.value(kBankToken) != -s.bank_deg)
        s.bank_deg = -host.value(kBankToken);

    const double rpm = std::clamp(host.value(kRpmToken) / kFullRpm_pct, 0.0, 1.0);
    const double density = std::pow(std::max(0.0, 1 - kDensityLapse_per_ft * s.altitude_ft), kDensityExponent);
    const double thrust_kt_s = kFullThrust_kt_s * std::pow(rpm, kThrustExponent) * density;
    const double indicated_kt = s.airspeed_kt * std::max(0.0, 1 - kIndicatedLossPerFoot * s.altitude_ft);
    const double held_up = s.airborne ? std::min(1.0, std::pow(indicated_kt / kStall_kt, 2)) : 1.0;

    // The stick.
    const double pitch_step = kPitchRate_deg_s * kTick_s, bank_step = kBankRate_deg_s * kTick_s;
    if (held_[static_cast<int>(StickKey::Up)])
        s.pitch_deg -= pitch_step;
    if (held_[static_cast<int>(StickKey::Down)])
        s.pitch_deg += pitch_step;
    if (held_[static_cast<int>(StickKey::Left)])
        s.bank_deg -= bank_step;
    if (held_[static_cast<int>(StickKey::Right)])
        s.bank_deg += bank_step;
    if (held_up < 1)
        s.pitch_deg -= kStallPitch_deg_s * kTick_s;
    s.pitch_deg = std::clamp(s.pitch_deg, s.airborne ? -kMaxPitch_deg : 0.0, kMaxPitch_deg);
    s.bank_deg = s.airborne ? std::clamp(s.bank_deg, -kMaxBank_deg, kMaxBank_deg) : 0.0;

    // Off the ground above the lift-off speed with the nose up. The path: up at the pitch as far as
    // the wing holds the aircraft, sinking for the rest; level at the ceiling.
    if (!s.airborne && s.airspeed_kt >= kLiftOff_kt && s.pitch_deg > 0)
        s.airborne = true;
    double climb_ft_s = s.airborne ? s.airspeed_kt * kFeetPerSecondPerKnot * std::sin(radians(s.pitch_deg)) *
                                             held_up -
                                         kStallSink_ft_s * (1 - held_up)
                                   : 0;
    if (s.altitude_ft >= kCeiling_ft)
        climb_ft_s = std::min(climb_ft_s, 0.0);

    // Speed: thrust against drag, gravity along the path, rolling friction on the ground.
    double accel_kt_s = thrust_kt_s - kDrag_per_kt2 * density * s.airspeed_kt * s.airspeed_kt;
    if (s.airborne && s.airspeed_kt > 0)
        accel_kt_s -= kGravity_kt_s * std::clamp(climb_ft_s / (s.airspeed_kt * kFeetPerSecondPerKnot), -1.0, 1.0);
    else if (s.airspeed_kt > 0)
        accel_kt_s -= kRolling_kt_s;
    s.airspeed_kt = std::max(0.0, s.airspeed_kt + accel_kt_s * kTick_s);

    // Height, back on the ground when it sinks to it.
    s.altitude_ft = std::min(kCeiling_ft, s.altitude_ft + climb_ft_s * kTick_s);
    if (s.airborne && s.altitude_ft <= kField_ft) {
        s.altitude_ft = kField_ft;
        s.airborne = false;
        s.bank_deg = 0;
        s.pitch_deg = std::max(0.0, s.pitch_deg);
    }
    s.climb_ft_min = climb_ft_s * 60;

    // A banked turn in the air: g tan(bank) / v.
    const double speed_m_s = std::max(s.airspeed_kt, kStall_kt) * kMetresPerSecondPerKnot;
    const double turn_deg_s =
        s.airborne ? degrees(kGravity_m_s2 * std::tan(radians(s.bank_deg)) / speed_m_s) : 0;

    FlightPlan leg;
    leg.start = {s.latitude_deg, s.longitude_deg, s.heading_deg, s.airspeed_kt};
    leg.legs = {
        {.duration_s = kTick_s, .turn_rate_deg_s = turn_deg_s, .wind = s.airborne ? kWindAloft : Wind{}}};
    FlightSource source(leg);
    source.advance();
    source.write(host);
    s.latitude_deg = source.state().latitude_deg;
    s.longitude_deg = source.state().longitude_deg;
    s.heading_deg = source.state().heading_deg;

    const double load_g = 1 / std::cos(radians(s.bank_deg));
    const double ias_kt =
        std::round(s.airspeed_kt * std::max(0.0, 1 - kIndicatedLossPerFoot * s.altitude_ft) * 10) / 10;
    const double aoa =
        s.airborne && ias_kt > 0
            ? std::min(kMaxAoa, kAoaAtLiftOff * load_g * std::pow(kAoaReference_kt / ias_kt, 2))
            : 0;
    const double sound_kt =
        kSoundAtSea_kt *
        std::sqrt(std::max(0.1, (kSeaTemperature_K - kLapse_K_ft * s.altitude_ft) / kSeaTemperature_K));
    host.set(kAirspeedToken, ias_kt);
    written_ias_kt_ = ias_kt;
    written_altitude_ft_ = s.altitude_ft;
    host.set(kMachToken, s.airspeed_kt / sound_kt * kMachUnits);
    host.set(kLoadFactorToken, load_g * kLoadFactorPerG);
    host.set(kAoaToken, kAoaZero - kAoaPerUnit * aoa);
    host.set(kAltitudeToken, s.altitude_ft);
    host.set(kVerticalSpeedToken, s.climb_ft_min / kFeetPerMinutePerUnit);
    host.set(kClimbFeetToken, climb_ft_s);
    host.set(kPitchToken, -s.pitch_deg + 0.0); // no -0
    host.set(kBankToken, -s.bank_deg + 0.0);
    host.set(kGyroHeadingToken, s.heading_deg);
    host.set(kTurnRateToken, turn_deg_s * kTurnUnitsPerDegS);
}

} // namespace bench
