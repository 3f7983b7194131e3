// Flights as plain text: token values set or ramped at times and motion legs, played tick by tick.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/aircraft/engine_model.h"
#include "bench/aircraft/flight.h"
#include "bench/host/host.h"

namespace bench {

struct FlightChange {
    int line;
    double at_s;
    uint32_t token;
    bool ramp; // false: set at at_s; true: linear from the value then held to `value` at at_s + over_s
    double value;
    double over_s;
};

// A click on a gauge at a time, as a pilot makes it: a point of the gauge's own picture (its
// background, whatever width a layout draws it at), on the running gauge of that module (by file
// stem) and name.
struct FlightClick {
    int line;
    double at_s;
    std::string module;
    std::string gauge;
    int x_px, y_px;
};

// How a token's value runs from one change of a flight on: a set holds its value from its time;
// a ramp runs evenly from where the token stood at its start to its value at its end, then holds.
struct FlightSegment {
    uint32_t token;
    bool ramp;
    double from_s, from_value;
    double to_s, to_value;
    double at(double t_s) const;
};

// A flight as the bench reads it: token values set or ramped at times, clicks on gauges, and,
// when it has a `start`, the motion that a FlightSource flies from there through its legs.
class Flight {
public:
    std::string path;
    double duration_s = 0;
    std::vector<FlightChange> changes; // by time, in file order at equal times
    std::vector<FlightClick> clicks;   // likewise
    std::optional<FlightPlan> plan;    // from `start` and `leg` lines; its settings stay empty
    std::optional<EngineSetup> engine; // from an `engine` line: the engine model writes its variables
    std::map<std::string, uint32_t> names;

    // Each change as the segment it starts, in the order of the changes.
    std::vector<FlightSegment> segments() const;
    // The value of every token the flight has changed by time t.
    std::map<uint32_t, double> values_at(double t_s) const;
};

// Plays a flight into a host tick by tick. Each tick the motion (for a flight with a start)
// moves on and writes the position and heading, then the token values that the flight changes
// at that moment are set (a set once, a ramp on every tick it runs, so that between changes the
// host's systems may move a variable), then the clicks of that moment are made on the gauges
// that are running, then (for a flight with an engine) the engine model moves on and writes its
// variables, and the host advances its tick counter and updates every running gauge.
class FlightPlayer {
public:
    FlightPlayer(const Flight& flight, Host& host);
    // Plays on until `tick` ticks have been played; a tick already passed plays nothing.
    // A motion that cannot be flown on (near a pole) throws BenchError naming the flight.
    void play_to(long tick);
    long tick() const { return tick_; }
    // Where the motion stands, or null for a flight without a start.
    const FlightState* motion() const { return source_ ? &source_->state() : nullptr; }

private:
    const Flight& flight_;
    Host& host_;
    std::optional<FlightSource> source_;
    std::vector<FlightSegment> segments_; // worked out once, in time order
    size_t segments_begun_ = 0;
    std::vector<size_t> ramps_; // the segments now ramping, at most one a token
    size_t clicks_made_ = 0;
    std::optional<EngineModel> engine_;
    long tick_ = 0;
};

// Parses a flight; a fault throws BenchError "FILE:LINE: what is wrong".
Flight parse_flight(const std::string& text, const std::string& path);
// A file, or the built-in demo flight for the name "demo".
Flight read_flight(const std::string& path);

// The built-in demo flight, in the flight file format.
const std::string& demo_flight_text();
// The demo flight up to its level-off at 4500 feet (100 s), then a minute straight and level: a
// steady cruise, every system running.
const std::string& cruise_flight_text();

} // namespace bench
