// Flights as plain text: token values set or ramped at times, replayed tick by tick.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/host.h"

namespace bench {

struct FlightChange {
    int line;
    double at_s;
    uint32_t token;
    bool ramp; // false: set at at_s; true: linear from the value then held to `value` at at_s + over_s
    double value;
    double over_s;
};

// A motion leg for the position flight source, kept as written until a source can fly it.
struct FlightLeg {
    int line;
    std::vector<std::string> words;
};

class Flight {
public:
    std::string path;
    double duration_s = 0;
    std::vector<FlightChange> changes; // by time, in file order at equal times
    std::vector<FlightLeg> legs;
    std::map<std::string, uint32_t> names;

    // The value of every token the flight has changed by time t.
    std::map<uint32_t, double> values_at(double t_s) const;
    // Sets those values in the host's variable store.
    void apply(Host& host, double t_s) const;
};

// Parses a flight; a fault throws BenchError "FILE:LINE: what is wrong".
Flight parse_flight(const std::string& text, const std::string& path);
// A file, or the built-in demo flight for the name "demo".
Flight read_flight(const std::string& path);

// The built-in demo flight, in the flight file format.
const std::string& demo_flight_text();

constexpr int kTicksPerSecond = 18;

} // namespace bench
