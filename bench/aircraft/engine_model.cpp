// The engine model: a few first-order lags between the pilot's controls and the engine gauges.
#include "bench/aircraft/engine_model.h"

#include <algorithm>
#include <cmath>

#include "bench/aircraft/flight.h"
#include "bench/aircraft/tokens.h"
#include "bench/aircraft/units.h"
#include "bench/host/host.h"

namespace bench {
namespace {

constexpr uint32_t kRpmToken = 624;
constexpr uint32_t kExhaustToken = 567;
constexpr uint32_t kFuelFlowToken = 638;
constexpr uint32_t kTankAToken = 291;
constexpr uint32_t kTankBToken = 297;
constexpr uint32_t kOilPressureToken = 562;
constexpr uint32_t kOilTemperatureToken = 561;
constexpr uint32_t kVoltsToken = 761;
constexpr uint32_t kAmpsToken = 762;

// The host's units: temperatures in degrees Rankine, oil pressure in units of 0.00694 psi, fuel
// in units of 1.9e-4 pounds.

constexpr double kOutside_c = 15;

// Speeds: idle with the throttle closed, full power with it open; the start spools up to idle
// over its first seconds; the turbine follows its target with a lag, and runs down slower.
constexpr double kIdle_pct = 60;
constexpr double kFull_pct = 100;
constexpr double kStartSpoolUp_s = 10;
constexpr double kSpool_s = 1.5;
constexpr double kRunDown_s = 5;

// Exhaust: from idle to full power it rises with the speed; on the way up from a start it peaks
// past both, the light-off's plume, then settles. It lags the speed, and cools slowly after.
constexpr double kExhaustIdle_c = 420;
constexpr double kExhaustFull_c = 680;
constexpr double kLightOffPeak_c = 450; // above the speed's own value, at the peak
constexpr double kLightOffAt_s = 5;
constexpr double kLightOffWidth_s = 2;
constexpr double kExhaustLag_s = 1.5;
constexpr double kExhaustCooling_s = 30;

constexpr double kSecondsPerHour = 3600;
constexpr double kTanks = 2; // each gives half the flow; an empty one stays empty

// Fuel flows from the start's light-off, then with the speed up to full power; none when stopped.
constexpr double kFlowLightOff_pph = 250;
constexpr double kFlowIdle_pph = 450;
constexpr double kFlowFull_pph = 2400;

// Oil pressure follows the speed at once; oil temperature warms slowly towards its running value.
constexpr double kOilPressureIdle_psi = 40;
constexpr double kOilPressureFull_psi = 60;
constexpr double kOilIdle_c = 60;
constexpr double kOilFull_c = 85;
constexpr double kOilWarming_s = 60;
constexpr double kOilCooling_s = 300;

// Electrical: the battery holds its own voltage, the generator on line its regulated one; the
// generator carries the load and recharges the battery, at first strongly.
constexpr double kBattery_v = 24.0;
constexpr double kGenerator_v = 28.5;
constexpr double kGeneratorOnLine_pct = 45;
constexpr double kLoad_a = 15;
constexpr double kRecharge_a = 45;
constexpr double kRecharge_s = 30;
constexpr double kElectricalLag_s = 0.2;

// Moves `value` towards `target` with time constant `lag_s` over `dt_s`.
double lag(double value, double target, double lag_s, double dt_s) {
    return target + (value - target) * std::exp(-dt_s / lag_s);
}

// 0 at idle, 1 at full power, beyond either outside them.
double power_fraction(double rpm_pct) { return (rpm_pct - kIdle_pct) / (kFull_pct - kIdle_pct); }

double between(double low, double high, double fraction) { return low + (high - low) * fraction; }

// Below idle a value grows with the speed from 0 to its idle value.
double with_speed(double idle, double full, double rpm_pct) {
    if (rpm_pct < kIdle_pct)
        return idle * std::max(0.0, rpm_pct) / kIdle_pct;
    return between(idle, full, power_fraction(rpm_pct));
}

} // namespace

EngineModel::EngineModel(const EngineSetup& setup) {
    readings_.tank_a_lb = setup.tank_a_lb;
    readings_.tank_b_lb = setup.tank_b_lb;
    readings_.exhaust_c = kOutside_c;
    readings_.oil_temperature_c = kOutside_c;
}

void EngineModel::advance(const EngineInputs& in, double dt_s) {
    EngineReadings& r = readings_;
    if (in.running && !was_running_)
        running_s_ = 0;
    was_running_ = in.running;

    if (in.running) {
        running_s_ += dt_s;
        const double throttle = std::isfinite(in.throttle) ? std::clamp(in.throttle, 0.0, 1.0) : 0.0;
        double target_pct = between(kIdle_pct, kFull_pct, throttle);
        if (running_s_ < kStartSpoolUp_s)
            target_pct = std::min(target_pct, kIdle_pct * running_s_ / kStartSpoolUp_s);
        r.rpm_pct = lag(r.rpm_pct, target_pct, kSpool_s, dt_s);
        const double offset_s = (running_s_ - kLightOffAt_s) / kLightOffWidth_s;
        const double plume_c = kLightOffPeak_c * std::exp(-offset_s * offset_s);
        const double exhaust_c =
            std::max(kOutside_c, with_speed(kExhaustIdle_c, kExhaustFull_c, r.rpm_pct)) + plume_c;
        r.exhaust_c = lag(r.exhaust_c, exhaust_c, kExhaustLag_s, dt_s);
        r.fuel_flow_pph = std::max(kFlowLightOff_pph, with_speed(kFlowIdle_pph, kFlowFull_pph, r.rpm_pct));
        const double oil_c = between(kOilIdle_c, kOilFull_c, std::max(0.0, power_fraction(r.rpm_pct)));
        r.oil_temperature_c = lag(r.oil_temperature_c, oil_c, kOilWarming_s, dt_s);
    } else {
        r.rpm_pct = lag(r.rpm_pct, 0, kRunDown_s, dt_s);
        r.exhaust_c = lag(r.exhaust_c, kOutside_c, kExhaustCooling_s, dt_s);
        r.fuel_flow_pph = 0;
        r.oil_temperature_c = lag(r.oil_temperature_c, kOutside_c, kOilCooling_s, dt_s);
    }
    r.oil_pressure_psi = with_speed(kOilPressureIdle_psi, kOilPressureFull_psi, r.rpm_pct);

    const double burnt_lb = r.fuel_flow_pph * dt_s / kSecondsPerHour / kTanks;
    r.tank_a_lb = std::max(0.0, r.tank_a_lb - burnt_lb);
    r.tank_b_lb = std::max(0.0, r.tank_b_lb - burnt_lb);

    const bool on_line = in.generator && r.rpm_pct >= kGeneratorOnLine_pct;
    on_line_s_ = on_line && on_line_ ? on_line_s_ + dt_s : 0;
    on_line_ = on_line;
    const double bus_v = on_line ? kGenerator_v : in.battery ? kBattery_v : 0;
    const double amps = on_line ? kLoad_a + kRecharge_a * std::exp(-on_line_s_ / kRecharge_s) : 0;
    r.volts = lag(r.volts, bus_v, kElectricalLag_s, dt_s);
    r.amps = lag(r.amps, amps, kElectricalLag_s, dt_s);
}

void EngineModel::tick(Host& host) {
    advance(engine_inputs(host), 1.0 / kTicksPerSecond);
    write_engine(readings_, host);
}

EngineInputs engine_inputs(const Host& host) {
    constexpr double kOn = 0.5;
    return EngineInputs{
        .running = host.value(kEngineRunningToken) >= kOn,
        .throttle = host.value(kThrottleToken),
        .battery = host.value(kMasterPowerToken) >= kOn,
        .generator = host.value(kGeneratorToken) >= kOn,
    };
}

void write_engine(const EngineReadings& r, Host& host) {
    const auto rankine = [](double c) { return c * kRankinePerCelsius + kRankineAtZeroCelsius; };
    host.set(kRpmToken, r.rpm_pct);
    host.set(kExhaustToken, rankine(r.exhaust_c));
    host.set(kFuelFlowToken, r.fuel_flow_pph);
    host.set(kTankAToken, r.tank_a_lb / kPoundsPerTankUnit);
    host.set(kTankBToken, r.tank_b_lb / kPoundsPerTankUnit);
    host.set(kOilPressureToken, r.oil_pressure_psi / kPsiPerOilUnit);
    host.set(kOilTemperatureToken, rankine(r.oil_temperature_c));
    host.set(kVoltsToken, r.volts);
    host.set(kAmpsToken, r.amps);
}

const char* engine_writes(uint32_t token) {
    switch (token) {
    case kRpmToken: return "the engine's speed";
    case kExhaustToken: return "the exhaust temperature";
    case kFuelFlowToken: return "the fuel flow";
    case kTankAToken: return "the first tank's fuel";
    case kTankBToken: return "the second tank's fuel";
    case kOilPressureToken: return "the oil pressure";
    case kOilTemperatureToken: return "the oil temperature";
    case kVoltsToken: return "the bus voltage";
    case kAmpsToken: return "the generator's current";
    default: return nullptr;
    }
}

} // namespace bench
