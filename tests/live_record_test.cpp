// A live run recorded by the cockpit, replayed bit for bit; recordings that survive every end.
#include <gtest/gtest.h>
#include <unistd.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#endif

#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/draw/sheet.h"
#include "bench/host/files.h"
#include "bench/host/text_lines.h"
#include "bench/serve/cockpit.h"
#include "bench/tools/cli.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using bench::Cockpit;
using bench::MouseAction;
using Variables = std::vector<std::pair<uint32_t, double>>;

// The live cockpits, the replays and the commands run here all open this one layout, so the clicks
// in a recording meet the same panel when it is replayed.
const std::string kPanelLayout = std::string(GAUGE_LAYOUT_DIR) + "/panel.layout";

// A name in the temporary folder of this process's own.
std::string scratch(const std::string& name) {
    // The process id keeps test processes that run at the same time out of each other's files.
    // Within one process the same name gives the same path again, which is why the tests remove
    // leftovers before they reuse one.
    return testing::TempDir() + "live_record_" + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened reads as "", which wait_for_ticks relies on while it polls for a
// recording that does not exist yet. Binary mode keeps the bytes as they are, for the PNG
// comparisons as well as for text.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first variable whose token or bits differ, or "".
std::string first_difference(const Variables& live, const Variables& replayed) {
    // Runs to the longer of the two lengths, so a variable missing at the end is reported too:
    // with 3 live and 2 replayed, i = 2 gives the message about the counts, unless an earlier
    // entry already differs.
    for (size_t i = 0; i < std::max(live.size(), replayed.size()); ++i) {
        if (i >= live.size() || i >= replayed.size())
            return "the replay has " + std::to_string(replayed.size()) + " variables, the live run " +
                   std::to_string(live.size());
        // Comparing bits is stricter than == for zeros, as 0.0 and -0.0 differ, and it lets a NaN
        // match a NaN of the same bits, which == would not.
        if (live[i].first != replayed[i].first ||
            std::bit_cast<uint64_t>(live[i].second) != std::bit_cast<uint64_t>(replayed[i].second)) {
            std::ostringstream what;
            // 17 significant digits tell any two different finite doubles apart; at the default of
            // 6 a difference in the last bits would print as two equal numbers.
            what.precision(17);
            what << "token " << live[i].first << " live " << live[i].second << ", replayed token "
                 << replayed[i].first << " " << replayed[i].second;
            return what.str();
        }
    }
    return "";
}

// The first child area that carries all of `flags` and none of `without`. An empty gauge name or
// an event id of 0 matches anything. The result is a copy, so it can be used after the cockpit has
// ticked on.
std::optional<bench::PanelArea> area_with(const Cockpit& cockpit, const std::string& gauge, uint32_t flags,
                                          uint32_t event_id = 0, uint32_t without = 0) {
    for (const bench::PanelArea& a : cockpit.areas())
        if (a.child && (gauge.empty() || a.gauge == gauge) && (a.mouse_flags & flags) == flags &&
            !(a.mouse_flags & without) && (event_id == 0 || a.event_id == event_id))
            return a;
    return std::nullopt;
}

// A point of a gauge's own picture, on the panel (the gauges clicked here are drawn at their own width).
std::pair<int, int> on_panel(const Cockpit& cockpit, const std::string& gauge, int x_px, int y_px) {
    for (const bench::PanelGauge& g : cockpit.gauges())
        if (g.name == gauge)
            return {g.x + x_px, g.y + y_px};
    // This marks the test as failed but does not stop it: the caller goes on and clicks the
    // panel's corner.
    ADD_FAILURE() << "no gauge " << gauge;
    return {0, 0};
}

// Press and release come with no tick between them. To hold something down while time passes, send
// Down and Up separately with ticks in between, as fly_recorded does with the knob.
void click_at(Cockpit& cockpit, std::pair<int, int> point) {
    cockpit.mouse(MouseAction::Down, point.first, point.second);
    cockpit.mouse(MouseAction::Up, point.first, point.second);
}

// Clicks the middle of the area, cut to whole pixels: an x of 10 and a width of 25 give 22.
void click_area(Cockpit& cockpit, const bench::PanelArea& area) {
    click_at(cockpit, {static_cast<int>(area.x + area.w / 2), static_cast<int>(area.y + area.h / 2)});
}

constexpr uint32_t kLowerPanelEvent = 0x10173;

// What the host shows of every element of the panel's gauges: each value, angle and offset by
// its bits, for a picture's worth of state at every tick.
std::vector<uint64_t> shown(const bench::Panel& panel) {
    // The layout of the result is fixed: one word for each gauge, then 11 for each of its elements
    // (nine doubles, the icon state with the updated flag, the draw flags). Two results are equal
    // only if gauges and elements agree in number and order as well as in state.
    std::vector<uint64_t> bits;
    for (const bench::Gauge* gauge : panel.gauges) {
        bits.push_back(gauge->running());
        for (const bench::ElementState& e : gauge->elements()) {
            for (double v : {e.value[0], e.value[1], e.value[2], e.needle_deg, e.strip_offset_px[0],
                             e.strip_offset_px[1], e.slide_px[0], e.slide_px[1], e.sprite_deg})
                bits.push_back(std::bit_cast<uint64_t>(v));
            // The icon state moves up one bit to leave the lowest for the updated flag: state 3 on
            // an updated element gives 3 * 2 + 1 = 7.
            bits.push_back(static_cast<uint64_t>(e.icon_state) << 1 | e.updated);
            bits.push_back(e.view().draw_flags());
        }
    }
    return bits;
}

// What the live run showed, to compare a replay with.
struct LiveRun {
    std::vector<Variables> after_tick{Variables{}}; // by tick; [0] unused
    // Grows in step with after_tick and has the same placeholder at [0], so one tick number
    // indexes both.
    std::vector<std::vector<uint64_t>> shown_after_tick{{}};
    struct Picture {
        long tick;
        bench::Image image;
        bool night;
    };
    // Each picture keeps the tick it was drawn after, so that a replay can draw its own at the
    // same moment.
    std::vector<Picture> pictures;
    std::string sheet_report;
    bench::Image sheet;
};

// A pilot's session on the whole panel, recorded: a cold-and-dark start by clicks, the clock
// paused with clicks and a typed value while it stands, the throttle dragged, a knob held, the
// stick, a window closed and opened, night, the clock stepped and sped.
LiveRun fly_recorded(const std::string& recording, const std::string& trace) {
    LiveRun run;
    bench::CockpitOptions options{kPanelLayout, GAUGE_MODULE_DIR, std::nullopt, recording, trace};
    // The cockpit is local to this function, so it is gone by the time the caller reads the
    // recording. The closing line the caller looks for depends on that.
    Cockpit cockpit(options);
    bool night = false;
    // Time passes in this session only through this lambda, which stores the state after each
    // tick. A direct call of cockpit.tick() would shift every later entry against its tick number.
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            cockpit.tick();
            run.after_tick.push_back(cockpit.variables());
            run.shown_after_tick.push_back(shown(*cockpit.panel()));
        }
    };
    auto picture = [&] { run.pictures.push_back({cockpit.ticks(), cockpit.draw(night, false), night}); };
    ticks(10);
    click_at(cockpit, on_panel(cockpit, "Power_switches", 57, 53)); // BATT
    ticks(5);
    // While the clock is paused, refresh() runs updates without a tick, so nothing is added to
    // after_tick. What these updates did is compared at the next tick, and the recording has to
    // hold them as " update" lines for the replay to come out the same.
    cockpit.clock({bench::FlightClock::Pause, 1});
    click_at(cockpit, on_panel(cockpit, "Switchbank", 75, 73)); // panel lights
    cockpit.refresh();
    // Token 76 is the variable the recording calls altimeter_setting; the test looks for this
    // typed value in the text, so the two must change together.
    cockpit.set(76, 29.5);
    cockpit.refresh();
    click_at(cockpit, on_panel(cockpit, "Fuel_pump_switch", 29, 45));
    click_at(cockpit, on_panel(cockpit, "Fuel_pump_switch", 29, 45));
    cockpit.refresh();
    cockpit.clock({bench::FlightClock::Run, 1});
    click_at(cockpit, on_panel(cockpit, "Start_switches", 133, 65)); // ignition
    ticks(3);
    click_at(cockpit, on_panel(cockpit, "Start_switches", 34, 65)); // starter
    ticks(5 * bench::kTicksPerSecond);
    // Paused while the engine spools up: a typed airspeed, and the needles turned by the updates
    // while the clock stands.
    cockpit.clock({bench::FlightClock::Pause, 1});
    cockpit.set(61, 250);
    cockpit.refresh();
    cockpit.refresh();
    cockpit.clock({bench::FlightClock::Run, 1});
    ticks(bench::kTicksPerSecond);
    picture();
    click_at(cockpit, on_panel(cockpit, "Power_switches", 126, 53)); // GEN

    const auto throttle = area_with(cockpit, "Throttle", bench::kDragFlag);
    EXPECT_TRUE(throttle);
    if (throttle) {
        const int x = static_cast<int>(throttle->x + throttle->w / 2);
        // The drag starts 2 pixels above the lower edge and climbs 7 pixels a tick until it is at
        // least 20 above the top. With a top of 100 and a height of 50 the moves go from 148 down
        // to 85, and the release comes at 78, outside the area.
        int y = static_cast<int>(throttle->y + throttle->h - 2);
        cockpit.mouse(MouseAction::Down, x, y);
        for (; y > throttle->y - 20; y -= 7) {
            // The remainder shifts x by 0 to 2 pixels, so the pointer also wanders sideways during
            // the drag.
            cockpit.mouse(MouseAction::Move, x + (y % 3), y);
            ticks(1);
        }
        cockpit.mouse(MouseAction::Up, x, y);
    }
    ticks(20);
    // Any gauge will do here: the first area that repeats while held and is not one for dragging.
    const auto knob = area_with(cockpit, "", bench::kRepeatFlag, 0, bench::kDragFlag);
    EXPECT_TRUE(knob);
    if (knob) {
        cockpit.mouse(MouseAction::Down, static_cast<int>(knob->x + 1), static_cast<int>(knob->y + 1));
        ticks(2 * bench::kTicksPerSecond);
        cockpit.mouse(MouseAction::Up, static_cast<int>(knob->x + 1), static_cast<int>(knob->y + 1));
    }
    picture();
    cockpit.hold(bench::StickKey::Down, true);
    ticks(30);
    cockpit.hold(bench::StickKey::Down, false);
    cockpit.hold(bench::StickKey::Right, true);
    ticks(10);
    cockpit.hold(bench::StickKey::Right, false);
    cockpit.set(74, 3000);
    cockpit.set(61, 180);
    ticks(20);
    // If the area is not found the click is skipped without a failure here; the test notices
    // later, when it finds no " window lower closed" or " window lower open" line in the
    // recording.
    if (const auto closer = area_with(cockpit, "Lower_pnl_ctl", 0, kLowerPanelEvent))
        click_area(cockpit, *closer);
    ticks(4);
    if (const auto opener = area_with(cockpit, "Panel_control", 0, kLowerPanelEvent))
        click_area(cockpit, *opener);
    cockpit.view({bench::FlightView::Night, true});
    // The local flag has to follow the cockpit's view by hand, because picture() passes it to
    // draw() and stores it with the image.
    night = true;
    cockpit.clock({bench::FlightClock::Speed, 2});
    ticks(15);
    cockpit.clock({bench::FlightClock::Step, 1});
    ticks(1);
    picture();
    // The sheet shows the gauge as it stands after the last tick, so a replay must have reached
    // that tick before it draws its own.
    for (bench::Gauge* gauge : cockpit.panel()->gauges)
        if (gauge->info().name == "RPM") {
            bench::Renderer renderer;
            bench::Sheet sheet = bench::contact_sheet(renderer, *gauge);
            run.sheet_report = sheet.report;
            run.sheet = std::move(sheet.image);
        }
    return run;
}

// Exact equality with no tolerance. The sizes are compared first because the loops use the limits
// of `a` to read from both images.
bool same_image(const bench::Image& a, const bench::Image& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

// The recording replayed by the flight player, as render and sheet replay it, and by a cockpit
// that follows it, as serve --flight does: the same host variables after every tick, bit for
// bit, and the same pictures at the same ticks.
TEST(LiveRecording, ARecordedRunReplaysBitForBit) {
    const std::string recording = scratch("run.flight");
    const std::string live_trace = scratch("live.trace");
    const LiveRun run = fly_recorded(recording, live_trace);
    // One less than the size, because entry [0] is the placeholder and not a tick.
    const long last_tick = static_cast<long>(run.after_tick.size()) - 1;
    const std::string text = file_text(recording);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for a prefix.
    EXPECT_EQ(text.rfind("# A live run of the panel, recorded by bench serve on ", 0), 0u);
    EXPECT_NE(text.find("\n# The recording ends here: the live bench stopped after " +
                        std::to_string(last_tick) + " ticks"),
              std::string::npos);
    // Strings that end in a line break pin the line to its end; the three for the mouse leave the
    // coordinates open.
    for (const char* line :
         {" mouse down ", " mouse move ", " mouse up ", " type altimeter_setting 29.5\n", " update\n",
          " hold down on\n", " clock pause\n", " clock speed 2\n", " clock step\n", " view night on\n",
          " window lower closed\n", " window lower open\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    const bench::Flight flight = bench::read_flight(recording);
    {
        bench::Host host;
        const bench::Panel panel =
            bench::open_panel(host, bench::read_layout(kPanelLayout), GAUGE_MODULE_DIR);
        bench::FlightPlayer player(flight, host, &panel);
        EXPECT_EQ(player.take_warnings(), std::vector<std::string>{});
        bench::Renderer renderer;
        size_t pictures = 0;
        for (long tick = 1; tick <= last_tick; ++tick) {
            // Playing one tick at a time lets the checks stop at the first tick that differs,
            // before later ticks can inherit the difference.
            player.play_to(tick);
            const std::string difference = first_difference(run.after_tick[tick], host.variables());
            ASSERT_EQ(difference, "") << "after tick " << tick;
            // The comparison is made inside ASSERT_TRUE, so a failure names the tick instead of
            // printing two long vectors of bits.
            ASSERT_TRUE(shown(panel) == run.shown_after_tick[tick]) << "the elements after tick " << tick;
            for (const LiveRun::Picture& p : run.pictures)
                if (p.tick == tick) {
                    EXPECT_EQ(player.view().night, p.night);
                    EXPECT_TRUE(same_image(
                        bench::render_panel(renderer, panel, bench::View{player.view().night}), p.image))
                        << "the picture at tick " << tick;
                    ++pictures;
                }
        }
        // The number of picture() calls in fly_recorded. It catches a picture whose tick the loop
        // did not meet; a picture added there needs a new count here.
        EXPECT_EQ(pictures, 3u);
        EXPECT_EQ(player.take_warnings(), std::vector<std::string>{});
        for (bench::Gauge* gauge : panel.gauges)
            if (gauge->info().name == "RPM") {
                const bench::Sheet sheet = bench::contact_sheet(renderer, *gauge);
                EXPECT_EQ(sheet.report, run.sheet_report);
                EXPECT_TRUE(same_image(sheet.image, run.sheet));
            }
    }
    {
        // The recording is now the third option, the flight to follow, where fly_recorded passes
        // nullopt and gives its path as the fourth.
        Cockpit replaying({kPanelLayout, GAUGE_MODULE_DIR, recording});
        EXPECT_FALSE(replaying.flown_by_model());
        for (long tick = 1; tick <= last_tick; ++tick) {
            replaying.tick();
            ASSERT_EQ(first_difference(run.after_tick[tick], replaying.variables()), "")
                << "after tick " << tick;
            ASSERT_TRUE(shown(*replaying.panel()) == run.shown_after_tick[tick])
                << "the elements after tick " << tick;
        }
        ASSERT_NE(replaying.replayed(), nullptr);
        EXPECT_TRUE(replaying.replayed()->night);
        EXPECT_EQ(replaying.replayed()->speed, 2);
        for (const bench::CockpitNote& n : replaying.take_notes())
            EXPECT_NE(n.kind, bench::CockpitNote::Module) << n.text;
    }
    // The commands: render's pictures are the live ones, PNG for PNG; the sheet's table is the live one.
    const std::string folder = scratch("pictures");
    std::string times;
    for (const LiveRun::Picture& p : run.pictures) {
        // Builds the comma-separated list for --at, with no comma before the first time.
        times += (times.empty() ? "" : ",") + bench::exact_number(bench::tick_time_s(p.tick));
        const std::string live = folder + "/live_" + std::to_string(p.tick) + ".png";
        fs::create_directories(folder);
        ASSERT_EQ(bench::write_png(p.image, live), "");
    }
    std::ostringstream out, err;
    ASSERT_EQ(bench::run_cli({"render", kPanelLayout, "--modules", GAUGE_MODULE_DIR, "--flight", recording,
                              "--at", times, "-o", folder},
                             out, err),
              0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    for (const LiveRun::Picture& p : run.pictures) {
        char name[32];
        // The name holds the time to one decimal, padded with zeros to six characters: 6.5 s gives
        // t0006.5.png. Two pictures within the same tenth of a second would share a name, so the
        // session must keep them further apart.
        std::snprintf(name, sizeof name, "t%06.1f.png", bench::tick_time_s(p.tick));
        EXPECT_EQ(file_text(folder + "/" + name),
                  file_text(folder + "/live_" + std::to_string(p.tick) + ".png"))
            << name;
    }
    std::ostringstream sheet_out;
    ASSERT_EQ(bench::run_cli({"sheet", kPanelLayout, "--modules", GAUGE_MODULE_DIR, "--flight", recording,
                              "--gauge", "RPM", "-o", folder + "/rpm.png"},
                             sheet_out, err),
              0)
        << err.str();
    EXPECT_EQ(sheet_out.str(), run.sheet_report + "sheet: " + folder + "/rpm.png\n");
    fs::remove_all(folder);
    fs::remove(recording);
    fs::remove(live_trace);
}

// Every line the recording holds when it was cut short reads as a flight.
void expect_valid_up_to_its_end(const std::string& path, const std::string& last_line_part) {
    const std::string text = file_text(path);
    // The checks below need at least one character, since back() on an empty string is undefined.
    // The assertion ends only this helper; the calling test goes on.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "whole lines only";
    EXPECT_EQ(test::fault_of([&] { bench::read_flight(path); }), "(accepted)");
    // Starting at size - 2 skips the final line break and finds the one before the last line: in
    // "a\nbc\n", of 5 characters, the search starts at 3 and stops at 1. A file of one line gives
    // npos and is searched from 0.
    const size_t last = text.rfind('\n', text.size() - 2);
    EXPECT_NE(text.find(last_line_part, last == std::string::npos ? 0 : last), std::string::npos)
        << text.substr(last == std::string::npos ? 0 : last);
}

// A recording that nothing closed, a cockpit gone without stopping it, and a module that stops
// mid-run: each leaves a flight file that is valid up to its last line.
TEST(LiveRecording, ARecordingSurvivesItsEnds) {
    const std::string path = scratch("ends.flight");
    {
        // One line is handed over before start() and two after it, and then the recorder goes out
        // of scope without a stop. The reader must find exactly two inputs, so the name line does
        // not count as one.
        bench::FlightRecorder recorder;
        recorder.line("name altitude 74");
        recorder.start(path, "# a header\n", false);
        recorder.line("at 0.05 type altitude 1500");
        recorder.line("at 0.11 type altitude 1600");
    }
    expect_valid_up_to_its_end(path, "at 0.11 type altitude 1600");
    EXPECT_EQ(bench::read_flight(path).inputs.size(), 2u);
    {
        Cockpit cockpit({kPanelLayout, GAUGE_MODULE_DIR, std::nullopt, path});
        for (int i = 0; i < 20; ++i)
            cockpit.tick();
    }
    expect_valid_up_to_its_end(path,
                               "# The recording ends here: the live bench stopped after 20 ticks (1.11 s).");
    // Stopped and started again, it writes the run from its start; valid at any moment it runs.
    const std::string again = scratch("again.flight");
    fs::remove(again);
    {
        Cockpit cockpit({kPanelLayout, GAUGE_MODULE_DIR, std::nullopt, path});
        for (int i = 0; i < 20; ++i)
            cockpit.tick();
        // The 20 ticks after this stop must not reach the first file, which is checked below to
        // end at tick 20 even though the cockpit runs on to tick 60.
        cockpit.stop_recording("stopped");
        for (int i = 0; i < 20; ++i)
            cockpit.tick();
        cockpit.start_recording(again, true);
        // A second start is refused with this message and must leave the running recording intact:
        // the checks below read 20 more ticks from the same file.
        EXPECT_EQ(test::fault_of([&] { cockpit.start_recording(again, true); }),
                  again + ": the run is already being recorded into " + again);
        click_at(cockpit, on_panel(cockpit, "Power_switches", 57, 53));
        for (int i = 0; i < 20; ++i)
            cockpit.tick();
        // Read while the cockpit is still recording, so the last line is an ordinary " set " line
        // and not a closing one.
        expect_valid_up_to_its_end(again, " set ");
        EXPECT_NE(file_text(again).find("the recording was started 2.22 s (tick 40) into it"),
                  std::string::npos);
        // 40 ticks before the recording was started and 20 after it make 60: the file covers the
        // run from its beginning.
        EXPECT_EQ(bench::read_flight(again).duration_s, bench::tick_time_s(60)) << "its last line's tick";
    }
    expect_valid_up_to_its_end(path, "# The recording ends here: stopped after 20 ticks (1.11 s).");
    EXPECT_EQ(bench::read_flight(path).duration_s, bench::tick_time_s(20));
    fs::remove(again);

    // The angle-of-attack module built to fault in its value callback, under its own name.
    const fs::path modules = scratch("modules");
    // A folder left by an earlier run would make the copy fail, since fs::copy without an
    // overwrite option reports an error for a file that already exists.
    fs::remove_all(modules);
    fs::copy(GAUGE_MODULE_DIR, modules, fs::copy_options::recursive);
    fs::copy_file(std::string(GAUGE_CORPUS_DIR) + "/Zarek_AOA_callback_faults" + GAUGE_MODULE_SUFFIX,
                  modules / (std::string("Zarek_AOA") + GAUGE_MODULE_SUFFIX),
                  fs::copy_options::overwrite_existing);
    std::vector<Variables> live;
    {
        Cockpit cockpit({kPanelLayout, modules.string(), std::nullopt, path});
        for (int i = 0; i < 40; ++i) {
            // The module's stop is noted at 0.00 s, long before this click, so the second half of
            // the run shows that the panel still takes input without it.
            if (i == 20)
                click_at(cockpit, on_panel(cockpit, "Power_switches", 57, 53));
            cockpit.tick();
            live.push_back(cockpit.variables());
        }
    }
    expect_valid_up_to_its_end(path, "the live bench stopped after 40 ticks");
    EXPECT_NE(file_text(path).find("\n# 0.00 s: " + modules.string() + "/Zarek_AOA" + GAUGE_MODULE_SUFFIX +
                                   ": gauge \"Zarek AOA Gauge\": element 1 (Needle): its value callback"),
              std::string::npos)
        << "the module's stop is in the recording";
    Cockpit replaying({kPanelLayout, modules.string(), path});
    // Unlike LiveRun::after_tick this list has no placeholder: its first entry is the state after
    // tick 1, so each tick is run before the comparison.
    for (const Variables& after : live) {
        replaying.tick();
        ASSERT_EQ(first_difference(after, replaying.variables()), "") << "after tick " << replaying.ticks();
    }
    fs::remove_all(modules);
    fs::remove(path);
}

#if !defined(_WIN32)
// `bench serve` of the whole panel, recording into a file, in a process of its own.
pid_t serve_recording(const std::string& modules, const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(GAUGE_BENCH, GAUGE_BENCH, "serve", kPanelLayout.c_str(), "--modules", modules.c_str(), "--port",
              "0", "--record", path.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it copied from the test process.
        _exit(127);
    }
    // The parent gets the child's pid, or -1 if fork failed. Callers must check for that before
    // kill(), where a pid of -1 addresses every process the user may signal.
    return pid;
}

// Until the file holds the first tick, and a few more have run.
void wait_for_ticks(const std::string& path) {
    // Running out of time is not reported here: the function returns as usual, and the caller's
    // checks on the recording have to fail instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (file_text(path).find("\nat 0.05 set ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// A serving bench ended by a signal: Ctrl-C and a terminating signal close the recording
// cleanly; one that kills it leaves the lines written so far.
TEST(LiveRecording, ASignalToTheServingBenchLeavesAValidRecording) {
    const struct {
        int signal;
        const char* last_line;
    } cases[] = {
        {SIGTERM, "# The recording ends here: the live bench stopped after "},
        {SIGINT, "# The recording ends here: the live bench stopped after "},
        {SIGKILL, "at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        const std::string path = scratch("signal.flight");
        // The three cases share one path, and a file left over would satisfy wait_for_ticks before
        // the new process had written anything.
        fs::remove(path);
        const pid_t pid = serve_recording(GAUGE_MODULE_DIR, path);
        ASSERT_GT(pid, 0);
        wait_for_ticks(path);
        kill(pid, c.signal);
        int status = 0;
        // Waiting for the process to end comes before reading the file, so nothing can still be
        // appended while it is checked.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (c.signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        expect_valid_up_to_its_end(path, c.last_line);
        fs::remove(path);
    }
}

// A module whose fault ends the serving process: the recording says so at its end, and the fresh
// process that serves the panel on without the module records beside it.
TEST(LiveRecording, AModuleThatEndsTheServingProcessLeavesItsRecording) {
    const fs::path modules = scratch("ending_modules");
    fs::remove_all(modules);
    fs::copy(GAUGE_MODULE_DIR, modules, fs::copy_options::recursive);
    const std::string faulty = (modules / (std::string("Zarek_AOA") + GAUGE_MODULE_SUFFIX)).string();
    fs::copy_file(std::string(GAUGE_CORPUS_DIR) + "/Zarek_AOA_callback_faults" + GAUGE_MODULE_SUFFIX, faulty,
                  fs::copy_options::overwrite_existing);
    const std::string path = scratch("ended.flight");
    // The bench chooses this name itself, by adding "-2" before the extension of the path it was
    // given; the test has to match it.
    const std::string after = scratch("ended-2.flight");
    fs::remove(path);
    fs::remove(after);
    const pid_t pid = serve_recording(modules.string(), path);
    ASSERT_GT(pid, 0);
    // Waits on the second file, not the first: its first tick shows that the fresh process is
    // already serving when the signal is sent.
    wait_for_ticks(after);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Here a clean end gives 1, not the 0 of the signal test, because a module stopped during the
    // run.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a module stopped: " << status;
    expect_valid_up_to_its_end(path, "; the live bench went on in a fresh process without that module, "
                                     "recording into " +
                                         after + ".");
    EXPECT_NE(file_text(path).find("\n# The recording ends here: " + faulty), std::string::npos);
    expect_valid_up_to_its_end(after, "# The recording ends here: the live bench stopped after ");
    EXPECT_EQ(file_text(after).find("module Zarek_AOA "), std::string::npos) << "the module is left out";
    fs::remove_all(modules);
    fs::remove(path);
    fs::remove(after);
}

#endif

} // namespace
