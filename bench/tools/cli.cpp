// The bench's commands: list, check, render, sheet and demo-flight.
#include "bench/tools/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "bench/draw/sheet.h"
#include "bench/host/files.h"
#include "bench/host/text_lines.h"
#include "bench/host/watch.h"
#include "bench/serve/access.h"
#include "bench/serve/server.h"
#include "bench/tools/check_module.h"
#include "bench/tools/exercise.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace bench {

// Turns the bench's command words into one command and its outcome into an exit status. run_cli
// takes the first word as the command and wraps the others in Args; each command pulls out its
// options and then asks for the rest, so an option left over is reported as unknown. Errors travel
// as exceptions up to run_cli. check and serve also mark their work in numbered units and keep
// counts or secrets in carried words, so that a fresh process can go on after one that ended. The
// usage text also serves as data, from which usage_of cuts a command's help.
const char* const kUsage = R"(usage: bench COMMAND ...

  list MODULE [--names]
      The gauges of a module: header, size, and each element of the chain with its bitmap.
      --names prints only the gauge names, one a line.

  check MODULE... [--exercise [--updates N] [--seed N]]
      Loads each module as a host does and reports, gauge by gauge, what a host would reject
      and what a gauge author wants to know: records, bitmaps and their sizes, masks,
      calibration tables, mouse areas. Exits with 1 when any module has a problem.
      --exercise then drives every gauge for N updates (1000) with the variables it reads set
      to random and special values (infinities, NaN, extremes, zero) and clicks every mouse
      area now and then; it reports each fault, hang, value callback result that is not a
      finite number, and draw flag changed other than the hidden bit, with the inputs that
      caused it. The same seed (--seed, 1) gives the same inputs.

  render INPUT [options]
      Draws a panel following a flight, into PNG pictures. INPUT is a layout file (see
      layouts/) or a module file, whose gauges are then set side by side.
      --flight FILE     the flight to follow; "demo" (the default) is the built-in demo flight;
                        a recording of the live panel replays there, by day or night and with
                        the outlines as the pilot saw them
      --at SECONDS      a picture at that time of the flight; repeat or list with commas;
                        without --at and --frames, one picture at the flight's end
      --frames FPS      a picture every 1/FPS seconds of the whole flight
      --night           the night view: all but the luminous elements dimmed
      --mouse           outlines the mouse areas, each labelled with its key event or
                        mouse function (as an offset into the module)
      --gauge NAME      with a module INPUT: only this gauge
      --width PIXELS    with a module INPUT: the drawn width of each gauge
      --scale FACTOR    the finished picture scaled by FACTOR
      --modules DIR     where a layout's modules are (default: beside the bench, in
                        ../linux/gauges on Linux and ../gauges on Windows)
      --trace FILE      every host variable after every tick of the whole flight, one tick
                        a line, each value exact (as serve --trace writes the live run's)
      -o PATH           a .png file for one picture; any other path is a folder of
                        pictures named frame_00001.png ... or t0012.5.png ...

  sheet INPUT [--gauge NAME] [--scale FACTOR] [-o PATH] [--flight FILE [--at SECONDS]]
      A calibration contact sheet of each gauge with needles or tapes: the gauge drawn at
      every calibration value of each needle and half way between, and at the ends and
      three inner values of each tape, each frame labelled, the pointer's tip marked in
      cyan and the table point in magenta. Prints, per calibration entry, the distance in
      pixels from the table point to the pointer's axis as drawn. -o names a .png file
      for one gauge, or a folder of pictures named after the gauges. INPUT is a module or
      a layout (--modules DIR as for render); with --flight the gauges are drawn as the
      flight (or a recording of the live panel) leaves them at SECONDS (its end without).

  serve LAYOUT [--flight FILE] [--record FILE] [--recordings DIR] [--trace FILE]
        [--port N] [--listen ADDRESS[:PORT]] [--modules DIR]
      Runs the layout's gauges live, 18 updates a second, and serves the panel to a web
      browser on this machine (127.0.0.1); prints the address to open. Click and drag
      the gauges, fly with the arrow keys (up lowers the nose) and the throttle, pause, step
      and speed up the clock, see it by night, edit host variables. Without --flight a small
      flight model flies the aircraft; a module rebuilt on disk is reloaded, the host
      variables kept. --record writes everything that drives the panel into a flight file
      as it happens, which render, sheet and serve --flight replay bit for bit; the page's
      record button writes one under a name of the bench's own into the --recordings
      folder (beside the layout without it). --trace writes every host variable after
      every tick. --port 0 takes any free port (default 8018). --listen serves another
      address (0.0.0.0: all of them) to a tablet or another screen: there the page opens
      only with a key the bench makes at its start, printed with the address and, on
      Linux, drawn as a QR code to scan (the Windows bench prints the address alone).

  demo-flight
      Prints the built-in demo flight, a starting point for flight files of your own.

Every command runs in a child process that the bench's first process watches: only the child's
own word that its command ended counts. A module whose own code faults, runs for more than 3 s
in one call (BENCH_RUNAWAY_LIMIT in the environment sets other seconds, for runs under a slow
tool), exits, forks, takes the memory to the bench's limit (2048 MB on Linux, 1536 MB on Windows;
BENCH_MEMORY_LIMIT sets other megabytes) or otherwise ends the child, is named in one line with
the gauge and the element or routine it was running, and the command ends with status 1; check
goes on with the next gauge and module, and serve without that module, in a fresh child.

  --help
      This text.

Layout files: "panel W H", optional "colour 0xRRGGBB", then one line per gauge:
  gauge MODULE "GAUGE NAME" at X Y [width W]
and panel windows, which a window button's key event opens and closes; a gauge that lies wholly
inside one is shown only while it is open (it starts open unless "closed"):
  window NAME at X Y size W H event ID [closed]
Flight files set host variables at times in seconds, by token number or by a name, and click
gauges as a pilot does, at a point X Y of the gauge's own picture (pixels from its top-left,
whatever width the layout draws it at; a gauge not on the panel takes no click):
  name NAME TOKEN             duration SECONDS
  at T set TOKEN VALUE        at T ramp TOKEN VALUE over SECONDS
  at T click MODULE "GAUGE NAME" X Y
A set is written once, a ramp on every tick it runs: in between, the bench's systems model moves
the variables that the panel's switches and levers command (battery, generator, lights, pitot
heat, de-ice, gear, flaps, speed brake, throttle, the engine's start, the panel windows).
A flight may fly a motion, which writes the position and heading (tokens 0x47, 0x48, 0x56):
  start lat LAT lon LON [heading DEG] [airspeed KT]
  leg SECONDS [heading DEG] [turn DEG_S] [airspeed KT] [accelerate KT_S] [wind FROM KT]
and run the bench's engine, whose gauges' variables then follow the engine running (token 131),
the throttle (558), the battery (364) and the generator switch (565); the fuel in pounds:
  engine [fuel TANK_A TANK_B]
Latitude is north positive, longitude east positive; headings and the wind's direction (the
way it blows from) are true, airspeeds true in knots; turn is in degrees a second, positive
to the right, accelerate in knots a second. A leg's heading and airspeed are taken as it
begins; its turn, acceleration and wind last for the leg; the wind stays until a leg gives
another (calm before the first). Legs follow one another from 0 s on the same clock as the
changes, each lasting whole ticks (1/18 s); after the last leg the flight holds its heading,
airspeed and wind. Without "duration" a flight lasts until its last change or leg ends; a
change or a leg that ends past the duration is an error, and so is a flight with a start
that also sets token 0x47, 0x48 or 0x56, or one with an engine that also sets a token the
engine writes (624, 567, 638, 291, 297, 562, 561, 761, 762). Both files take # comments.
Faults are reported as FILE:LINE: what is wrong.
)";

namespace {

// A type of its own so that run_cli can tell a mistake in the command line, status 2, from a
// failure of the work, status 1.
struct UsageError : BenchError {
    using BenchError::BenchError;
};

// A list of words that shrinks as options are taken. Take every option a command knows before
// calling rest(): what is still there and looks like an option is an error. The order in which the
// user gave the options does not matter.
class Args {
public:
    explicit Args(std::vector<std::string> words) : words_(std::move(words)) {}

    // The value of an option that takes one, or nothing when it is absent.
    std::optional<std::string> take(const std::string& name) {
        // Removes every occurrence and keeps the last value: "--scale 2 --scale 3" gives 3 and
        // leaves neither behind for rest() to refuse.
        std::optional<std::string> last;
        for (size_t i = 0; i < words_.size();) {
            if (words_[i] != name) {
                ++i;
                continue;
            }
            if (i + 1 >= words_.size())
                throw UsageError(name + " needs a value");
            last = words_[i + 1];
            // Takes out the option and its value together. The index stays where it is, because
            // the following word has moved into its place.
            words_.erase(words_.begin() + static_cast<long>(i), words_.begin() + static_cast<long>(i) + 2);
        }
        return last;
    }
    // For options that may be repeated, such as --at: the values come back in the order given,
    // where take() would keep only the last.
    std::vector<std::string> take_all(const std::string& name) {
        std::vector<std::string> values;
        while (auto v = take_first(name))
            values.push_back(*v);
        return values;
    }
    // Removes one occurrence only, so a second copy of the same flag stays and rest() refuses it.
    bool flag(const std::string& name) {
        const auto it = std::find(words_.begin(), words_.end(), name);
        if (it == words_.end())
            return false;
        words_.erase(it);
        return true;
    }
    // What is left: the command's plain arguments. Leftover options are usage errors.
    std::vector<std::string> rest() const {
        // A lone "-" and a negative number such as -5 count as plain arguments, not options.
        for (const std::string& w : words_)
            if (w.size() > 1 && w[0] == '-' && !parse_number(w))
                throw UsageError("unknown option " + echo(w));
        return words_;
    }

private:
    // Stops at the first occurrence, so that take_all can call it until nothing is found.
    std::optional<std::string> take_first(const std::string& name) {
        const auto it = std::find(words_.begin(), words_.end(), name);
        if (it == words_.end())
            return std::nullopt;
        if (it + 1 == words_.end())
            throw UsageError(name + " needs a value");
        std::string v = *(it + 1);
        words_.erase(it, it + 2);
        return v;
    }
    std::vector<std::string> words_;
};

// Accepts the range above 0 up to and including most. The limit is printed through an int, so most
// has to fit one.
double positive_number(const std::string& option, const std::string& text, double most) {
    const auto v = parse_number(text);
    if (!v || *v <= 0 || *v > most)
        throw UsageError(option + " takes a number above 0 and at most " + std::to_string(int(most)) +
                         ", not \"" + echo(text) + "\"");
    return *v;
}

// The largest enlargement.
constexpr double kMaxScale = 16;
// Together with the longest flight this bounds the picture count: 86400 s at 60 a second is
// 5184001 pictures with the one at 0 s, which fits the int that render counts in.
constexpr double kMaxFramesPerSecond = 60;
constexpr double kMaxFrame_px = 2048; // a contact sheet's frame
constexpr double kMaxTime_s = 86400;  // a day, as long as a flight file's flight may be
// Small enough for the int that check() turns the number of updates into.
constexpr double kMaxExerciseUpdates = 1e7;
// A check's units for one module: its loading, then a check and an exercise for each gauge, and
// its unloading.
constexpr size_t kCheckedGauges = 1023;
// 2 * 1023 + 2 = 2048 units a module: 0 is the loading, 1 + 2g the check of gauge g, 2 + 2g its
// exercise and 2047 the unloading. The last gauge, 1022, uses 2045 and 2046, so no two overlap.
constexpr uint32_t kCheckUnitsPerModule = 2 * kCheckedGauges + 2;

// Keeps letters, digits, "-" and "." and turns the rest into "_", so a gauge name cannot add a
// folder to the path: "N1 %RPM/L" becomes "N1__RPM_L". The cast is needed because isalnum is
// undefined for negative char values.
std::string safe_file_name(const std::string& name) {
    std::string out;
    for (char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    return out.empty() ? "gauge" : out;
}

std::string stem_of(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Decides whether -o means one file or a folder. Only these two spellings count; a name ending in
// ".Png" is taken for a folder.
bool is_png_path(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".png" || ext == ".PNG";
}

// The default module folder is found from the program's own place, not the current folder, so the
// bench can be started from anywhere.
std::string executable_dir() {
#if defined(_WIN32)
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return std::filesystem::path(path).parent_path().string();
#else
    char path[4096] = {};
    // readlink does not end the text with a zero, so the string is built from the length it
    // returns. On failure the current folder stands in.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path().string()
                 : ".";
#endif
}

std::string default_module_dir() {
#if defined(_WIN32)
    return executable_dir() + "/../gauges";
#else
    return executable_dir() + "/../linux/gauges";
#endif
}

void write_picture(const Image& image, const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code failure;
    // A bare file name has an empty parent and needs no folder. A folder that already exists is no
    // error, which is why the error code is tested and not the function's result.
    if (!parent.empty())
        std::filesystem::create_directories(parent, failure);
    if (failure)
        throw BenchError(parent.string() + ": cannot create the folder: " + failure.message());
    if (std::string why = write_png(image, path); !why.empty())
        throw BenchError(why);
}

// Goes by the extension alone; an input with any other one is read as a layout.
bool is_module_path(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".so" || ext == ".dll" || ext == ".DLL";
}

// A layout that sets a module's gauges side by side, in rows.
Layout module_layout(const Module& module, const std::optional<std::string>& only, int width_px) {
    constexpr int kMargin_px = 12;
    constexpr int kRowWidth_px = 1600;
    const std::string& path = module.file().path();
    Layout layout;
    layout.path = path;
    // x and y are where the next gauge goes, row_h is the tallest gauge of the current row, and
    // widest is the furthest x reached in any row.
    int x = kMargin_px, y = kMargin_px, row_h = 0, widest = 0;
    for (const GaugeInfo& info : module.gauges()) {
        if (only && info.name != *only)
            continue;
        const Picture* background = module.picture(ElementView{info.header.root()}.bitmap());
        const int w = width_px > 0 ? width_px : background->width;
        // Keeps the background's proportions: 200x100 drawn 300 wide is 150 high. The height stays
        // a double, and is tested as a 64-bit number, until it is known to be small enough for an
        // int.
        const double h_px = std::round(double(background->height) * w / background->width);
        if (std::string why = picture_size_problem(w, static_cast<int64_t>(h_px)); !why.empty())
            throw UsageError("--width " + std::to_string(width_px) + " draws \"" + info.name + "\" " +
                             std::to_string(w) + "x" + std::to_string(static_cast<int64_t>(h_px)) +
                             ", which " + why);
        const int h = static_cast<int>(h_px);
        // Starts a new row when the gauge and its margin would pass 1600. Gauges 500 wide go to x
        // = 12, 524 and 1036; the fourth would start at 1548 and wraps. The test that x is past
        // the margin lets a gauge wider than a row stay at the start of one instead of leaving an
        // empty row above it.
        if (x > kMargin_px && x + w + kMargin_px > kRowWidth_px) {
            x = kMargin_px;
            y += row_h + kMargin_px;
            row_h = 0;
        }
        // Stores the width asked for, which is 0 when there was none, and not the width worked out
        // above.
        layout.gauges.push_back({0, module.file().stem(), info.name, x, y, width_px});
        x += w + kMargin_px;
        // x already includes the margin after the gauge, so widest serves as the panel's width: a
        // single gauge 200 wide gives 12 + 200 + 12 = 224.
        widest = std::max(widest, x);
        row_h = std::max(row_h, h);
    }
    if (layout.gauges.empty())
        throw BenchError(path + ": no gauge named \"" + only.value_or("") + "\"");
    layout.width_px = widest;
    layout.height_px = y + row_h + kMargin_px;
    // Gauges that each pass the size test can still add up to too large a panel, so the whole is
    // tested again. The message blames --width only when one was given.
    if (std::string why = picture_size_problem(layout.width_px, layout.height_px); !why.empty())
        throw UsageError(
            std::string(width_px ? "--width " + std::to_string(width_px) + " makes" : "the module makes") +
            " a panel of " + std::to_string(layout.width_px) + "x" + std::to_string(layout.height_px) +
            ", which " + why);
    return layout;
}

// Every host variable after every tick played, into a file.
class Trace {
public:
    // Opens the file at once, so a path that cannot be written fails before the trace plays a
    // tick. The player and the host are held by reference and must outlive the trace.
    Trace(const std::string& path, FlightPlayer& player, Host& host)
        : path_(path), file_(std::fopen(path.c_str(), "wb"), std::fclose), player_(player), host_(host) {
        if (!file_)
            throw BenchError(path + ": cannot write the trace: " + std::strerror(errno));
    }
    void play_to(long tick) {
        // Goes one tick at a time, because a single jump to the end would leave only the last
        // state to write. Ticks already played are not written again, so calls with rising times
        // put each tick in the file once.
        while (player_.tick() < tick) {
            player_.play_to(player_.tick() + 1);
            const std::string line = trace_line(player_.tick(), host_.variables());
            if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size())
                throw BenchError(path_ + ": cannot write the trace: " + std::strerror(errno));
        }
    }

private:
    std::string path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    FlightPlayer& player_;
    Host& host_;
};

// Plays the flight to the tick of a time, saying what a replay cannot follow exactly.
void play_flight(FlightPlayer& player, double t_s, const char* command, std::ostream& err,
                 std::optional<Trace>& trace) {
    // Takes the player's pending warnings and prints them. It runs before the play, after it and
    // on failure, so that warnings are shown close to the time they arose.
    auto warn = [&] {
        for (const std::string& warning : player.take_warnings())
            err << command << ": " << printable(warning) << '\n';
    };
    warn();
    // Times become the nearest whole tick: at 18 a second, 2.5 s is tick 45. The least is 1, so
    // even a picture at 0 s shows gauges after one tick.
    const long tick = std::max(1L, std::lround(t_s * kTicksPerSecond));
    try {
        if (trace)
            trace->play_to(tick);
        else
            player.play_to(tick);
    } catch (const BenchError&) {
        // Prints what the player had to say before the error goes on up, since the warning after
        // the play would not be reached.
        warn();
        throw;
    }
    warn();
}

int list(Args args, std::ostream& out) {
    const bool names_only = args.flag("--names");
    const std::vector<std::string> rest = args.rest();
    if (rest.size() != 1)
        throw UsageError("list takes one module");
    Host host;
    const Module& module = host.load(rest[0]);
    for (const GaugeInfo& info : module.gauges()) {
        // With --names the loop never starts a gauge; the names come from the loaded module alone.
        if (names_only) {
            out << printable(info.name) << '\n';
            continue;
        }
        // The background size and the element chain are read from a started gauge, so each is
        // started for its listing and killed before the next.
        Gauge& gauge = host.start(module, info.name);
        char line[256];
        std::snprintf(line, sizeof line, "\"%s\"  version 0x%x  %dx%d  nominal width %u\n",
                      printable(info.name).c_str(), info.version, gauge.background_width(),
                      gauge.background_height(), info.header.nominal_width());
        out << line;
        for (const ElementState& e : gauge.elements()) {
            const ElementView v = e.view();
            const Picture* picture = module.picture(v.bitmap());
            std::snprintf(line, sizeof line, "  %2d %-11s bitmap %-5u %4dx%-4d at (%d, %d) flags 0x%x\n",
                          e.depth, kind_name(e.kind), v.bitmap(), picture->width, picture->height, v.x(),
                          v.y(), v.draw_flags());
            out << line;
        }
        host.kill(gauge);
    }
    return 0;
}

// Runs the modules one after another and prints findings as they come. All arguments are checked
// before the first unit begins, so a usage error never comes half way through the work.
int check(Args args, std::ostream& out) {
    const bool exercise = args.flag("--exercise");
    const auto updates = args.take("--updates");
    const auto seed = args.take("--seed");
    const std::vector<std::string> paths = args.rest();
    if (paths.empty())
        throw UsageError("check takes one or more modules");
    if ((updates || seed) && !exercise)
        throw UsageError("--updates and --seed go with --exercise");
    ExerciseOptions options;
    if (updates)
        options.updates = static_cast<int>(positive_number("--updates", *updates, kMaxExerciseUpdates));
    if (seed) {
        // Parsed into a wider type first, so that a seed past 4294967295 is refused and does not
        // wrap round to another one.
        const auto v = parse_whole(*seed);
        if (!v || *v < 0 || *v > 0xffffffffLL)
            throw UsageError("--seed takes a whole number from 0 to 4294967295, not \"" + echo(*seed) + "\"");
        options.seed = static_cast<uint32_t>(*v);
    }
    // Each module's loading, each gauge's check and each gauge's exercise is a unit of the
    // command: after one that ends the bench's process, a fresh one takes up the next. The
    // problem counts go with it.
    set_resumable();
    // References into the carried words, not copies: a problem counted here is still counted if
    // the process ends at the next step. The first is the total for the command, the second the
    // count for the module at hand.
    uint32_t& problems = carried_words()[0];
    uint32_t& module_problems = carried_words()[1];
    for (size_t m = 0; m < paths.size(); ++m) {
        const std::string& path = paths[m];
        // The first unit of module m: the third module, m = 2, starts at 4096. The numbers depend
        // on the order of the paths, which is the same in each process.
        const uint32_t base = static_cast<uint32_t>(m) * kCheckUnitsPerModule;
        bool touched = false; // whether this process does any of the module's units
        std::string gauge = "\x01";
        const FindingSink print = [&](const Finding& f) {
            // Prints the gauge's name as a heading when it changes. Findings about the module as a
            // whole have an empty name and get no heading.
            if (f.gauge != gauge && !f.gauge.empty())
                out << "\"" << printable(f.gauge) << "\"\n";
            gauge = f.gauge;
            const char* level = f.level == Level::Ok     ? "ok     "
                                : f.level == Level::Note ? "note   "
                                                         : "PROBLEM";
            out << "  " << level << " " << printable(f.text) << '\n';
            if (f.level == Level::Problem)
                ++module_problems;
        };
        // A unit's turn: done by a process before, failed in one (then its line is the finding),
        // or this process's to do.
        std::string failure;
        // Returns true only for a unit to run now. For one that failed in an earlier process it
        // prints the failure as the gauge's problem and returns false with failure still filled,
        // which the gauge loop reads to tell it from a unit already done.
        auto turn = [&](uint32_t unit, const std::string& gauge_name) {
            if (!begin_unit(base + unit, &failure))
                return false;
            // Set for a failed unit as well, since its finding has to be followed by the module's
            // summary.
            touched = true;
            if (failure.empty())
                return true;
            print({gauge_name, Level::Problem, failure});
            return false;
        };
        auto summary = [&] {
            // Moves the module's count into the total and clears it, so a second call for the same
            // module would print "no problems".
            const uint32_t n = module_problems;
            out << "check: " << path << ": " << (n == 0 ? "no problems" : std::to_string(n) + " problem(s)")
                << "\n";
            problems += n;
            module_problems = 0;
        };
        // The last unit is the module's unloading, which runs its finalisers. A module whose units
        // an earlier process did is not loaded again; only a failed unloading is left to say.
        const uint32_t unloading = base + kCheckUnitsPerModule - 1;
        if (unit_behind(unloading)) {
            if (begin_unit(unloading, &failure) && !failure.empty()) {
                print({"", Level::Problem, failure});
                summary();
            }
            continue;
        }
        // Held in an optional so that the module can be unloaded at a chosen point, inside its own
        // unit, and not at the end of the loop body.
        std::optional<ModuleCheck> module(std::in_place, path, print);
        bool loaded = false;
        if (begin_unit(base, &failure)) {
            touched = true;
            if (failure.empty()) {
                out << "check " << path << '\n';
                // Cleared only by the process that begins the module; one that takes it up later
                // keeps the count carried over.
                module_problems = 0;
                loaded = module->load();
            } else {
                print({"", Level::Problem, failure});
            }
        } else {
            // The loading was done by an earlier process, but this one needs the module in its own
            // memory to go on with the gauges.
            loaded = module->load(true);
        }
        // A gauge whose check ended the bench's process is not exercised: it has said how it fails.
        const size_t gauges = loaded ? std::min(module->gauges().size(), kCheckedGauges) : 0;
        // The gauge count is capped so that one module's unit numbers never run into the unloading
        // unit or the next module's.
        for (size_t g = 0; g < gauges; ++g) {
            const std::string& name = module->gauges()[g].name;
            // Gauge 0 has units 1 and 2, gauge 3 has 7 and 8: the odd one is its check, the even
            // one after it its exercise.
            const uint32_t checked = static_cast<uint32_t>(1 + 2 * g);
            if (turn(checked, name))
                module->gauge(g);
            else if (!failure.empty())
                continue;
            // Also reached when an earlier process finished the check, so a gauge can be checked
            // in one process and exercised in the next.
            if (exercise && turn(checked + 1, name))
                exercise_gauge(path, name, options, print);
        }
        // Begun before the reset, so that a fault in the module's finalisers counts against the
        // unloading and not against the last gauge.
        begin_unit(unloading, nullptr);
        module.reset();
        // A process that merely passed over units already done prints no summary.
        if (touched)
            summary();
    }
    // The total includes the problems of earlier processes, so the status covers the whole command
    // and not just the last process.
    return problems == 0 ? 0 : 1;
}

// Settles the list of picture times and a file name for each, opens the panel, then plays the
// flight forward once, drawing at each time on the way. times and names are filled in step:
// names[i] belongs to times[i].
int render(Args args, std::ostream& out, std::ostream& err) {
    const std::string flight_name = args.take("--flight").value_or("demo");
    std::vector<double> times;
    // The lists and repeats add up: "--at 1,2.5 --at 4" gives 1, 2.5 and 4.
    for (const std::string& list : args.take_all("--at")) {
        std::stringstream parts(list);
        std::string part;
        while (std::getline(parts, part, ',')) {
            const auto t = parse_number(part);
            if (!t || *t < 0 || *t > kMaxTime_s)
                throw UsageError("--at takes times in seconds from 0 to 86400, not \"" + echo(part) + "\"");
            times.push_back(*t);
        }
    }
    const auto frames = args.take("--frames");
    const bool night = args.flag("--night");
    const bool mouse = args.flag("--mouse");
    const auto only = args.take("--gauge");
    const auto width = args.take("--width");
    const auto scale = args.take("--scale");
    const auto modules = args.take("--modules");
    const auto trace = args.take("--trace");
    auto output = args.take("-o");
    const std::vector<std::string> rest = args.rest();
    if (rest.size() != 1)
        throw UsageError("render takes one layout or module");
    if (trace && trace->empty())
        throw UsageError("--trace needs a file name");
    if (frames && !times.empty())
        throw UsageError("give --at or --frames, not both");
    // 0 means no width was given. It cannot be mistaken for a user's value, since positive_number
    // refuses 0.
    const int width_px = width ? static_cast<int>(positive_number("--width", *width, kMaxPanelSide_px)) : 0;
    if (output && output->empty())
        throw UsageError("-o needs a file or folder name");
    const double scale_by = scale ? positive_number("--scale", *scale, kMaxScale) : 1.0;

    const Flight flight = read_flight(flight_name);
    std::vector<std::string> names;
    if (frames) {
        const double fps = positive_number("--frames", *frames, kMaxFramesPerSecond);
        // Counts both ends: 10 s at 2 a second gives 21 pictures, from 0 to 10 s. The 1e-9 keeps
        // the last one when rounding leaves the product just under a whole number.
        const int count = static_cast<int>(std::floor(flight.duration_s * fps + 1e-9)) + 1;
        for (int i = 0; i < count; ++i) {
            times.push_back(i / fps);
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05d.png", i + 1);
            names.push_back(name);
        }
    } else {
        if (times.empty())
            times.push_back(flight.duration_s);
        // Put in order so that one pass through the flight reaches them all, whatever order they
        // were given in.
        std::sort(times.begin(), times.end());
        for (double t : times) {
            char name[32];
            // Padded with zeros to six characters, so 12.5 s gives t0012.5.png and the names sort
            // by time up to 9999.9 s.
            std::snprintf(name, sizeof name, "t%06.1f.png", t);
            names.push_back(name);
        }
    }
    const std::string input = rest[0];
    // The default follows the number of pictures: the name ending in "_frames" has no .png
    // extension and so is taken for a folder just below, while a single picture gets a file name.
    if (!output)
        output = times.size() > 1 ? stem_of(input) + "_frames" : stem_of(input) + ".png";
    const bool into_folder = !is_png_path(*output);
    if (times.size() > 1 && !into_folder)
        throw UsageError("several pictures go into a folder; -o " + *output + " names a PNG file");

    Host host;
    const bool from_module = is_module_path(input);
    if (!from_module && (only || width))
        throw UsageError("--gauge and --width go with a module; a layout places its own gauges");
    std::map<std::string, const Module*> loaded;
    if (from_module) {
        const Module& module = host.load(input);
        // Keyed by the same stem that module_layout writes into each gauge's entry, so the panel's
        // gauges and the loaded module go by one name.
        loaded[module.file().stem()] = &module;
    }
    const Layout layout =
        from_module ? module_layout(*loaded.begin()->second, only, width_px) : read_layout(input);
    const Panel panel = open_panel(host, layout, modules.value_or(default_module_dir()), loaded);

    Renderer renderer;
    FlightPlayer player(flight, host, &panel);
    std::optional<Trace> traced;
    if (trace)
        traced.emplace(*trace, player, host);
    Image picture;
    // Progress is told about ten times in a long run, and only for 20 pictures or more: with 45 it
    // comes after every fourth picture and after the last.
    const size_t report_every = std::max<size_t>(1, times.size() / 10);
    for (size_t i = 0; i < times.size(); ++i) {
        play_flight(player, times[i], "render", err, traced);
        if (std::string why = picture_size_problem(std::llround(layout.width_px * scale_by),
                                                   std::llround(layout.height_px * scale_by));
            !why.empty())
            throw UsageError("--scale " + scale.value_or("1") + " makes a picture that " + why);
        // The option and the recording are joined: either can turn on the night view or the
        // outlines, and neither can turn off what the other asks for.
        const ReplayedView& seen = player.view();
        render_panel(renderer, panel, View{night || seen.night}, picture, mouse || seen.outlines, scale_by);
        const std::string path = into_folder ? (std::filesystem::path(*output) / names[i]).string() : *output;
        write_picture(picture, path);
        if (times.size() >= 20 && ((i + 1) % report_every == 0 || i + 1 == times.size()))
            err << "render: " << i + 1 << "/" << times.size() << " pictures\n";
    }
    // The last picture may come before the flight's end, so the rest is played for the trace
    // alone. With a picture at 2 s of a 10 s flight, this goes on from tick 36 to tick 180.
    if (traced) {
        // The trace holds the whole flight.
        play_flight(player, flight.duration_s, "render", err, traced);
        out << "render: the host variables after each of " << player.tick() << " ticks in " << *trace << '\n';
    }
    out << "render: " << times.size() << (times.size() > 1 ? " pictures in " : " picture: ") << *output
        << '\n';
    return 0;
}

// A module without a flight has its gauges started one by one, each alone; a layout, or any input
// with a flight, is opened as a whole panel. Both ways fill the same list of sheets, so naming and
// writing the files is shared.
int sheet(Args args, std::ostream& out, std::ostream& err) {
    const auto only = args.take("--gauge");
    const auto scale = args.take("--scale");
    const auto flight_name = args.take("--flight");
    const auto at = args.take("--at");
    const auto modules = args.take("--modules");
    auto output = args.take("-o");
    const std::vector<std::string> rest = args.rest();
    if (rest.size() != 1)
        throw UsageError("sheet takes one module or layout");
    const double scale_by = scale ? positive_number("--scale", *scale, kMaxScale) : 1.0;
    if (output && output->empty())
        throw UsageError("-o needs a file or folder name");
    if (at && !flight_name)
        throw UsageError("--at goes with --flight");
    std::optional<double> at_s;
    if (at) {
        at_s = parse_number(*at);
        if (!at_s || *at_s < 0 || *at_s > kMaxTime_s)
            throw UsageError("--at takes a time in seconds from 0 to 86400, not \"" + *at + "\"");
    }
    const std::string input = rest[0];
    const bool from_module = is_module_path(input);
    Host host;
    std::map<std::string, const Module*> loaded;
    std::string stem = stem_of(input);
    if (from_module) {
        const Module& module = host.load(input);
        loaded[module.file().stem()] = &module;
        stem = module.file().stem();
        // With a module the name can be looked up before any gauge is started; for a layout it is
        // known only after going through the panel, where found does the same job.
        if (only && !module.find(*only))
            throw BenchError(input + ": no gauge named \"" + *only + "\"");
    }
    Renderer renderer;
    std::vector<std::pair<std::string, Sheet>> sheets;
    // Called before a gauge's sheet is made, as the limit is on each frame and a sheet has many. A
    // gauge 600 wide at scale 4 makes frames of 2400 px, above 2048, and is refused.
    auto check_scale = [&](const Gauge& gauge) {
        if (gauge.background_width() * scale_by > kMaxFrame_px ||
            gauge.background_height() * scale_by > kMaxFrame_px)
            throw UsageError("--scale " + scale.value_or("1") + " makes the frames of \"" +
                             gauge.info().name + "\" larger than " + std::to_string(int(kMaxFrame_px)) +
                             " pixels a side");
    };
    if (from_module && !flight_name) {
        // Each gauge on its own, started and updated once.
        const Module& module = *loaded.begin()->second;
        for (const GaugeInfo& info : module.gauges()) {
            if (only && info.name != *only)
                continue;
            Gauge& gauge = host.start(module, info.name);
            check_scale(gauge);
            host.update(gauge);
            // Drawn while the gauge is still running; only the finished sheet is kept past the
            // kill.
            Sheet s = contact_sheet(renderer, gauge, scale_by);
            host.kill(gauge);
            // A gauge with no needle or tape gives an empty image and is left out without a
            // message, unless no sheet at all remains.
            if (!s.image.empty())
                sheets.emplace_back(info.name, std::move(s));
        }
    } else {
        // The panel's gauges as the flight leaves them, or as the panel starts, updated once.
        const Layout layout =
            from_module ? module_layout(*loaded.begin()->second, only, 0) : read_layout(input);
        const Panel panel = open_panel(host, layout, modules.value_or(default_module_dir()), loaded);
        std::optional<Flight> flight;
        if (flight_name) {
            flight.emplace(read_flight(*flight_name));
            FlightPlayer player(*flight, host, &panel);
            // An empty trace: play_flight takes it by reference to a non-const optional, so it has
            // to be a named variable.
            std::optional<Trace> untraced;
            play_flight(player, at_s.value_or(flight->duration_s), "sheet", err, untraced);
        } else {
            host.run_ticks(1);
        }
        bool found = false;
        // How often each name has come up so far. The first "ALT" keeps its name and the second
        // becomes "ALT 2", so their pictures go to ALT.png and ALT_2.png and do not overwrite each
        // other.
        std::map<std::string, int> named;
        for (Gauge* gauge : panel.gauges) {
            if (only && gauge->info().name != *only)
                continue;
            found = true;
            check_scale(*gauge);
            Sheet s = contact_sheet(renderer, *gauge, scale_by);
            // A gauge the panel shows twice is sheeted once a place.
            const int seen = named[gauge->info().name]++;
            if (!s.image.empty())
                sheets.emplace_back(gauge->info().name + (seen ? " " + std::to_string(seen + 1) : ""),
                                    std::move(s));
        }
        if (only && !found)
            throw BenchError(input + ": no gauge named \"" + *only + "\"");
    }
    // Having nothing to draw is an answer and not an error, so the status is 0.
    if (sheets.empty()) {
        out << "sheet: " << input << " has no gauge with needles or tapes\n";
        return 0;
    }
    // The default follows the count as in render: several sheets go into a folder named after the
    // input, a single one into a file named after its gauge.
    if (!output)
        output = sheets.size() > 1 ? stem + "_sheets" : safe_file_name(sheets[0].first) + "_sheet.png";
    const bool into_folder = !is_png_path(*output);
    if (sheets.size() > 1 && !into_folder)
        throw UsageError((from_module ? "the module" : "the layout") +
                         std::string(" has several gauges to sheet; -o ") + *output + " names a PNG file");
    for (const auto& [name, s] : sheets) {
        out << s.report;
        const std::string path =
            into_folder ? (std::filesystem::path(*output) / (safe_file_name(name) + ".png")).string()
                        : *output;
        write_picture(s.image, path);
        out << "sheet: " << path << '\n';
    }
    return 0;
}

int serve(Args args, std::ostream& out) {
    const auto flight = args.take("--flight");
    const auto record = args.take("--record");
    const auto recordings = args.take("--recordings");
    const auto trace = args.take("--trace");
    const auto port = args.take("--port");
    const auto listen = args.take("--listen");
    const auto modules = args.take("--modules");
    const std::vector<std::string> rest = args.rest();
    if (rest.size() != 1)
        throw UsageError("serve takes one layout");
    // Without --listen the address is the loopback one with no port of its own. An address that
    // cannot be read gives an empty value, refused next.
    const auto at = listen ? read_listen(*listen) : ListenAt{kLoopback, std::nullopt};
    if (!at)
        throw UsageError("--listen takes ADDRESS or ADDRESS:PORT ([ADDRESS]:PORT for IPv6), not \"" +
                         echo(*listen) + "\"");
    if (at->port && port)
        throw UsageError("--listen names the port: --port is not needed");
    // The port is the one from --port, else the one written in --listen, else 8018. Naming it in
    // both places is refused above, so neither has to win over the other.
    const auto port_number =
        port ? parse_whole(*port) : std::optional<long long>(at->port.value_or(kDefaultPort));
    if (!port_number || *port_number < 0 || *port_number > 65535)
        throw UsageError("--port takes a port number from 0 (any free one) to 65535, not \"" + echo(*port) +
                         "\"");
    if ((record && record->empty()) || (trace && trace->empty()) || (recordings && recordings->empty()))
        throw UsageError("--record, --recordings and --trace need a file or folder name");
    // After a module's code ends the serving process, a fresh one serves the panel without it: each
    // process a unit, numbered by the modules left out, so that one more fault of a module already
    // out ends the command.
    set_resumable();
    begin_unit(static_cast<uint32_t>(failed_modules().size()), nullptr);
    // The command's words after the first (of 8) carry its access secrets from process to process,
    // so that the pages let in stay in.
    static_assert(1 + kAccessWords <= 8);
    uint32_t* secrets = carried_words() + 1;
    // The options are filled by position, so these values must keep the order of the members of
    // ServeOptions: cockpit, port, recordings folder, address, secrets. Reordering that struct
    // means changing this call.
    return serve_panel({{rest[0], modules.value_or(default_module_dir()), flight, record, trace},
                        static_cast<int>(*port_number),
                        recordings.value_or(""),
                        at->host,
                        access_secrets(secrets)},
                       out);
}

// A command's own part of the usage text, from its line to the blank line after it; empty for a
// command the text does not have.
std::string usage_of(const std::string& command) {
    // Finds a command by the layout of the text: a blank line, two spaces, then its name. Mentions
    // of it inside paragraphs do not match. A blank line put inside a command's part would cut its
    // help short there.
    const std::string usage = kUsage;
    const std::string start = "\n\n  " + command + " ";
    size_t at = usage.find(start);
    // A command without arguments, such as demo-flight, has a line end after its name where the
    // others have a space.
    if (at == std::string::npos)
        at = usage.find("\n\n  " + command + "\n");
    if (at == std::string::npos || command.empty())
        return "";
    // Skips the two line ends and the two spaces, so the result starts with the command's name.
    at += 4;
    const size_t end = usage.find("\n\n", at);
    // Keeps the line end of the last line but not the blank line after it, so the caller need not
    // add one.
    return usage.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

} // namespace

int run_cli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    // A call without words prints the same text as --help, but to the error stream and with status
    // 2, so a script does not take it for success.
    if (words.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string command = words[0];
    Args args(std::vector<std::string>(words.begin() + 1, words.end()));
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            out << kUsage;
            return 0;
        }
        // Looked for before any option is read, so a line asking for help gets it even if its
        // other words are wrong or incomplete.
        if (std::find_if(words.begin() + 1, words.end(),
                         [](const std::string& w) { return w == "--help" || w == "-h"; }) != words.end()) {
            const std::string part = usage_of(command);
            if (part.empty())
                throw UsageError("unknown command \"" + echo(command) + "\"");
            out << "usage: bench " << part;
            return 0;
        }
        if (command == "list")
            return list(std::move(args), out);
        if (command == "check")
            return check(std::move(args), out);
        if (command == "render")
            return render(std::move(args), out, err);
        if (command == "sheet")
            return sheet(std::move(args), out, err);
        if (command == "serve")
            return serve(std::move(args), out);
        if (command == "demo-flight") {
            if (!args.rest().empty())
                throw UsageError("demo-flight takes no arguments");
            out << demo_flight_text();
            return 0;
        }
        throw UsageError("unknown command \"" + echo(command) + "\"");
    } catch (const UsageError& e) {
        // This handler has to stand before the one for BenchError, its base, or usage errors would
        // end with status 1. Messages can quote words typed by the user or names from a module, so
        // they are made printable and kept to a bounded line first.
        err << "bench: " << bounded_line(printable(e.what())) << " (bench --help shows the commands)\n";
        return 2;
    } catch (const BenchError& e) {
        err << "bench: " << bounded_line(printable(e.what())) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        // Fixed text, as building a message would need memory when there is none.
        err << "bench: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        // The last resort for errors of the standard library, such as those from file paths: they
        // too end in one line and status 1.
        err << "bench: " << bounded_line(printable(e.what())) << '\n';
        return 1;
    }
}

} // namespace bench
