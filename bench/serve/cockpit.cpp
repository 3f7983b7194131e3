// The live cockpit: the host, the panel and the aircraft, one tick at a time.
#include "bench/serve/cockpit.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include "bench/host/files.h"
#include "bench/host/text_lines.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// The sound folder's files the live view may serve: a few small WAV files of plain names.
constexpr size_t kMaxSoundName = 64;
// 4u << 20 is 4,194,304 bytes, and a file of exactly that size still passes. Together with the
// limit of 64 files, the sounds on offer stay within 256 MiB.
constexpr uintmax_t kMaxSoundBytes = 4u << 20;
constexpr size_t kMaxSoundFiles = 64;
constexpr const char* kSoundFolder = "sound";
// Notes kept when nobody takes them.
constexpr size_t kMaxNotes = 1000;
// The cursors a mouse area asks for that say what a press does.
constexpr int32_t kIncreaseCursor = 1, kDecreaseCursor = 2;
// A flight file's times reach a day.
constexpr long kMaxFlightTicks = 24L * 3600 * kTicksPerSecond;

// Only a bare file name passes, so no folder can be reached through it: "click.wav" and
// "Click.WAV" do, while "a/b.wav" fails on the slash and ".wav" on its leading dot.
bool plain_sound_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxSoundName || name[0] == '.')
        return false;
    // The cast matters because std::isalnum is undefined for the negative values a plain char can
    // hold.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    // The lower-casing works on a copy of the extension; the name itself keeps its case, and
    // sound_files_ is keyed by it as written.
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

// The file name at the end of the path a module passes to the sound service.
std::string last_name(const std::string& path) {
    // Both separators count, whichever platform the bench runs on: "sound\click.wav" gives
    // "click.wav". A path that ends in a separator gives an empty name, which matches no sound
    // file.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the embedded flight's own lines would say what the recording says anew: its length,
// and the files it was recorded with.
bool restated(const std::string& statement) {
    return statement == "duration" || statement == "module" || statement == "layout";
}

// The first tick whose time is a flight's time or later, as the player takes it.
long first_tick_at(double at_s) {
    // The rounded-up product is only a first guess, since the multiplication can land a hair to
    // either side. The two loops then settle it with the division tick / kTicksPerSecond. A time
    // of 0 gives tick 1, the lowest result.
    long tick = std::max(1L, static_cast<long>(std::ceil(at_s * kTicksPerSecond)));
    while (tick > 1 && double(tick - 1) / kTicksPerSecond >= at_s)
        --tick;
    while (double(tick) / kTicksPerSecond < at_s)
        ++tick;
    return tick;
}

// These are the inputs whose order within one tick can change what the panel does. begin_session
// uses the test to collect the flight's own such ticks, and record to spot a live input falling on
// one of them.
bool moves_the_panel(const FlightInputKind& input) {
    return std::holds_alternative<FlightMouse>(input) || std::holds_alternative<FlightTyped>(input) ||
           std::holds_alternative<FlightUpdate>(input);
}

// The file a process of the command writes after `restarts` before it: the one named, then
// NAME-2.EXT, NAME-3.EXT ...
std::string numbered(const std::string& path, size_t restarts) {
    if (restarts == 0)
        return path;
    // The count goes between stem and extension and starts at 2: "out/run.txt" becomes
    // "out/run-2.txt" after one restart and "out/run-3.txt" after two.
    const fs::path named(path);
    return (named.parent_path() /
            (named.stem().string() + "-" + std::to_string(restarts + 1) + named.extension().string()))
        .string();
}

// A time that gmtime cannot convert gives an empty string. gmtime hands back storage shared by the
// whole process, so the result is formatted at once and not kept.
std::string utc_text(std::time_t when, const char* format) {
    char text[64] = {};
    if (const std::tm* utc = std::gmtime(&when))
        std::strftime(text, sizeof text, format, utc);
    return text;
}

// What a mouse area does, as a pilot reads it: its event by name, or how its function is used.
std::string purpose_of(const MouseBox& box, const std::string& label) {
    // An event id wins over the flags and the cursor, which are looked at only for an area that
    // has a mouse function instead.
    if (box.event_id) {
        const std::string name = event_name(box.event_id);
        return name.empty() ? "key event " + label : name + " (key event " + label + ")";
    }
    // The order decides when several apply: an area with both the drag and the repeat flag reads
    // "drag", and the cursor counts only when neither flag is set.
    const char* use = (box.mouse_flags & kDragFlag)     ? "drag"
                      : (box.mouse_flags & kRepeatFlag) ? "press, or hold to repeat"
                      : box.cursor == kIncreaseCursor   ? "press to increase"
                      : box.cursor == kDecreaseCursor   ? "press to decrease"
                                                        : "press";
    return std::string(use) + " (its mouse function, " + label + ")";
}

} // namespace

// The order of the steps matters: the layout loses its failed modules before any file is read, the
// host exists before the panel opens in it, and the player comes after both. The session's first
// lines are recorded before a recording file is started.
Cockpit::Cockpit(CockpitOptions options) : options_(std::move(options)), started_(std::time(nullptr)) {
    layout_ = read_layout(options_.layout_path);
    // A module whose code ended an earlier process of this command is left out, its gauges with
    // it: the bench's parent started this process afresh for the rest of the panel.
    for (const std::string& failed : failed_modules()) {
        // The gauges leave layout_ itself, so that every later walk over it agrees with the panel.
        // areas() and gauges() pair panel gauge i with layout gauge i and rely on this.
        std::erase_if(layout_.gauges, [&](const LayoutGauge& place) {
            return module_file(options_.module_dir, place.module) == failed;
        });
        note(CockpitNote::Module, "left out: " + failed + " ended the bench's process before");
    }
    if (const std::string why = previous_failure(); !why.empty())
        note(CockpitNote::Module, why);
    // The demo flight is read even when another flight or none is followed: its names are the base
    // of names_, and its values at time 0 start a cockpit that has no flight.
    const Flight demo = read_flight("demo");
    for (const auto& [name, token] : demo.names)
        names_[token] = name;
    if (options_.flight_path) {
        flight_text_ = flight_file_text(*options_.flight_path);
        flight_.emplace(parse_flight(flight_text_, *options_.flight_path == "demo" ? "demo flight"
                                                                                   : *options_.flight_path));
        // Plain assignment lets the followed flight's names replace the demo's for the same token,
        // whereas the model's names below fill only tokens that are still unnamed.
        for (const auto& [name, token] : flight_->names)
            names_[token] = name;
    }
    // A flight names what it sets; where the aircraft is has its names with or without one.
    for (const auto& [token, name] : FlightModel::names())
        names_.try_emplace(token, name);
    // Through the error code, a module folder without a sound folder gives an empty walk instead
    // of an exception, and the cockpit simply has no sounds to serve.
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(fs::path(options_.module_dir) / kSoundFolder, failure)) {
        const std::string name = entry.path().filename().string();
        // A size that cannot be read comes back as the largest uintmax_t and so fails the limit.
        // Once 64 files are taken the rest are passed over, in whatever order the directory lists
        // them.
        if (sound_files_.size() < kMaxSoundFiles && plain_sound_name(name) &&
            entry.is_regular_file(failure) && entry.file_size(failure) <= kMaxSoundBytes)
            sound_files_[name] = entry.path();
    }
    host_.emplace();
    // One read serves both the panel and the digests begin_session records, so the record names
    // the bytes that really run.
    const ModuleBytes modules = read_modules();
    open(modules);
    std::map<uint32_t, double> first_values;
    if (flight_) {
        player_.emplace(*flight_, *host_, &*panel_);
        take_player_warnings();
    } else {
        // Without a player, the cockpit's own systems are what the host is connected to; systems()
        // makes the same choice for the checklist.
        host_->connect(&systems_);
        // The cockpit as the demo flight finds it before its first click.
        first_values = demo.values_at(0);
        for (const auto& [token, value] : first_values)
            host_->set(token, value);
    }
    watch_modules();
    begin_session(first_values, modules);
    // A process that takes up from one a module ended leaves that one's files as they are, saying
    // so at the end of its recording, and writes files of its own beside them.
    const size_t restarts = failed_modules().size();
    if (options_.record_path) {
        const std::string path = numbered(*options_.record_path, restarts);
        // With two failed modules and the name "run.txt", this appends a closing comment to
        // "run-2.txt" while the new recording goes to "run-3.txt". Append mode keeps what the
        // earlier process wrote, and a file that does not open is passed over.
        if (restarts > 0)
            if (std::FILE* before = std::fopen(numbered(*options_.record_path, restarts - 1).c_str(), "ab")) {
                const std::string end = "# The recording ends here: " + printable(previous_failure()) +
                                        "; the live bench went on in a fresh process without that module, "
                                        "recording into " +
                                        path + ".\n";
                std::fwrite(end.data(), 1, end.size(), before);
                std::fclose(before);
            }
        start_recording(path, false);
    }
    if (options_.trace_path) {
        const std::string path = numbered(*options_.trace_path, restarts);
        // The trace is written anew on each start. Unlike the note left in an earlier recording, a
        // trace that cannot be opened ends the construction with an error.
        trace_.reset(std::fopen(path.c_str(), "wb"));
        if (!trace_)
            throw BenchError(path + ": cannot write the trace: " + std::strerror(errno));
    }
}

// The recording is closed first, while the flight and the tick count it reports still stand. The
// rest goes in the reverse of its dependence: the player uses panel and host, and the panel's
// gauges live in the host, which goes last.
Cockpit::~Cockpit() {
    stop_recording("the live bench stopped");
    player_.reset();
    panel_.reset();
    renderer_.reset();
    host_.reset();
}

Cockpit::ModuleBytes Cockpit::read_modules() const {
    ModuleBytes modules;
    for (const LayoutGauge& place : layout_.gauges) {
        const std::string path = module_file(options_.module_dir, place.module);
        // Several gauges may come from one module file; it is read once, so they all run the same
        // bytes.
        if (modules.count(path))
            continue;
        try {
            // The right side of an assignment is evaluated before the left since C++17, so a read
            // that throws leaves no empty entry behind. Callers can take a missing path to mean an
            // unreadable file.
            modules[path] = read_regular_file(path, kMaxModuleFileBytes);
        } catch (const BenchError&) {
        }
    }
    return modules;
}

// Both the running panel and the trial one in probe are opened here, so a reload tries exactly the
// steps it will then run. The host is a parameter for that reason.
Panel Cockpit::open_panel_from(Host& host, const ModuleBytes& modules, bool at_lines) const {
    std::map<std::string, const Module*> loaded;
    for (const LayoutGauge& place : layout_.gauges) {
        // A module without bytes is left out of `loaded` without an error here; open_panel meets
        // the gap when it comes to that gauge.
        const auto bytes = modules.find(module_file(options_.module_dir, place.module));
        if (loaded.count(place.module) || bytes == modules.end())
            continue;
        try {
            loaded[place.module] = &host.load(bytes->first, bytes->second);
        } catch (const BenchError& e) {
            // With at_lines the message gains the place that names the module, as in
            // "panel.txt:12: ...", which helps at the start. A reload's note goes without it.
            if (!at_lines)
                throw;
            throw BenchError(layout_.path + ":" + std::to_string(place.line) + ": " + e.what());
        }
    }
    return open_panel(host, layout_, options_.module_dir, loaded);
}

void Cockpit::open(const ModuleBytes& modules) {
    // A held mouse area belongs to the panel about to be replaced, so the press is let go before
    // that panel is gone.
    mouse_.release();
    panel_.emplace(open_panel_from(*host_, modules, true));
    // Counted only after the panel has opened: a load that throws leaves the number as it was, and
    // a viewer comparing loads() sees no new panel.
    ++loads_;
    renderer_ = std::make_unique<Renderer>();
}

// The session's first lines: the flight it follows, the names its lines use, the files it runs
// and the values the cockpit starts with.
void Cockpit::begin_session(const std::map<uint32_t, double>& first_values, const ModuleBytes& modules) {
    // Holds the names already given a `name` line, whether by the flight's text or by the loop
    // further down, so that none is defined twice.
    std::set<std::string> named;
    if (flight_) {
        record_line("The flight the live run follows, " + flight_->path + ", as it was read:", true);
        std::set<int> restating;
        for (const TextLine& line : split_lines(flight_text_, flight_->path))
            if (restated(line.words[0]))
                restating.insert(line.number);
        std::istringstream lines(flight_text_);
        std::string text;
        // The count starts at 1 and includes blank lines, as it has to match the line numbers
        // split_lines gave to `restating`.
        for (int number = 1; std::getline(lines, text); ++number) {
            // getline leaves the carriage return of a file with Windows line ends, which would
            // otherwise be carried into the record.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            // A line "duration 60" is kept as "# (as the flight's own) duration 60", so the
            // recording's own duration, written when it stops, is the only one that counts.
            record_line(restating.count(number) ? "# (as the flight's own) " + text : text);
        }
        // When a flight gives one token two names, try_emplace keeps the first for writing lines,
        // though both are marked as taken.
        for (const auto& [name, token] : flight_->names) {
            named.insert(name);
            recorded_names_.try_emplace(token, name);
        }
        for (const FlightInput& input : flight_->inputs)
            if (moves_the_panel(input.input))
                flight_input_ticks_.insert(first_tick_at(input.at_s));
        record_line("The live run:", true);
    }
    // A token the flight already named keeps that name. A name already in use for another token is
    // skipped, and its token stays without an entry in recorded_names_.
    for (const auto& [token, name] : names_)
        if (!recorded_names_.count(token) && named.insert(name).second) {
            record_line("name " + name + " " + std::to_string(token));
            recorded_names_[token] = name;
        }
    std::set<std::string> stems;
    for (const LayoutGauge& place : layout_.gauges)
        if (stems.insert(place.module).second) {
            // The bytes the panel runs, which the build cannot have changed since they were read.
            const auto bytes = modules.find(module_file(options_.module_dir, place.module));
            if (bytes != modules.end())
                record_line(file_seen_line("module", {0, place.module, file_digest(bytes->second)}));
        }
    record_line(file_seen_line("layout", {0, fs::path(layout_.path).filename().string(),
                                          file_digest(read_regular_file(layout_.path, kMaxTextFileBytes))}));
    // These values are recorded at tick 0, ahead of everything the run adds, because without a
    // flight nothing else in the record would say how the cockpit began.
    if (!first_values.empty()) {
        record_line("The cockpit as the live bench starts it, cold and dark:", true);
        for (const auto& [token, value] : first_values)
            record(0, FlightTyped{token, value});
    }
    // The state each window starts in is only remembered, not recorded; record_windows later
    // writes a line when a window departs from it.
    for (const LayoutWindow& w : layout_.windows)
        windows_[w.name] = panel_->open(w);
}

std::string Cockpit::recording_header() const {
    const std::time_t now = std::time(nullptr);
    std::string modules;
    std::set<std::string> stems;
    for (const LayoutGauge& place : layout_.gauges)
        if (stems.insert(place.module).second)
            modules += (modules.empty() ? "" : ", ") +
                       fs::path(module_file(options_.module_dir, place.module)).filename().string();
    std::string header;
    auto line = [&](const std::string& text) { header += "# " + printable(text) + "\n"; };
    line("A live run of the panel, recorded by bench serve on " + utc_text(now, "%Y-%m-%d at %H:%M:%S UTC") +
         ".");
    line("Layout " + layout_.path + " (" + std::to_string(layout_.width_px) + " x " +
         std::to_string(layout_.height_px) + " pixels); modules from " + options_.module_dir + ": " +
         modules + ".");
    line(flight_ ? "The aircraft follows the flight " + flight_->path + ", written out below."
                 : "The aircraft is flown by the live bench's flight model and engine model.");
    // Only a recording started partway through needs this: the session's earlier lines go into the
    // file too, and a reader would otherwise take the date above for the start of the run.
    if (ticks_ > 0) {
        char at[64];
        std::snprintf(at, sizeof at, "%.2f s", double(ticks_) / kTicksPerSecond);
        line("The run began at " + utc_text(started_, "%H:%M:%S UTC") + "; the recording was started " + at +
             " (tick " + std::to_string(ticks_) + ") into it and holds it from the start, so that it");
        line("replays exactly.");
    }
    line("Replay it with bench render " + layout_.path +
         " --flight FILE [--at SECONDS], bench sheet with the");
    line("same, or bench serve " + layout_.path + " --flight FILE.");
    line("Each input is one line at the tick its time falls on: a tick's time is written in hundredths of a");
    line("second rounded down, which the flight reads back as that tick. After a tick's inputs, its `set`");
    line("lines are what the flight model and the engine model wrote: only the variables that changed,");
    line("each value exact.");
    return header;
}

// A recorder that refuses the line does not stop the cockpit: the reason becomes a note and the
// live run goes on.
void Cockpit::record_line(const std::string& text, bool comment) {
    const bool kept = comment ? recorder_.comment(text) : recorder_.line(text);
    if (!kept)
        note(CockpitNote::Record, recorder_.take_stopped());
}

void Cockpit::record(long tick, const FlightInputKind& input) {
    // erase returns 1 only the first time, so a tick shared with the flight is marked inexact
    // once, however many inputs follow. The nested call ends there, as FlightInexact is not an
    // input that moves the panel.
    if (tick > 0 && moves_the_panel(input) && flight_input_ticks_.erase(tick))
        record(tick, FlightInexact{"the live pilot's input and the flight's own come at the same tick, and a "
                                   "replay plays the flight's first"});
    // A flight file's times reach a day; the record of a longer run ends there.
    if (tick > kMaxFlightTicks) {
        end_session();
        return;
    }
    // An input made between ticks is filed under the tick to come, so this can run one ahead of
    // ticks_; stop_recording needs it to make the duration long enough.
    last_line_tick_ = std::max(last_line_tick_, tick);
    record_line(input_line({0, tick > 0 ? tick_time_s(tick) : 0.0, input}, recorded_names_));
}

void Cockpit::record_windows(long tick) {
    if (!panel_)
        return;
    for (const LayoutWindow& w : layout_.windows) {
        const bool open = panel_->open(w);
        // exchange stores the new state while handing back the old one, so each change is written
        // once, whichever of tick, refresh or mouse notices it.
        if (std::exchange(windows_[w.name], open) != open)
            record(tick, FlightWindow{w.name, open});
    }
}

// What the models wrote this tick, as `set` lines: every variable whose bits changed, or that
// is new in the host's table.
void Cockpit::record_model_output(const std::vector<std::pair<uint32_t, double>>& before) {
    // The two lists are walked side by side, which relies on both being in token order. With {1:
    // 0, 3: 5} before and {1: 0, 2: 7, 3: 6} after, lines are written for tokens 2 and 3.
    const auto after = host_->variables();
    // This runs before ticks_ is advanced, so the values belong to the tick being made, ticks_ +
    // 1.
    const double at_s = tick_time_s(ticks_ + 1);
    if (ticks_ + 1 > kMaxFlightTicks) {
        end_session();
        return;
    }
    auto was = before.begin();
    for (const auto& [token, value] : after) {
        while (was != before.end() && was->first < token)
            ++was;
        // Comparing bits keeps a replay exact: a change from 0.0 to -0.0 is recorded, though ==
        // calls them equal, and an unchanged NaN is not recorded again, though == calls it
        // different.
        const bool same = was != before.end() && was->first == token &&
                          std::bit_cast<uint64_t>(was->second) == std::bit_cast<uint64_t>(value);
        if (!same) {
            last_line_tick_ = ticks_ + 1;
            record_line(change_line({0, at_s, token, false, value, 0}, recorded_names_));
        }
    }
}

void Cockpit::end_session() {
    // Every input and model output past the day's limit comes here, so all calls after the first
    // must do nothing.
    if (recorder_.session_ended())
        return;
    // The duration goes into the file while it is still being written; after end_session it could
    // no longer be added.
    if (recorder_.recording())
        recorder_.file_line("duration " + exact_number(tick_time_s(kMaxFlightTicks)));
    recorder_.end_session("the run has lasted a day, as long as a flight file's times reach");
    if (const std::string stopped = recorder_.take_stopped(); !stopped.empty())
        note(CockpitNote::Record, stopped);
}

void Cockpit::take_player_warnings() {
    for (const std::string& warning : player_->take_warnings()) {
        note(CockpitNote::Module, warning);
        record_line("replayed: " + warning, true);
    }
}

void Cockpit::start_recording(const std::string& path, bool exclusive) {
    recorder_.start(path, recording_header(), exclusive);
}

void Cockpit::stop_recording(const std::string& why) {
    // Makes the call harmless when nothing is recorded, which lets the destructor make it without
    // asking.
    if (!recorder_.recording())
        return;
    // The flight lasts as long as the live run, and no shorter than the flight it followed.
    const long end_tick = std::min(std::max(ticks_, last_line_tick_), kMaxFlightTicks);
    // A click made while the clock stands at tick 100 is recorded at tick 101, and the duration
    // then reaches 101 so that a replay still plays it.
    double duration_s = std::max(tick_time_s(end_tick), flight_ ? flight_->duration_s : 0.0);
    if (duration_s > 0)
        recorder_.file_line("duration " + exact_number(duration_s));
    char at[64];
    std::snprintf(at, sizeof at, " after %ld ticks (%.2f s)", ticks_, double(ticks_) / kTicksPerSecond);
    recorder_.stop(why + at);
}

std::string Cockpit::recording() const { return recorder_.recording() ? recorder_.path() : ""; }

void Cockpit::clock(const FlightClock& change) { record(ticks_ + 1, change); }

void Cockpit::view(const FlightView& change) { record(ticks_ + 1, change); }

const ReplayedView* Cockpit::replayed() const { return player_ ? &player_->view() : nullptr; }

void Cockpit::watch_modules() {
    watched_.clear();
    for (const LayoutGauge& place : layout_.gauges) {
        const std::string path = module_file(options_.module_dir, place.module);
        std::error_code failure;
        // A file that cannot be looked at gets the error values of both calls, so its later
        // appearance counts as a change and is picked up by reload_changed.
        watched_[path] = {fs::last_write_time(path, failure), fs::file_size(path, failure), false};
    }
}

void Cockpit::note(CockpitNote::Kind kind, const std::string& text, const std::string& sound) {
    // The oldest note makes room for the new one, so the list never grows past 1000 when nobody
    // calls take_notes.
    if (notes_.size() >= kMaxNotes)
        notes_.erase(notes_.begin());
    notes_.push_back({kind, text, sound, time_s()});
}

std::vector<CockpitNote> Cockpit::take_notes() { return std::exchange(notes_, {}); }

// Only BenchError is caught; anything else passes on to the caller. The text is compared with the
// last failure alone, so failures A, A, B, A give three notes. tick also quotes last_failure_ when
// the model fails.
void Cockpit::guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const BenchError& e) {
        // A fault that stays (a flight stuck at a pole) is noted once.
        const std::string why = e.what();
        if (why != last_failure_) {
            note(CockpitNote::Module, why);
            char at[32];
            std::snprintf(at, sizeof at, "%.2f s: ", time_s());
            record_line(at + why, true);
        }
        last_failure_ = why;
    }
}

void Cockpit::collect() {
    for (const KeyEvent& e : host_->key_events()) {
        note(CockpitNote::Event, event_text(e.id, e.value));
        notes_.back().event_id = e.id;
        // Set before press_event_ is updated, so it compares with the event just before. A drag
        // that raises event 5 three times gives false, true, true, while 5, 6, 5 gives false each
        // time.
        notes_.back().again = pressed_ && e.id == press_event_;
        if (pressed_)
            press_event_ = e.id;
    }
    for (const SoundCall& s : host_->sounds()) {
        const std::string name = last_name(s.path);
        // A sound that is not among the served files is still noted by its path, with an empty
        // file name so that the live view has nothing to play.
        note(CockpitNote::Sound, s.path, sound_files_.count(name) ? name : "");
        if (const std::string why = checklist_.heard(s.path, *host_, systems()); !why.empty())
            note(CockpitNote::Event, "start switch refused: " + why);
    }
    // Cleared only after both lists have been read, so each event and sound is noted once; the
    // next collect finds only what came since.
    host_->clear_records();
    checklist_.look(*host_, systems());
}

double Cockpit::time_s() const { return double(ticks_) / kTicksPerSecond; }

// The value only joins a queue, and the host sees it when tick or refresh next calls write_typed.
// Two values for one token are written in order, so the later one stands.
void Cockpit::set(uint32_t token, double value) { typed_.emplace_back(token, value); }

void Cockpit::hold(StickKey key, bool down) {
    // A keyboard repeats a held key, so only a real change is recorded, while the model is told
    // every time. The cast indexes an array of four, so StickKey's values must stay within 0 to 3.
    if (std::exchange(stick_[static_cast<int>(key)], down) != down)
        record(ticks_ + 1, FlightHold{key, down});
    model_.hold(key, down);
}

// The values typed since the last update, written before the next.
void Cockpit::write_typed() {
    // The queue is emptied before the loop starts, and the values taken from it live until the
    // loop ends.
    for (const auto& [token, value] : std::exchange(typed_, {})) {
        host_->set(token, value);
        record(ticks_ + 1, FlightTyped{token, value});
    }
}

// The order here is what a replay repeats: typed values, then what the models write, then the
// gauges' updates. Changing it would make recordings play differently.
void Cockpit::tick() {
    write_typed();
    if (player_) {
        guarded([&] { player_->play_to(ticks_ + 1); });
        take_player_warnings();
    } else {
        // Taken after write_typed, so typed values are already in it and are not recorded a second
        // time as the models' output.
        const auto before = host_->variables();
        bool flown = false;
        guarded([&] {
            engine_.tick(*host_);
            model_.advance(*host_);
            flown = true;
        });
        // Called even when a model threw, because whatever it wrote before failing is in the host.
        // It comes before run_ticks, so nothing the gauges write is taken for the models' work.
        record_model_output(before);
        if (flown) {
            guarded([&] { host_->run_ticks(1); });
            // Clearing the flag lets a later failure be marked again; within one run of failing
            // ticks, the exchange below marks only the first.
            model_failed_ = false;
        } else if (!std::exchange(model_failed_, true)) {
            record(ticks_ + 1, FlightInexact{"the flight model failed (" + last_failure_ +
                                             ") and the live bench's clock stood while it did"});
        }
    }
    // Advances even when the models failed and run_ticks was skipped, so the cockpit's count can
    // move ahead of the host's own clock.
    ++ticks_;
    guarded([&] { mouse_.ticked(*host_, ticks_); });
    // Uses ticks_ as already advanced, since a window changed by this tick belongs to it. refresh
    // and mouse use ticks_ + 1, as they act between ticks.
    record_windows(ticks_);
    if (trace_) {
        const std::string line = trace_line(ticks_, host_->variables());
        std::fwrite(line.data(), 1, line.size(), trace_.get());
        // Flushed each tick so that the trace is complete up to the last tick if a module brings
        // the process down.
        std::fflush(trace_.get());
    }
    collect();
}

void Cockpit::refresh() {
    write_typed();
    record(ticks_ + 1, FlightUpdate{});
    if (panel_)
        for (Gauge* gauge : panel_->gauges)
            if (gauge->running())
                guarded([&] { host_->update(*gauge); });
    record_windows(ticks_ + 1);
    collect();
}

void Cockpit::mouse(MouseAction action, int x_px, int y_px) {
    // Recorded before the panel acts on it, so the line stands ahead of any window change it
    // causes, and stands even if the click fails.
    record(ticks_ + 1, FlightMouse{action, x_px, y_px});
    // A move leaves the press as it is. Both a press and a release forget the last event, so the
    // first event of a new press is never merged into the drag before it.
    if (action != MouseAction::Move) {
        pressed_ = action == MouseAction::Down;
        press_event_ = 0;
    }
    if (panel_)
        guarded([&] { mouse_.act(*host_, *panel_, action, x_px, y_px, ticks_); });
    record_windows(ticks_ + 1);
    collect();
}

const Image& Cockpit::draw(bool night, bool outlines) {
    // After a failed reload there is no panel, and a plain picture of the layout's size and colour
    // takes its place.
    if (!panel_)
        frame_ =
            Image(layout_.width_px, layout_.height_px, night ? night_dimmed(layout_.colour) : layout_.colour);
    else
        render_panel(*renderer_, *panel_, View{night}, frame_, outlines);
    return frame_;
}

Scene Cockpit::scene() const {
    if (panel_)
        return scene_of(*panel_);
    Scene plain;
    plain.width_px = layout_.width_px;
    plain.height_px = layout_.height_px;
    plain.colour = layout_.colour;
    return plain;
}

SceneState Cockpit::scene_state(Scene& scene, bool night) const {
    if (panel_)
        return state_of(*panel_, scene, View{night});
    SceneState plain;
    plain.tick = static_cast<uint32_t>(host_->value(Host::kTickToken));
    plain.night = night;
    return plain;
}

bool Cockpit::scene_fits(const Scene& scene) const {
    // The member hides the free function of the same name, hence the bench:: prefix. Without a
    // panel only a scene with no gauges and no windows fits, so one made before a failed reload is
    // turned down.
    return panel_ ? bench::scene_fits(scene, *panel_) : scene.gauges.empty() && scene.windows.empty();
}

std::vector<std::pair<uint32_t, double>> Cockpit::variables() const { return host_->variables(); }

std::vector<std::pair<uint32_t, double>> Cockpit::panel_variables() const {
    std::map<uint32_t, double> all;
    // Tokens the gauges read come in first, then everything the host holds is laid over them; the
    // map puts the result in token order without duplicates.
    for (uint32_t token : host_->tokens_read())
        all[token] = host_->value(token);
    for (const auto& [token, value] : host_->variables())
        all[token] = value;
    return {all.begin(), all.end()};
}

std::vector<PanelArea> Cockpit::areas() const {
    std::vector<PanelArea> areas;
    if (!panel_)
        return areas;
    for (size_t i = 0; i < panel_->gauges.size(); ++i) {
        const Gauge& gauge = *panel_->gauges[i];
        if (!gauge.mouse_registered() || !panel_->shown(i))
            continue;
        const LayoutGauge& place = layout_.gauges[i];
        for (const MouseBox& box : mouse_boxes(gauge)) {
            const std::string label = box.kind == AreaChild ? mouse_label(gauge, box) : "";
            // Box positions are relative to their gauge: a box at (10, 5) in a gauge placed at
            // (120, 40) is reported at (130, 45). Only child areas carry a label and a purpose.
            areas.push_back({gauge.info().name, place.x_px + box.x, place.y_px + box.y, box.w, box.h,
                             box.depth, box.kind == AreaChild, box.cursor, box.mouse_flags, box.event_id,
                             label, box.kind == AreaChild ? purpose_of(box, label) : ""});
        }
    }
    return areas;
}

std::vector<PanelGauge> Cockpit::gauges() const {
    std::vector<PanelGauge> gauges;
    if (!panel_)
        return gauges;
    for (size_t i = 0; i < panel_->gauges.size(); ++i) {
        const Gauge& gauge = *panel_->gauges[i];
        const LayoutGauge& place = layout_.gauges[i];
        gauges.push_back(
            {gauge.info().name, place.x_px, place.y_px, gauge.drawn_width(), gauge.drawn_height()});
    }
    return gauges;
}

// The panel as the modules' bytes give it, opened in a host of its own beside the one running,
// with the same variables, and each gauge updated once: what a reload would run, tried first.
bool Cockpit::probe(const ModuleBytes& modules, std::string& why) const {
    try {
        Host trial;
        for (const auto& [token, value] : host_->variables())
            trial.set(token, value);
        // Declared after the trial host, so it is destroyed before the host its gauges live in.
        const Panel panel = open_panel_from(trial, modules, false);
        for (Gauge* gauge : panel.gauges)
            trial.update(*gauge);
    } catch (const BenchError& e) {
        why = e.what();
        return false;
    }
    return true;
}

bool Cockpit::reload_changed() {
    std::vector<std::string> ready;
    for (auto& [path, seen] : watched_) {
        std::error_code failure;
        const auto written = fs::last_write_time(path, failure);
        const uintmax_t size = failure ? 0 : fs::file_size(path, failure);
        if (failure)
            continue; // gone for the moment, as a build replaces it
        // A file must look the same twice before it is used, so a build still writing is not
        // loaded. The first look that sees a change marks it pending, a further change keeps it
        // so, and the first unchanged look makes it ready.
        if (written != seen.written || size != seen.size)
            seen = {written, size, true};
        else if (seen.pending)
            ready.push_back(path);
    }
    if (ready.empty())
        return false;
    for (const std::string& path : ready)
        watched_[path].pending = false;
    // Every module is read once more, and the same bytes are tried and then run: whatever the
    // files do meanwhile, the panel runs what was tried.
    const ModuleBytes modules = read_modules();
    std::string why;
    if (!probe(modules, why)) {
        note(CockpitNote::Module, "not reloaded: " + why);
        return false;
    }
    std::string names;
    for (const std::string& path : ready)
        names += (names.empty() ? "" : ", ") + fs::path(path).filename().string();
    record(ticks_ + 1, FlightInexact{"the live bench reloaded " + names +
                                     " here, keeping the host variables; a replay runs on with the modules "
                                     "it has"});
    // Variables, toggled windows and the airframe are taken from the old host before it is
    // destroyed, and given to the new one before any module loads into it.
    const auto kept = host_->variables();
    const std::set<uint32_t> kept_windows = host_->toggled_windows();
    Airframe* airframe = host_->airframe();
    mouse_.release();
    // The player must let go of the panel before it is destroyed; it gets the new one only once
    // that has opened.
    if (player_)
        player_->set_panel(nullptr);
    panel_.reset();
    renderer_.reset();
    host_.reset();
    host_.emplace();
    for (const auto& [token, value] : kept)
        host_->set(token, value);
    host_->keep_windows(kept_windows);
    host_->connect(airframe);
    try {
        open(modules);
    } catch (const BenchError& e) {
        // The old panel is already gone by now, so true is returned although the load failed:
        // callers have to redraw. The cockpit runs on without a panel, with the host and its
        // variables kept, until a changed file brings another reload.
        panel_.reset();
        note(CockpitNote::Module, std::string("not reloaded: ") + e.what());
        return true;
    }
    if (player_)
        player_->set_panel(&*panel_);
    note(CockpitNote::Module, "reloaded " + names + ", the host variables kept");
    return true;
}

} // namespace bench
