// The live bench's small flight model: throttle to thrust, the arrow keys to pitch and bank.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "bench/aircraft/flight.h"
#include "bench/aircraft/stick.h"

namespace bench {

class Host;

// The aircraft when no flight file flies it. Each tick the engine's speed (token 624, as the
// engine model writes it from the throttle) gives thrust against drag and gravity, both thinning
// with height, the held arrow keys move pitch and bank, the bank turns the heading, and the path
// climbs at the pitch. Below its stalling speed (indicated, which falls with height) the wing
// holds up less of the aircraft, which sinks and drops its nose whatever the stick does, so that
// it has a ceiling; nothing flies above 40,000 feet. The position moves with a one-tick leg of the
// WGS84 flight source, so every gauge that follows position and heading sees a real track. The
// aircraft starts standing at the demo flight's runway, heading 300; below the lift-off speed it
// stays on the ground, wings level.
class FlightModel {
public:
    FlightModel();

    void hold(StickKey key, bool down);
    // Flies one tick and writes what the instruments show into the host's variables.
    // Throws BenchError when the aircraft comes within reach of a pole.
    void advance(Host& host);

    struct State {
        double latitude_deg, longitude_deg, heading_deg;
        double airspeed_kt; // true
        double altitude_ft;
        double pitch_deg; // nose up positive
        double bank_deg;  // right wing down positive
        double climb_ft_min;
        bool airborne;
    };
    const State& state() const { return state_; }

    // Names of the variables the flight source writes, for the live view's list (the demo flight
    // names the others).
    static const std::map<uint32_t, std::string>& names();

private:
    State state_;
    bool held_[4] = {false, false, false, false};
    // What the model last wrote of the values a pilot may type over.
    double written_altitude_ft_ = -1;
    double written_ias_kt_ = -1;
};

} // namespace bench
