// Flights as plain text: token values set or ramped at times and motion legs, played tick by tick.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bench/aircraft/engine_model.h"
#include "bench/aircraft/flight.h"
#include "bench/aircraft/stick.h"
#include "bench/aircraft/systems.h"
#include "bench/draw/panel_mouse.h"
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

// What a live run's pilot did, as the live bench received it, for a recording to replay:
// the mouse at a point of the panel (pixels of the whole panel as the layout draws it); a value
// typed into the host's variables, written there and then; the panel's gauges updated once while
// the clock stood; an arrow key held or let go; the clock paused, run, stepped or sped; the view
// by night or with the mouse areas outlined; a panel window seen open or closed at the end of the
// tick; and a point from which the live run cannot be replayed exactly, with why.
struct FlightMouse {
    MouseAction action;
    int x_px, y_px;
    bool operator==(const FlightMouse&) const = default;
};
struct FlightTyped {
    uint32_t token;
    double value;
    bool operator==(const FlightTyped&) const = default;
};
struct FlightUpdate {
    bool operator==(const FlightUpdate&) const = default;
};
struct FlightHold {
    StickKey key;
    bool held;
    bool operator==(const FlightHold&) const = default;
};
struct FlightClock {
    enum Do { Pause, Run, Step, Speed } what;
    double speed; // for Speed: the factor on the clock's 18 ticks a second
    bool operator==(const FlightClock&) const = default;
};
struct FlightView {
    enum What { Night, Outlines } what;
    bool on;
    bool operator==(const FlightView&) const = default;
};
struct FlightWindow {
    std::string name;
    bool open;
    bool operator==(const FlightWindow&) const = default;
};
struct FlightInexact {
    std::string why;
    bool operator==(const FlightInexact&) const = default;
};
using FlightInputKind = std::variant<FlightMouse, FlightTyped, FlightUpdate, FlightHold, FlightClock,
                                     FlightView, FlightWindow, FlightInexact>;

struct FlightInput {
    int line;
    double at_s;
    FlightInputKind input;
};

// A file a recording was made with, by name, and the FNV-1a digest of its bytes, so that a replay
// can tell when it runs with another.
struct FlightFileSeen {
    int line;
    std::string name; // a module by file stem, a layout by file name
    uint64_t digest;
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
    std::vector<FlightChange> changes;   // by time, in file order at equal times
    std::vector<FlightClick> clicks;     // likewise
    std::vector<FlightInput> inputs;     // likewise
    std::vector<FlightFileSeen> modules; // `module` lines, as a recording names what it ran
    std::optional<FlightFileSeen> layout;
    std::optional<FlightPlan> plan;    // from `start` and `leg` lines; its settings stay empty
    std::optional<EngineSetup> engine; // from an `engine` line: the engine model writes its variables
    std::map<std::string, uint32_t> names;

    // Each change as the segment it starts, in the order of the changes.
    std::vector<FlightSegment> segments() const;
    // The value of every token the flight has changed by time t.
    std::map<uint32_t, double> values_at(double t_s) const;
};

// The view and the clock's speed of the live run as a recording's lines leave them, for a replay
// to show what the pilot saw. Its pauses are not replayed: what the pilot did while the clock
// stood comes at the tick after, and plays there.
struct ReplayedView {
    bool night = false;
    bool outlines = false;
    double speed = 1;
};

// Plays a flight into a host tick by tick. Each tick:
//  1. the inputs of that moment (a recording's lines) are played in file order: the mouse on the
//     panel routed as the host routes it, typed values written, the gauges updated;
//  2. the motion (for a flight with a start) moves on and writes the position and heading;
//  3. the token values that the flight changes at that moment are set (a set once, a ramp on
//     every tick it runs, so that between changes the aircraft's systems may move a variable);
//  4. the clicks of that moment are made on the gauges that are running;
//  5. for a flight with an engine, the engine model moves on and writes its variables;
//  6. the host advances its tick counter and updates every running gauge;
//  7. a held repeat area of the panel clicks again when it is due.
// That is the order in which the live bench does the same, so that a recorded run replays bit
// for bit. A fault in one step ends the tick's remaining steps but the last, and is thrown after it.
class FlightPlayer {
public:
    // The mouse and update inputs need the panel the flight is played on; a flight that has them
    // throws BenchError without one. The player connects the aircraft's systems model to the host
    // for as long as it plays.
    FlightPlayer(const Flight& flight, Host& host, const Panel* panel = nullptr);
    ~FlightPlayer();
    FlightPlayer(const FlightPlayer&) = delete;
    FlightPlayer& operator=(const FlightPlayer&) = delete;
    // The panel made anew (or gone, null), with the same host; what the mouse held is let go.
    void set_panel(const Panel* panel);
    // Plays on until `tick` ticks have been played; a tick already passed plays nothing.
    // A motion that cannot be flown on (near a pole) throws BenchError naming the flight.
    void play_to(long tick);
    long tick() const { return tick_; }
    // Where the motion stands, or null for a flight without a start.
    const FlightState* motion() const { return source_ ? &source_->state() : nullptr; }
    const Systems& systems() const { return systems_; }
    const ReplayedView& view() const { return view_; }
    // What the replay found it cannot follow exactly since the last call, one line each naming
    // the flight's file and line: the recording's own notes, a window the replay sees otherwise,
    // modules or a layout other than those the recording was made with.
    std::vector<std::string> take_warnings();

private:
    void play_input(const FlightInput& input);
    void play_tick(double t_s);
    void check_windows();
    void check_files();

    const Flight& flight_;
    Host& host_;
    const Panel* panel_;
    std::optional<FlightSource> source_;
    std::vector<FlightSegment> segments_; // worked out once, in time order
    size_t segments_begun_ = 0;
    std::vector<size_t> ramps_; // the segments now ramping, at most one a token
    size_t clicks_made_ = 0;
    size_t inputs_made_ = 0;
    std::vector<const FlightInput*> windows_due_; // window lines checked as their tick ends
    std::optional<EngineModel> engine_;
    Systems systems_;
    PanelMouse mouse_;
    ReplayedView view_;
    std::vector<std::string> warnings_;
    long tick_ = 0;
};

// Parses a flight; a fault throws BenchError "FILE:LINE: what is wrong".
Flight parse_flight(const std::string& text, const std::string& path);
// A file, or the built-in demo flight for the name "demo".
Flight read_flight(const std::string& path);

// The built-in demo flight, in the flight file format.
const std::string& demo_flight_text();
// The text of a flight file, or of the demo flight for the name "demo".
std::string flight_file_text(const std::string& path);

// Writing flights: parse_flight reads back what these write as the same flight.
// Tokens are written by the names the map gives them, others by number; numbers so that they
// read back to the same bits.
using TokenNames = std::map<uint32_t, std::string>;
std::string flight_text(const Flight& flight);
std::string input_line(const FlightInput& input, const TokenNames& names);
std::string change_line(const FlightChange& change, const TokenNames& names);
std::string click_line(const FlightClick& click);
std::string file_seen_line(const char* statement, const FlightFileSeen& seen);
// A word as the flight's lines read it back: quoted when it holds a space or a '#'.
std::string flight_word(const std::string& text);

// A trace of a run: every host variable after a tick, in one line, "tick N TOKEN=VALUE ...", by
// token, each value exact; two runs that trace the same lines ran the same, bit for bit.
std::string trace_line(long tick, const std::vector<std::pair<uint32_t, double>>& variables);

// A recording's time for a tick: hundredths of a second rounded down, which a flight reads back
// as that tick exactly (the first tick whose time is that or later); 0.05 for tick 1.
double tick_time_s(long tick);
// The FNV-1a digest (64 bits) of a file's bytes, as `module` and `layout` lines give it.
uint64_t file_digest(const std::vector<uint8_t>& bytes);
// The demo flight up to its level-off at 4500 feet (100 s), then a minute straight and level: a
// steady cruise, every system running.
const std::string& cruise_flight_text();

} // namespace bench
