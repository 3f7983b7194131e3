// Prints what the whole panel costs: per update, per frame, per simulated hour, and what it ships.
// panel_benchmark LAYOUT MODULE_DIR DLL_DIR
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "bench/draw/scene.h"
#include "bench/host/pe_file.h"
#include "bench/host/watch.h"
#include "bench/tools/check_module.h"

namespace {

constexpr double kWarmUp_s = 120;  // mid-flight: in the turn, lights on, needles off their rests
constexpr int kFrames = 200;       // frames drawn for each view
constexpr int kMeasuredTicks = 36; // ticks counted under callgrind: every phase of the samplers
constexpr double kHour_s = 3600;   // simulated time flown without drawing
constexpr double kAllocationWindow_s = 60;
// Marks the run of this program that instructions starts under valgrind; main looks for it as the
// first argument.
constexpr const char* kCallgrindFlag = "--callgrind-child";

// Its initial value is a constant, so it is ready even for allocations made by static initialisers
// before main.
std::atomic<long> allocations{0};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // The vector is a copy, so sorting leaves the caller's order alone. It must not be empty; for
    // an even count this is the upper of the two middle values, index 100 of 200.
    return v[v.size() / 2];
}

long ticks_at(double seconds) { return std::lround(seconds * bench::kTicksPerSecond); }

// Resident and peak resident memory of this process, in MB.
struct Memory {
    double rss_mb = 0;
    double peak_mb = 0;
};

Memory memory_now() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    // Reads word by word, so numbers and units of other entries pass through as keys that match
    // nothing. If the file cannot be read, both figures stay zero.
    while (status >> key) {
        if (key == "VmRSS:" && status >> kb)
            m.rss_mb = kb / 1024.0;
        else if (key == "VmHWM:" && status >> kb)
            m.peak_mb = kb / 1024.0;
    }
    return m;
}

// A panel flying the demo flight, as every measurement starts from.
struct Cockpit {
    // Members are built in this order and destroyed in reverse: the panel is opened from the host
    // and the layout, and the player is made from the flight and the host. Moving one above what
    // it is built from would hand it an object not yet constructed.
    bench::Host host;
    bench::Layout layout;
    bench::Panel panel;
    bench::Flight flight;
    bench::FlightPlayer player;

    Cockpit(const std::string& layout_path, const std::string& module_dir,
            const std::string& flight_text = bench::demo_flight_text())
        : layout(bench::read_layout(layout_path)), panel(bench::open_panel(host, layout, module_dir)),
          flight(bench::parse_flight(flight_text, "flight")), player(flight, host) {}
};

// One figure a line: what it is, its value and its unit.
void print(const char* what, double value, const char* unit) {
    std::printf("%-66s %12.2f %s\n", what, value, unit);
}
// Byte counts are cast to long to reach this overload; a size_t would convert equally well to
// double and be ambiguous.
void print(const char* what, long value, const char* unit) {
    std::printf("%-66s %12ld %s\n", what, value, unit);
}

void frames(const std::string& layout_path, const std::string& module_dir) {
    Cockpit c(layout_path, module_dir);
    c.player.play_to(ticks_at(kWarmUp_s));
    bench::Renderer renderer;
    // Four bytes a pixel; the cast comes first so that the product is computed in size_t.
    const size_t bytes = size_t(c.layout.width_px) * c.layout.height_px * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    std::vector<double> copy_ms;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        const auto end = std::chrono::steady_clock::now();
        // Each round reads a byte of the copy and changes a byte of the source: round 3 puts
        // to[21] into from[3].
        from[size_t(i) % bytes] = to[(size_t(i) * 7) % bytes]; // keeps the copy from being elided
        copy_ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double copy = median(copy_ms);
    print("frame: a plain copy of the panel's pixels (median)", copy, "ms");
    bench::Image image; // one picture, drawn over frame after frame as a live view does
    for (bool night : {false, true}) {
        std::vector<double> ms;
        // An untimed frame first, so that work done once for a new view or a new image stays out
        // of the samples. The player does not move during the loop, so all the frames show the
        // same moment.
        bench::render_panel(renderer, c.panel, {night}, image);
        for (int i = 0; i < kFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            bench::render_panel(renderer, c.panel, {night}, image);
            const auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        const double frame = median(ms);
        print(night ? "frame: whole panel at 1:1 by night (median)"
                    : "frame: whole panel at 1:1 by day (median)",
              frame, "ms");
        // Dividing by the time of a plain copy gives a figure less tied to the machine: 6 ms
        // against a copy of 0.5 ms is 12 copies.
        print(night ? "frame: by night, as plain copies of the same pixels"
                    : "frame: by day, as plain copies of the same pixels",
              frame / copy, "copies");
    }
}

constexpr double kCruiseFrom_s = 110;                // the cruise flight's level-off settled
constexpr double kTurnFrom_s = 104, kTurnTo_s = 140; // the demo flight's standard-rate turn

// What a page far from the panel is sent: the scene once, deflated as a web server would, and the
// deltas of steady flight and of a turn; and what making each update's delta costs.
void scene(const std::string& layout_path, const std::string& module_dir) {
    Cockpit c(layout_path, module_dir, bench::cruise_flight_text());
    c.player.play_to(ticks_at(kCruiseFrom_s));
    bench::Scene scene = bench::scene_of(c.panel);
    bench::SceneState sent = bench::state_of(c.panel, scene, {});
    const std::string bytes = bench::encode_scene(scene, sent);
    uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
    std::string deflated(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &packed,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
              Z_BEST_COMPRESSION);
    print("scene: the whole panel's scene, sent once", long(bytes.size()), "bytes");
    print("scene: the same, deflated", long(packed), "bytes");
    // The deltas of a stretch of flight, at 18 updates a second, and the median cost of one.
    auto deltas = [&](Cockpit& flown, double to_s, const char* what, bool timed) {
        size_t total = 0, most = 0;
        std::vector<double> us;
        const long from = flown.player.tick(), to = ticks_at(to_s);
        for (long tick = from + 1; tick <= to; ++tick) {
            flown.player.play_to(tick);
            const auto start = std::chrono::steady_clock::now();
            bench::SceneState now = bench::state_of(flown.panel, scene, {});
            const size_t size = bench::encode_delta(scene, sent, now).size();
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            sent = std::move(now);
            total += size, most = std::max(most, size);
        }
        const double per_second = double(total) / (to - from) * bench::kTicksPerSecond;
        print((std::string("scene: deltas ") + what + ", at 18 updates a second").c_str(), per_second,
              "bytes/s");
        print((std::string("scene: deltas ") + what + ", the largest").c_str(), long(most), "bytes");
        if (timed)
            print("scene: what the panel shows and its delta, made per update (median)", median(us), "us");
    };
    deltas(c, c.flight.duration_s, "in steady cruise", true);
    Cockpit turning(layout_path, module_dir);
    turning.player.play_to(ticks_at(kTurnFrom_s));
    scene = bench::scene_of(turning.panel);
    sent = bench::state_of(turning.panel, scene, {});
    deltas(turning, kTurnTo_s, "in a standard-rate turn", false);
}

// Seconds for 60 simulated minutes of the whole panel without drawing.
double hour_s(Cockpit& c) {
    const auto start = std::chrono::steady_clock::now();
    c.player.play_to(ticks_at(kHour_s));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same, in a process that runs as the command's does: its breadcrumb kept, and its streams
// looked after at the end of each contained stretch (a system call each).
void watched_hour(const std::string& layout_path, const std::string& module_dir) {
    bench::watch_alone();
    Cockpit c(layout_path, module_dir);
    print("hour: the same, as the command's process runs it", hour_s(c), "s");
}

void hour(const std::string& layout_path, const std::string& module_dir) {
    Cockpit c(layout_path, module_dir);
    const auto start = std::chrono::steady_clock::now();
    // play_to takes a tick to reach, not a number of ticks to add, so the later call continues
    // from the first minute to the full hour.
    c.player.play_to(ticks_at(60));
    // Compared with the reading at the end, this shows whether memory grows during the flight,
    // with start-up already behind it.
    const Memory after_minute = memory_now();
    c.player.play_to(ticks_at(kHour_s));
    const auto end = std::chrono::steady_clock::now();
    const Memory at_end = memory_now();
    print("hour: 60 simulated minutes of the whole panel, without drawing",
          std::chrono::duration<double>(end - start).count(), "s");
    print("hour: resident memory after the first minute", after_minute.rss_mb, "MB");
    print("hour: resident memory at the end", at_end.rss_mb, "MB");
    print("hour: peak memory", at_end.peak_mb, "MB");

    // Taken after a whole hour has been flown, so that buffers that grow early on are not counted
    // as steady-state cost.
    const long before = allocations.load();
    const long from_tick = c.player.tick();
    c.player.play_to(from_tick + ticks_at(kAllocationWindow_s));
    // Divides by the ticks the player really advanced rather than by the number asked for.
    const long updates = c.player.tick() - from_tick;
    print("update: allocations per full-panel update in steady state",
          double(allocations.load() - before) / updates, "");
}

void shipped(const std::string& dll_dir) {
    std::vector<std::filesystem::path> dlls;
    std::error_code missing;
    // The error_code form returns false for a folder that is not there instead of throwing, so the
    // other results stand and the program still ends normally.
    if (!std::filesystem::is_directory(dll_dir, missing)) {
        std::printf("dll: no folder %s (make win32 builds the DLLs)\n", dll_dir.c_str());
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dll_dir))
        if (entry.path().extension() == ".dll")
            dlls.push_back(entry.path());
    // A directory is listed in no particular order; sorting keeps the output comparable between
    // runs.
    std::sort(dlls.begin(), dlls.end());
    for (const auto& path : dlls) {
        std::string error;
        const auto pe = bench::read_pe_file(path.string(), error);
        size_t bitmap_bytes = 0;
        // When the file yields no PE contents, the bitmap figure stays zero and the file size is
        // still printed.
        if (pe)
            for (const bench::PeBitmap& b : pe->bitmaps)
                bitmap_bytes += b.dib.size();
        const std::string name = "dll: " + path.filename().string();
        print((name + ", shipped").c_str(), long(std::filesystem::file_size(path)), "bytes");
        print((name + ", of them bitmaps").c_str(), long(bitmap_bytes), "bytes");
    }
}

// The worst legal module and layout, each pass over their records in time near its count: the
// labels for 255 gauges of 1024 areas each set side by side (as `render --mouse` of the module
// draws them), the module's check, and a layout of 200,000 windows read and matched with the
// module's gauges.
void worst() {
    constexpr int kMargin_px = 12, kRow_px = 1600, kWindows = 200000, kWindow_px = 8, kWindowStep_px = 10;
    constexpr int kLayoutSide_px = 8192, kWindowsFrom_px = 3072, kGaugeStep_px = 288;
    const std::string module_path = std::string(WORST_MODULE_DIR) + "/worst_module.so";
    using Clock = std::chrono::steady_clock;
    auto ms_since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    bench::Host host;
    const bench::Module& module = host.load(module_path);
    std::vector<bench::PlacedGauge> placed;
    int x = kMargin_px, y = kMargin_px, row_h = 0, width = 0;
    long areas = 0;
    for (const bench::GaugeInfo& info : module.gauges()) {
        bench::Gauge& gauge = host.start(module, info.name);
        if (x > kMargin_px && x + gauge.drawn_width() + kMargin_px > kRow_px) {
            x = kMargin_px;
            y += row_h + kMargin_px;
            row_h = 0;
        }
        placed.push_back({&gauge, x, y});
        areas += long(bench::mouse_boxes(gauge).size());
        x += gauge.drawn_width() + kMargin_px;
        width = std::max(width, x);
        row_h = std::max(row_h, gauge.drawn_height());
    }
    host.run_ticks(1);
    auto start = Clock::now();
    const std::vector<bench::MouseLabel> labels = bench::mouse_labels(placed, width, y + row_h + kMargin_px);
    const double labels_ms = ms_since(start);
    std::printf("worst: %zu gauges, %ld mouse areas, %zu labels with room on the %dx%d picture\n",
                placed.size(), areas, labels.size(), width, y + row_h + kMargin_px);
    print("worst: the mouse overlay's labels for them (render --mouse)", labels_ms, "ms");

    start = Clock::now();
    bench::check_module(module_path);
    print("worst: check of that module", ms_since(start), "ms");

    std::string text =
        "panel " + std::to_string(kLayoutSide_px) + " " + std::to_string(kLayoutSide_px) + "\n";
    const int per_row = (kLayoutSide_px - kWindow_px) / kWindowStep_px;
    for (int i = 0; i < kWindows; ++i)
        text += "window w" + std::to_string(i) + " at " + std::to_string(i % per_row * kWindowStep_px) + " " +
                std::to_string(kWindowsFrom_px + i / per_row * kWindowStep_px) + " size " +
                std::to_string(kWindow_px) + " " + std::to_string(kWindow_px) + " event 0x10173\n";
    const int gauges_per_row = kLayoutSide_px / kGaugeStep_px;
    for (size_t i = 0; i < placed.size(); ++i)
        text += "gauge worst_module \"" + placed[i].gauge->info().name + "\" at " +
                std::to_string(kMargin_px + int(i) % gauges_per_row * kGaugeStep_px) + " " +
                std::to_string(kMargin_px + int(i) / gauges_per_row * kGaugeStep_px) + "\n";
    start = Clock::now();
    const bench::Layout layout = bench::parse_layout(text, "worst.layout");
    const double read_ms = ms_since(start);
    bench::Host panel_host;
    start = Clock::now();
    const bench::Panel panel = bench::open_panel(panel_host, layout, WORST_MODULE_DIR);
    const double open_ms = ms_since(start);
    print("worst: a layout of 200,000 windows and 255 gauges read", read_ms, "ms");
    print("worst: its gauges started and matched with its windows", open_ms, "ms");
}

// Under callgrind: warms up uncounted, then counts each of the next ticks in a dump of its own.
// It runs as the command's process does, its breadcrumb kept and its streams looked after.
int callgrind_child(const std::string& layout_path, const std::string& module_dir) {
    bench::watch_alone();
    Cockpit c(layout_path, module_dir);
    c.player.play_to(ticks_at(kWarmUp_s));
    for (int i = 0; i < kMeasuredTicks; ++i) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        c.player.play_to(c.player.tick() + 1);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
    }
    return 0;
}

// One tick's instructions: the modules' own, the maths library they call, everything else.
struct TickCost {
    // Instructions in the modules' own code, without what they call. The maths figure is the full
    // cost of their calls into that library, so the two can be added without counting anything
    // twice.
    long modules = 0;
    long modules_maths = 0;
    long total = 0;
};

bool is_maths(const std::string& object) {
    return object.find("/libm.so") != std::string::npos || object.find("/libm-") != std::string::npos;
}

// Reads a callgrind dump written with uncompressed names and positions: self costs by object,
// and the inclusive cost of every call from a module into the maths library.
TickCost read_dump(const std::string& path, const std::string& module_dir) {
    std::ifstream in(path);
    TickCost cost;
    std::string line, object, called_object;
    bool call_cost_next = false;
    // A prefix test, so module_dir must be spelt as in the dump, which is why the caller passes a
    // canonical path.
    const auto is_module = [&](const std::string& o) { return o.rfind(module_dir, 0) == 0; };
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.rfind("ob=", 0) == 0) {
            object = line.substr(3);
            // A call within the same object carries no cob= line, so the callee's object starts
            // out as the caller's.
            called_object = object;
        } else if (line.rfind("cob=", 0) == 0) {
            called_object = line.substr(4);
        } else if (line.rfind("calls=", 0) == 0) {
            // The cost line after calls= holds the inclusive cost of that call, not the caller's
            // own instructions, and has to be treated differently.
            call_cost_next = true;
        } else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            // A dump may carry both lines; the larger figure is kept.
            cost.total = std::max(cost.total, std::atol(line.c_str() + line.find(':') + 1));
        } else if (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' || line[0] == '-' ||
                   line[0] == '*') {
            std::istringstream fields(line);
            std::string position;
            long ir = 0;
            fields >> position >> ir;
            if (call_cost_next) {
                // Other calls are skipped, because the callee's instructions appear under its own
                // object. In a module, a line "12 5" adds 5 to modules; then cob= naming
                // libm.so.6, a calls= line and "13 40" add 40 to modules_maths.
                if (is_module(object) && is_maths(called_object))
                    cost.modules_maths += ir;
                call_cost_next = false;
                // A cob= line holds for one call, so the callee's object falls back to the
                // caller's.
                called_object = object;
            } else if (is_module(object)) {
                cost.modules += ir;
            }
        }
    }
    return cost;
}

void instructions(const std::string& self, const std::string& layout_path, const std::string& module_dir) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("panel_benchmark." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = dir + "/callgrind.out";
    const pid_t child = fork();
    if (child == 0) {
        const std::string out_flag = "--callgrind-out-file=" + out;
        execlp("valgrind", "valgrind", "--tool=callgrind", "--collect-atstart=no", "--compress-strings=no",
               "--compress-pos=no", "--quiet", out_flag.c_str(), self.c_str(), kCallgrindFlag,
               layout_path.c_str(), module_dir.c_str(), static_cast<char*>(nullptr));
        std::perror("panel_benchmark: valgrind");
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("update: instructions not counted: valgrind did not run (install valgrind)\n");
        return;
    }
    std::vector<TickCost> ticks;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("callgrind.out.", 0) == 0)
            ticks.push_back(
                read_dump(entry.path().string(), std::filesystem::canonical(module_dir).string()));
    }
    std::filesystem::remove_all(dir);
    if (ticks.empty())
        return;
    long modules = 0, modules_peak = 0, total = 0, total_peak = 0;
    for (const TickCost& t : ticks) {
        const long m = t.modules + t.modules_maths;
        modules += m;
        total += t.total;
        modules_peak = std::max(modules_peak, m);
        total_peak = std::max(total_peak, t.total);
    }
    const long n = long(ticks.size());
    print("update: modules, maths library included, average (callgrind)", modules / n, "instructions");
    print("update: modules, maths library included, costliest tick", modules_peak, "instructions");
    print("update: the bench and the flight, average", (total - modules) / n, "instructions");
    print("update: everything, average", total / n, "instructions");
    print("update: everything, costliest tick", total_peak, "instructions");
}

} // namespace

// Counts every allocation the program makes, so a steady-state update can be seen to make none.
void* operator new(size_t size) {
    // Relaxed order is enough, as the count guards no other data. The default new[] ends up here
    // too, so arrays are counted.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, while operator new has to return a pointer, so at
    // least one byte is asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc and must go back through free; the sized
// form below is replaced to match.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], kCallgrindFlag) == 0)
            return callgrind_child(argv[2], argv[3]);
        if (argc != 4) {
            std::fprintf(stderr, "usage: panel_benchmark LAYOUT MODULE_DIR DLL_DIR\n");
            return 2;
        }
        instructions(std::filesystem::read_symlink("/proc/self/exe").string(), argv[1], argv[2]);
        hour(argv[1], argv[2]);
        frames(argv[1], argv[2]);
        scene(argv[1], argv[2]);
        worst();
        shipped(argv[3]);
        // Last: from here on the process runs as the command's does.
        watched_hour(argv[1], argv[2]);
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "panel_benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}
