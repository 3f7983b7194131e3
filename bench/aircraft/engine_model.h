// The bench's engine: the engine and electrical gauges' variables follow the engine and its throttle.
//
// A flight that says `engine` hands these variables to the model instead of setting them itself.
// Each tick, after the flight's own changes, the model reads what a pilot or the systems model
// sets (engine running, token 131; throttle, 558; battery, 364; generator switch, 565) and
// writes what the engine gauges show: RPM (624), exhaust temperature (567), fuel flow (638),
// both tanks (291, 297), oil pressure (562) and temperature (561), volts (761) and amperes (762).
//
// A start begins when token 131 turns 1.0: the turbine spools up to idle over the start's first
// seconds, its exhaust peaking on the way; from then on the RPM follows the throttle. When 131
// turns 0 the engine runs down and cools. The generator comes on line with its switch on and the
// engine past a speed; the battery alone holds the bus at its own voltage. Fuel burns from both
// tanks evenly at the flow shown. Every time and rate is a named constant of engine_model.cpp.
#pragma once
#include <cstdint>

namespace bench {

class Host;

// What a flight's `engine` line gives: the fuel in each tank at the start, in pounds.
struct EngineSetup {
    double tank_a_lb = 1025;
    double tank_b_lb = 1025;
};

// What the model reads, each tick.
struct EngineInputs {
    bool running = false;
    double throttle = 0; // 0 idle to 1 full power
    bool battery = false;
    bool generator = false;
};

// What the gauges show, in a pilot's units.
struct EngineReadings {
    double rpm_pct = 0;
    double exhaust_c = 0;
    double fuel_flow_pph = 0;
    double tank_a_lb = 0;
    double tank_b_lb = 0;
    double oil_pressure_psi = 0;
    double oil_temperature_c = 0;
    double volts = 0;
    double amps = 0;
};

class EngineModel {
public:
    explicit EngineModel(const EngineSetup& setup);

    // Reads the inputs from the host, moves the engine on by one tick and writes its variables.
    void tick(Host& host);

    // Moves the engine on by `dt_s` seconds with these inputs.
    void advance(const EngineInputs& inputs, double dt_s);
    const EngineReadings& readings() const { return readings_; }

private:
    EngineReadings readings_;
    bool was_running_ = false;
    double running_s_ = 0; // since the start began
    double on_line_s_ = 0; // since the generator came on line
    bool on_line_ = false;
};

// The inputs as the host's variables hold them: a switch is on from half-way.
EngineInputs engine_inputs(const Host& host);
// Writes the readings into the host's variables, in the host's units.
void write_engine(const EngineReadings& readings, Host& host);

// What the model writes to a token, as a flight's error names it; null for a token it leaves alone.
const char* engine_writes(uint32_t token);

} // namespace bench
