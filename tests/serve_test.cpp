// The live bench: the cockpit's clicks, flight and reloads, and its server's answers to good and bad
// requests and to the pages it pushes updates to.
#include <gtest/gtest.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <poll.h>
#include <sys/wait.h>
#endif
#include <zlib.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "bench/draw/scene.h"
#include "bench/serve/access.h"
#include "bench/serve/cockpit.h"
#include "bench/serve/panel_stream.h"
#include "bench/serve/server.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using bench::Cockpit;
using bench::MouseAction;

const std::string kPanelLayout = std::string(GAUGE_LAYOUT_DIR) + "/panel.layout";

bench::CockpitOptions panel_options(const std::string& module_dir = GAUGE_MODULE_DIR) {
    return {kPanelLayout, module_dir, std::nullopt};
}

double value_of(const Cockpit& cockpit, uint32_t token) {
    for (const auto& [t, v] : cockpit.variables())
        if (t == token)
            return v;
    return 0;
}

std::vector<std::string> event_notes(Cockpit& cockpit) {
    std::vector<std::string> events;
    for (const bench::CockpitNote& n : cockpit.take_notes())
        if (n.kind == bench::CockpitNote::Event)
            events.push_back(n.text);
    return events;
}

std::string event_text(uint32_t id) { return bench::event_text(id, 0); }

void click(Cockpit& cockpit, const bench::PanelArea& area) {
    const int x = static_cast<int>(area.x + area.w / 2), y = static_cast<int>(area.y + area.h / 2);
    cockpit.mouse(MouseAction::Down, x, y);
    cockpit.mouse(MouseAction::Up, x, y);
}

std::optional<bench::PanelArea> area_of(const Cockpit& cockpit, const std::string& gauge, uint32_t event_id) {
    for (const bench::PanelArea& area : cockpit.areas())
        if (area.child && area.gauge == gauge && area.event_id == event_id)
            return area;
    return std::nullopt;
}

bool has_gauge(const Cockpit& cockpit, const std::string& gauge) {
    const auto areas = cockpit.areas();
    return std::any_of(areas.begin(), areas.end(), [&](const auto& a) { return a.gauge == gauge; });
}

constexpr uint32_t kLowerPanelEvent = 0x10173, kConsoleEvent = 0x10174;

// Every child area of the panel as the mouse overlay outlines it, clicked at its centre, sends
// its own key event and no other: the live view routes clicks as `render --mouse` draws them.
// The window buttons, which hide areas, have a test of their own.
TEST(LiveCockpit, AClickAtEachOutlinedAreaSendsItsEvent) {
    Cockpit cockpit(panel_options());
    int clicked = 0;
    for (const bench::PanelArea& area : cockpit.areas()) {
        if (!area.child || area.event_id == 0 || area.event_id == kLowerPanelEvent ||
            area.event_id == kConsoleEvent)
            continue;
        cockpit.take_notes();
        click(cockpit, area);
        EXPECT_EQ(event_notes(cockpit), std::vector<std::string>{event_text(area.event_id)})
            << area.gauge << " " << area.label;
        ++clicked;
    }
    EXPECT_GE(clicked, 8); // the altimeter's and airspeed indicator's knobs at least
}

// Whether two pictures of the panel differ anywhere in the area.
bool differ_in(const bench::Image& a, const bench::Image& b, const bench::PanelArea& area) {
    for (int y = static_cast<int>(area.y); y < area.y + area.h; ++y)
        for (int x = static_cast<int>(area.x); x < area.x + area.w; ++x)
            if (a.at(x, y) != b.at(x, y))
                return true;
    return false;
}

// A window button's click closes its panel window: the gauges inside are neither drawn nor
// clickable, so a click where one lay does nothing, and a button outside opens it again.
TEST(LiveCockpit, WindowButtonsCloseAndOpenTheirPanelWindows) {
    struct Case {
        const char* closer;
        uint32_t event_id;
        const char* inside; // a gauge in that window
    };
    const Case cases[] = {
        {"Panel_control", kConsoleEvent, "Throttle"},
        {"CFP", kConsoleEvent, "Throttle"},
        {"Lower_pnl_ctl", kLowerPanelEvent, "Switchbank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closer);
        Cockpit cockpit(panel_options());
        cockpit.tick();
        const auto inside = area_of(cockpit, c.inside, 0);
        const auto closer = area_of(cockpit, c.closer, c.event_id);
        ASSERT_TRUE(inside && closer);
        const bench::Image open = cockpit.draw(false, false);
        cockpit.take_notes();
        click(cockpit, *closer);
        cockpit.refresh();
        EXPECT_EQ(event_notes(cockpit), std::vector<std::string>{event_text(c.event_id)});
        EXPECT_FALSE(has_gauge(cockpit, c.inside));
        EXPECT_TRUE(differ_in(cockpit.draw(false, false), open, *inside));
        const auto before = cockpit.variables();
        click(cockpit, *inside);
        EXPECT_EQ(cockpit.variables(), before);
        EXPECT_TRUE(cockpit.take_notes().empty());

        click(cockpit, *area_of(cockpit, "Panel_control", c.event_id));
        cockpit.refresh();
        EXPECT_TRUE(has_gauge(cockpit, c.inside));
        EXPECT_FALSE(differ_in(cockpit.draw(false, false), open, *inside));
    }
}

TEST(LiveCockpit, AKnobClickMovesItsVariableOnTheNextUpdate) {
    Cockpit cockpit(panel_options());
    cockpit.tick();
    const auto areas = cockpit.areas();
    const auto up =
        std::find_if(areas.begin(), areas.end(), [](const auto& a) { return a.event_id == 0x1015b; });
    ASSERT_NE(up, areas.end());
    EXPECT_EQ(up->cursor, 1); // the increase cursor
    const double before = value_of(cockpit, 0x4c);
    cockpit.mouse(MouseAction::Down, static_cast<int>(up->x + 1), static_cast<int>(up->y + 1));
    EXPECT_NEAR(value_of(cockpit, 0x4c), before + 0.01, 1e-9);
}

// Clicks between the gauges, off the panel and on a gauge without child areas change nothing.
TEST(LiveCockpit, AClickOutsideEveryAreaChangesNothing) {
    Cockpit cockpit(panel_options());
    cockpit.tick();
    cockpit.take_notes();
    const auto before = cockpit.variables();
    const int points[][2] = {{2, 2}, {-50, 10}, {100000, 100000}, {20, 600}, {400, 150}};
    for (const auto& p : points) {
        cockpit.mouse(MouseAction::Down, p[0], p[1]);
        cockpit.mouse(MouseAction::Move, p[0] + 5, p[1] + 5);
        cockpit.mouse(MouseAction::Up, p[0], p[1]);
    }
    EXPECT_EQ(cockpit.variables(), before);
    EXPECT_TRUE(cockpit.take_notes().empty());
}

// The flight model: the engine run up to full throttle rolls the aircraft, the stick pulled back
// lifts it off and climbs, banked right it turns right, and it moves over the earth.
TEST(LiveCockpit, TheFlightModelFliesOnThrottleAndArrowKeys) {
    Cockpit cockpit(panel_options());
    ASSERT_TRUE(cockpit.flown_by_model());
    cockpit.set(131, 1);   // engine running
    cockpit.set(558, 1.0); // full throttle
    for (int i = 0; i < 40 * bench::kTicksPerSecond; ++i) {
        cockpit.set(558, 1.0);
        cockpit.tick();
    }
    const double rolled_kt = value_of(cockpit, 61);
    EXPECT_GT(rolled_kt, 150);
    EXPECT_EQ(value_of(cockpit, 74), 1183); // still on the runway: the nose is down
    const double latitude = value_of(cockpit, 0x47), heading = value_of(cockpit, 0x56);
    cockpit.hold(bench::StickKey::Down, true);
    for (int i = 0; i < 3 * bench::kTicksPerSecond; ++i)
        cockpit.tick();
    cockpit.hold(bench::StickKey::Down, false);
    cockpit.hold(bench::StickKey::Right, true);
    for (int i = 0; i < 2 * bench::kTicksPerSecond; ++i)
        cockpit.tick();
    cockpit.hold(bench::StickKey::Right, false);
    for (int i = 0; i < 10 * bench::kTicksPerSecond; ++i)
        cockpit.tick();
    EXPECT_LT(value_of(cockpit, 77), -5);  // nose up: pitch is positive nose down
    EXPECT_LT(value_of(cockpit, 79), -20); // right wing down: bank is positive left wing down
    EXPECT_GT(value_of(cockpit, 74), 1400);
    EXPECT_GT(value_of(cockpit, 65), 0); // climbing
    EXPECT_GT(value_of(cockpit, 70), 0); // turning right
    EXPECT_GT(bench::fold_deg(value_of(cockpit, 0x56) - heading), 10);
    EXPECT_NE(value_of(cockpit, 0x47), latitude);
}

// The child areas of a gauge from left to right.
std::vector<bench::PanelArea> switches_of(const Cockpit& cockpit, const std::string& gauge) {
    std::vector<bench::PanelArea> found;
    for (const bench::PanelArea& area : cockpit.areas())
        if (area.child && area.gauge == gauge)
            found.push_back(area);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return found;
}

// Each mouse area says what it does as a pilot reads it: a key event by its name, a mouse
// function by how it is used.
TEST(LiveCockpit, MouseAreasSayWhatTheyDo) {
    Cockpit cockpit(panel_options());
    const auto areas = cockpit.areas();
    const auto knob =
        std::find_if(areas.begin(), areas.end(), [](const auto& a) { return a.event_id == 0x1015b; });
    ASSERT_NE(knob, areas.end());
    EXPECT_EQ(knob->purpose, "altimeter setting up (key event 0x1015b)");
    const auto throttle = switches_of(cockpit, "Throttle");
    ASSERT_FALSE(throttle.empty());
    EXPECT_EQ(throttle[0].purpose.rfind("drag (its mouse function, fn+0x", 0), 0u) << throttle[0].purpose;
    for (const bench::PanelArea& area : areas)
        EXPECT_EQ(area.purpose.empty(), !area.child) << area.gauge << " " << area.label;
}

// The checklist beside the panel follows a cold-and-dark start made out of order: the next step
// is the first not done, each done step is ticked from the aircraft's state, and each press the
// start switches refuse is given its reason, in the events list too, until a step is done.
TEST(LiveCockpit, TheChecklistFollowsTheStartAndSaysWhyAPressIsRefused) {
    constexpr int kSwitchSettles_ticks = 12;
    Cockpit cockpit(panel_options());
    auto next = [&] { return bench::Checklist::next(cockpit.checklist()); };
    auto press = [&](const bench::PanelArea& area) {
        cockpit.take_notes();
        click(cockpit, area);
        const auto events = event_notes(cockpit);
        // A refused switch falls back some ticks later, ready for the next press.
        for (int i = 0; i < kSwitchSettles_ticks; ++i)
            cockpit.tick();
        return events;
    };
    const auto power = switches_of(cockpit, "Power_switches");
    const auto start = switches_of(cockpit, "Start_switches");
    const auto pump = switches_of(cockpit, "Fuel_pump_switch");
    ASSERT_EQ(start.size(), 2u);
    ASSERT_FALSE(power.empty());
    ASSERT_FALSE(pump.empty());
    const bench::PanelArea& starter = start[0];
    const bench::PanelArea& ignition = start[1];
    cockpit.tick();
    const auto steps = cockpit.checklist();
    ASSERT_GE(steps.size(), 6u);
    EXPECT_EQ(steps[0].name, "BATT on");
    EXPECT_TRUE(steps[1].done) << "the pump runs from the start";
    EXPECT_EQ(next(), 0u);
    EXPECT_EQ(cockpit.refused(), "");

    const struct {
        const char* what;
        const bench::PanelArea* pressed;
        const char* refused; // or nullptr: taken
        size_t next;
    } presses[] = {
        {"the starter cold", &starter, "no power: BATT first", 0},
        {"BATT", &power[0], nullptr, 2},
        {"the starter before the ignition", &starter, "ignition first, then the starter", 2},
        {"the pump off", &pump[0], nullptr, 1},
        {"the ignition without the pump", &ignition, "the fuel pump is off: switch it on first", 1},
        {"the pump on again", &pump[0], nullptr, 2},
        {"the ignition", &ignition, nullptr, 3},
        {"the ignition twice", &ignition,
         "the ignition was on already, and is off now: press it once, then the starter", 2},
        {"the ignition again", &ignition, nullptr, 3},
        {"the starter", &starter, nullptr, 4},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        const auto events = press(*p.pressed);
        if (p.refused) {
            EXPECT_EQ(cockpit.refused(), p.refused);
            EXPECT_NE(
                std::find(events.begin(), events.end(), std::string("start switch refused: ") + p.refused),
                events.end());
        } else if (p.next > 1) {
            EXPECT_EQ(cockpit.refused(), "") << "a step done clears the refusal";
        }
        EXPECT_EQ(next(), p.next);
    }
    for (int i = 0; i < 10 * bench::kTicksPerSecond && !cockpit.checklist()[4].done; ++i)
        cockpit.tick();
    EXPECT_EQ(next(), 5u) << "the engine runs: GEN next";
    EXPECT_TRUE(press(power[1]).size() > 0);
    EXPECT_EQ(next(), 6u);
}

// Held nose up at full power the aircraft climbs, slows as the air thins, stalls, sinks and
// picks up speed again, never above its ceiling nor long at no speed; too slow it sinks with the
// nose falling, whatever the stick does.
TEST(LiveCockpit, TheFlightModelStallsBelowItsSpeedAndHasACeiling) {
    Cockpit cockpit(panel_options());
    cockpit.set(131, 1);
    cockpit.set(74, 20000);
    cockpit.set(61, 250);
    cockpit.set(77, -4); // 4 degrees nose up
    double highest_ft = 0, slowest_kt = 1e9;
    for (int i = 0; i < 30 * 60 * bench::kTicksPerSecond; ++i) {
        cockpit.set(558, 1.0);
        cockpit.tick();
        highest_ft = std::max(highest_ft, value_of(cockpit, 74));
        if (i > 60 * bench::kTicksPerSecond)
            slowest_kt = std::min(slowest_kt, value_of(cockpit, 61));
    }
    EXPECT_GT(highest_ft, 25000);
    EXPECT_LE(highest_ft, 40000);
    EXPECT_GT(slowest_kt, 20);

    cockpit.set(74, 20000);
    cockpit.set(61, 60);
    cockpit.set(77, -10);
    cockpit.set(558, 0);
    cockpit.hold(bench::StickKey::Down, true); // pulling: the nose drops all the same
    cockpit.tick();
    const double pitch = value_of(cockpit, 77);
    for (int i = 0; i < bench::kTicksPerSecond; ++i)
        cockpit.tick();
    EXPECT_GT(value_of(cockpit, 77), pitch); // nose down is positive
    EXPECT_LT(value_of(cockpit, 65), 0);     // sinking
    EXPECT_LT(value_of(cockpit, 74), 20000);
}

// A pilot's typed value is the aircraft's from then on, not overwritten by the model.
TEST(LiveCockpit, ATypedValueIsWhereTheModelFliesOn) {
    Cockpit cockpit(panel_options());
    cockpit.tick();
    cockpit.set(74, 9000);  // altitude
    cockpit.set(61, 200);   // indicated airspeed
    cockpit.set(77, -5);    // 5 degrees nose up
    cockpit.set(79, 10);    // 10 degrees left wing down
    cockpit.set(76, 30.12); // the altimeter setting, which the model leaves alone
    cockpit.tick();
    cockpit.tick();
    EXPECT_NEAR(value_of(cockpit, 74), 9000, 50);
    EXPECT_NEAR(value_of(cockpit, 61), 200, 2);
    EXPECT_EQ(value_of(cockpit, 77), -5);
    EXPECT_EQ(value_of(cockpit, 79), 10);
    EXPECT_EQ(value_of(cockpit, 76), 30.12);
}

// Modules copied into a folder of their own, where a test may rebuild them.
struct ModuleCopy {
    fs::path dir = fs::temp_directory_path() / ("serve_test_" + std::to_string(getpid()));
    ModuleCopy() {
        fs::remove_all(dir);
        fs::copy(GAUGE_MODULE_DIR, dir, fs::copy_options::recursive);
    }
    ~ModuleCopy() { fs::remove_all(dir); }
    // A rebuilt module: written anew, a second later than the last.
    void rewrite(const std::string& stem, const std::string& junk = "") {
        const fs::path path = dir / (stem + GAUGE_MODULE_SUFFIX);
        const auto written = fs::last_write_time(path);
        fs::remove(path);
        if (junk.empty())
            fs::copy_file(test::module_path(stem), path);
        else
            std::ofstream(path) << junk;
        fs::last_write_time(path, written + std::chrono::seconds(1));
    }
    // The module's file written over in place, as cp and linkers do, or a new file moved over it.
    void overwrite(const std::string& stem, const std::string& bytes, bool by_rename = false) {
        const fs::path path = dir / (stem + GAUGE_MODULE_SUFFIX);
        const fs::path written_to = by_rename ? dir / (stem + ".new") : path;
        const auto written = fs::last_write_time(path);
        {
            std::ofstream out(written_to, std::ios::binary | std::ios::trunc);
            out << bytes;
            ASSERT_TRUE(out.flush().good()) << "cannot write " << written_to;
        }
        fs::last_write_time(written_to, written + std::chrono::seconds(1));
        if (by_rename)
            fs::rename(written_to, path);
    }
};

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool notes_say(Cockpit& cockpit, const std::string& part) {
    for (const auto& n : cockpit.take_notes())
        if (n.text.find(part) != std::string::npos)
            return true;
    return false;
}

// A rebuilt module is reloaded once it stays unchanged for a look; the host variables are kept.
// One that is no module is refused and the panel runs on as it was.
TEST(LiveCockpit, ARebuiltModuleReloadsKeepingTheVariables) {
    ModuleCopy modules;
    Cockpit cockpit(panel_options(modules.dir.string()));
    cockpit.set(76, 30.12);
    cockpit.tick();
    click(cockpit, *area_of(cockpit, "CFP", kConsoleEvent));
    EXPECT_FALSE(cockpit.reload_changed());

    modules.rewrite("Zarek_AOA", "half a build");
    EXPECT_FALSE(cockpit.reload_changed()); // seen changing
    EXPECT_FALSE(cockpit.reload_changed()); // unchanged since, but it does not load
    EXPECT_TRUE(notes_say(cockpit, "not reloaded: " + modules.dir.string() + "/Zarek_AOA"));
    cockpit.tick();
    EXPECT_FALSE(cockpit.areas().empty());

    modules.rewrite("Zarek_AOA");
    EXPECT_FALSE(cockpit.reload_changed());
    EXPECT_TRUE(cockpit.reload_changed());
    EXPECT_TRUE(notes_say(cockpit, "reloaded Zarek_AOA"));
    EXPECT_EQ(value_of(cockpit, 76), 30.12);
    EXPECT_FALSE(has_gauge(cockpit, "Throttle")); // the console closed before stays closed
    const long ticks = cockpit.ticks();
    cockpit.tick();
    EXPECT_EQ(cockpit.ticks(), ticks + 1);
    EXPECT_FALSE(cockpit.draw(false, false).empty());
}

// A module's file written over in place while the panel runs it (garbage of its size, a larger
// module, cut short, emptied) leaves the panel running what it ran: what does not load is refused
// and named, what loads is run; a good build put back in place or moved over the file by rename
// is reloaded after each of them.
TEST(LiveCockpit, AModuleWrittenOverInPlaceIsTriedAndWhatLoadsRuns) {
    ModuleCopy modules;
    Cockpit cockpit(panel_options(modules.dir.string()));
    const std::string good = bytes_of(test::module_path("HxVarn"));
    const std::string named = "not reloaded: " + modules.dir.string() + "/HxVarn" GAUGE_MODULE_SUFFIX;
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } rewrites[] = {
        {"garbage of its size", std::string(good.size(), '\x5a'), false},
        {"a larger module", good + std::string(1 << 16, '\0'), true},
        {"cut short", good.substr(0, good.size() / 10), false},
        {"emptied", "", false},
    };
    const auto battery = area_of(cockpit, "Power_switches", 0);
    ASSERT_TRUE(battery);
    auto panel_runs = [&] {
        const double power = value_of(cockpit, 364);
        click(cockpit, *battery);
        cockpit.tick();
        return value_of(cockpit, 364) != power && !cockpit.draw(false, false).empty();
    };
    bool by_rename = false;
    for (const auto& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.what);
        modules.overwrite("HxVarn", rewrite.bytes);
        EXPECT_FALSE(cockpit.reload_changed()); // seen changing
        EXPECT_EQ(cockpit.reload_changed(), rewrite.loads);
        EXPECT_TRUE(notes_say(cockpit, rewrite.loads ? "reloaded HxVarn" : named));
        EXPECT_TRUE(panel_runs());

        modules.overwrite("HxVarn", good, by_rename = !by_rename);
        EXPECT_FALSE(cockpit.reload_changed());
        EXPECT_TRUE(cockpit.reload_changed());
        EXPECT_TRUE(notes_say(cockpit, "reloaded HxVarn"));
        EXPECT_TRUE(panel_runs());
    }
}

// How long a test waits for what the server should soon show: long, for a loaded machine, the
// sanitizer build and wine; a test that passes never waits for all of it.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

struct Answer {
    int status = -1; // -1: no answer (refused, closed or too late)
    std::string body;
    std::map<std::string, std::string> headers;
};

// An answer as the tests read it: its status, body and header fields.
Answer answer_of(const http::response<http::string_body>& res) {
    Answer answer;
    answer.status = res.result_int();
    answer.body = res.body();
    for (const auto& field : res)
        answer.headers[std::string(field.name_string())] = std::string(field.value());
    return answer;
}

// One request on a connection of its own to the address, as a script would send it.
Answer request(int port, http::verb verb, const std::string& target,
               const std::map<std::string, std::string>& headers = {}, const std::string& body = "",
               const std::string& address = bench::kLoopback) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(kPatience);
    Answer answer;
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, address + ":" + std::to_string(port));
    for (const auto& [name, value] : headers)
        req.set(name, value);
    req.body() = body;
    req.prepare_payload();
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    stream.async_connect(tcp::endpoint(net::ip::make_address(address), port), [&](beast::error_code failure) {
        if (failure)
            return;
        http::async_write(stream, req, [&](beast::error_code failure, size_t) {
            if (failure)
                return;
            http::async_read(stream, buffer, res, [&](beast::error_code failure, size_t) {
                if (failure)
                    return;
                answer = answer_of(res);
            });
        });
    });
    io.run();
    return answer;
}

Answer get(int port, const std::string& target, const std::map<std::string, std::string>& headers = {}) {
    return request(port, http::verb::get, target, headers);
}
Answer post(int port, const std::string& target, const std::map<std::string, std::string>& headers = {}) {
    return request(port, http::verb::post, target, headers);
}

// The panel as a page draws it from the messages it is sent: the scene, then the deltas.
struct Canvas {
    uint32_t frame = 0;         // the last update's number
    int scenes = 0, deltas = 0; // in the last message
    bool well_formed = false;   // its records filled the message exactly and the panel took them
    bench::Scene scene;
    bench::SceneState state;
    bool loaded = false;
    bench::Renderer renderer;
    bench::Image pixels;

    void take(const std::string& message) {
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= uint32_t(uint8_t(message[at + i])) << (8 * i);
            return v;
        };
        well_formed = false;
        scenes = deltas = 0;
        size_t at = 0;
        while (at < message.size()) {
            if (at + bench::kRecordHeaderBytes > message.size())
                return;
            const uint8_t kind = uint8_t(message[at]);
            const uint32_t number = u32(at + 1), length = u32(at + 5);
            at += bench::kRecordHeaderBytes;
            if (at + length > message.size())
                return;
            std::string bytes = message.substr(at, length);
            at += length;
            if (kind == uint8_t(bench::RecordKind::Scene)) {
                bytes = inflate_raw(bytes);
                if (!bench::decode_scene({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                                         scene, state)
                         .empty())
                    return;
                loaded = true;
                ++scenes;
            } else if (kind == uint8_t(bench::RecordKind::Delta) && loaded && number == frame + 1) {
                if (!bench::apply_delta({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, scene,
                                        state)
                         .empty())
                    return;
                ++deltas;
            } else {
                return;
            }
            frame = number;
        }
        bench::draw_scene(renderer, scene, state, pixels);
        well_formed = true;
    }

    // A raw deflate stream inflated; what it holds up to a fault, which the size checks then show.
    static std::string inflate_raw(const std::string& packed) {
        z_stream z{};
        inflateInit2(&z, -15);
        std::string out;
        char chunk[65536];
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        z.avail_in = static_cast<uInt>(packed.size());
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            status = inflate(&z, Z_NO_FLUSH);
            out.append(chunk, sizeof chunk - z.avail_out);
        }
        inflateEnd(&z);
        return status == Z_STREAM_END && z.avail_in == 0 ? out : out + "(cut)";
    }
};

// A page's WebSocket, as the browser opens it: what the server pushes, read with a deadline.
class TestPage {
public:
    struct Message {
        bool binary;
        std::string data;
    };

    // A receive buffer of so many bytes (0: the system's) makes a page that holds little unread.
    explicit TestPage(int port, const std::string& origin = "", const std::string& address = bench::kLoopback,
                      const std::string& cookie = "", int receive_buffer_bytes = 0)
        : ws_(io_) {
        const std::string host = address + ":" + std::to_string(port);
        beast::get_lowest_layer(ws_).expires_after(kPatience);
        ws_.set_option(websocket::stream_base::decorator([origin, cookie](websocket::request_type& r) {
            if (!origin.empty())
                r.set(http::field::origin, origin);
            if (!cookie.empty())
                r.set(http::field::cookie, cookie);
        }));
        beast::error_code failure;
        tcp::socket& socket = beast::get_lowest_layer(ws_).socket();
        if (receive_buffer_bytes > 0) {
            socket.open(tcp::v4(), failure);
            if (!failure)
                socket.set_option(net::socket_base::receive_buffer_size(receive_buffer_bytes), failure);
        }
        if (!failure)
            beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address(address), port), failure);
        if (!failure)
            ws_.handshake(host, bench::kLivePath, failure);
        open_ = !failure;
        beast::get_lowest_layer(ws_).expires_never();
    }
    bool open() const { return open_; }
    // The server closed the connection (rather than sent nothing in time).
    bool ended() const { return ended_; }

    // The next message, or none when the connection closed or nothing came in time.
    std::optional<Message> next() {
        if (!open_)
            return std::nullopt;
        std::optional<Message> got;
        bool done = false;
        buffer_.clear();
        ws_.async_read(buffer_, [&](beast::error_code failure, size_t) {
            done = true;
            if (failure)
                open_ = false;
            else
                got = Message{ws_.got_binary(), beast::buffers_to_string(buffer_.data())};
        });
        io_.restart();
        io_.run_for(kPatience);
        ended_ = done && !got;
        if (!done) {
            beast::get_lowest_layer(ws_).cancel();
            io_.restart();
            io_.run();
        }
        if (got && got->binary)
            canvas.take(got->data);
        if (got && !got->binary)
            texts.push_back(got->data);
        return got;
    }
    // Reads until a message passes `wanted`; false when none does in time.
    template <typename Wanted> bool until(Wanted wanted) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline)
            if (auto m = next(); !m || wanted(*m))
                return m.has_value();
        return false;
    }
    bool text_with(const std::string& part) {
        return until([&](const Message& m) { return !m.binary && m.data.find(part) != std::string::npos; });
    }
    bool frame_after(uint32_t number) {
        return until([&](const Message& m) { return m.binary && canvas.frame > number; });
    }
    // False once the connection is gone.
    bool send(const std::string& text) {
        beast::error_code failure;
        ws_.text(true);
        ws_.write(net::buffer(text), failure);
        return !failure;
    }
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        open_ = false;
    }

    Canvas canvas;
    std::vector<std::string> texts;

private:
    net::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    bool open_ = false, ended_ = false;
};

bool same_pixels(const bench::Image& a, const bench::Image& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y)))
            return false;
    return true;
}

// What the pages are sent draws what the cockpit draws, update after update, by day and night:
// a scene first, then deltas; a scene as well when one is wanted; a scene alone after a reload or
// once no page followed the panel.
TEST(PanelStream, ItsRecordsDrawTheCockpitsPicture) {
    ModuleCopy modules;
    Cockpit cockpit(panel_options(modules.dir.string()));
    bench::PanelStream stream;
    Canvas page;
    auto shows_the_cockpit = [&](const Canvas& canvas, bool night) {
        return canvas.well_formed && same_pixels(canvas.pixels, cockpit.draw(night, false));
    };
    bench::StreamUpdate update = stream.take(cockpit, false, false);
    ASSERT_TRUE(update.scene);
    EXPECT_FALSE(update.delta);
    page.take(*update.scene);
    EXPECT_TRUE(shows_the_cockpit(page, false));

    std::optional<bench::PanelArea> battery; // the leftmost switch: BATT
    for (const bench::PanelArea& area : cockpit.areas())
        if (area.child && area.gauge == "Power_switches" && (!battery || area.x < battery->x))
            battery = area;
    ASSERT_TRUE(battery);
    for (int i = 1; i <= 12; ++i) {
        const bool night = i % 4 >= 2;
        if (i == 3)
            click(cockpit, *battery);
        if (i == 7)
            click(cockpit, *area_of(cockpit, "CFP", kConsoleEvent)); // the console closes
        cockpit.set(76, 29.92 + 0.01 * i);
        cockpit.tick();
        update = stream.take(cockpit, night, i == 9);
        ASSERT_TRUE(update.delta) << "update " << i;
        EXPECT_EQ(bool(update.scene), i == 9);
        page.take(*update.delta);
        EXPECT_TRUE(shows_the_cockpit(page, night)) << "update " << i;
        if (update.scene) {
            Canvas newcomer;
            newcomer.take(*update.scene);
            EXPECT_TRUE(shows_the_cockpit(newcomer, night));
        }
    }

    modules.rewrite("Zarek_AOA");
    EXPECT_FALSE(cockpit.reload_changed());
    ASSERT_TRUE(cockpit.reload_changed());
    update = stream.take(cockpit, false, false);
    ASSERT_TRUE(update.scene);
    EXPECT_FALSE(update.delta);
    page.take(*update.scene);
    EXPECT_TRUE(shows_the_cockpit(page, false));

    stream.stop();
    cockpit.tick();
    update = stream.take(cockpit, true, false);
    ASSERT_TRUE(update.scene);
    EXPECT_FALSE(update.delta);
    page.take(*update.scene);
    EXPECT_TRUE(shows_the_cockpit(page, true));
}

// What a page is sent as it opens, keeps up, falls behind and falls far behind: the records the
// event loop keeps, each update's named by its number.
TEST(PanelStream, APageIsSentWhatTakesItToTheLatestUpdate) {
    using bench::RecordKind;
    auto record = [](RecordKind kind, uint32_t n) {
        return bench::stream_record(kind, n, (kind == RecordKind::Scene ? "scene " : "delta ") + std::to_string(n));
    };
    auto update = [&](uint32_t n, bool delta, bool scene) {
        bench::StreamUpdate u;
        u.number = n;
        if (delta)
            u.delta = std::make_shared<const std::string>(record(RecordKind::Delta, n));
        if (scene)
            u.scene = std::make_shared<const std::string>(record(RecordKind::Scene, n));
        return u;
    };
    auto deltas = [&](uint32_t from, uint32_t to) {
        std::string out;
        for (uint32_t n = from; n <= to; ++n)
            out += record(RecordKind::Delta, n);
        return out;
    };
    bench::PanelRecords records;
    auto take = [&](uint32_t n, bool delta, bool scene) {
        bench::StreamUpdate u = update(n, delta, scene);
        records.take(u);
    };
    // What a page that shows `seen` is sent ("" for nothing, "?" when a scene must be asked for).
    auto sent = [&](uint32_t seen) {
        bool scene_needed = false;
        const auto message = records.after(seen, scene_needed);
        EXPECT_TRUE(!message || !scene_needed);
        return scene_needed ? std::string("?") : message ? *message : std::string();
    };

    EXPECT_EQ(sent(0), "?"); // nothing yet
    take(1, false, true);
    EXPECT_EQ(sent(0), record(RecordKind::Scene, 1));
    EXPECT_EQ(sent(1), "");
    for (uint32_t n = 2; n <= 5; ++n)
        take(n, true, false);
    EXPECT_EQ(sent(4), record(RecordKind::Delta, 5));
    EXPECT_EQ(sent(1), deltas(2, 5)); // behind: every delta it missed, in one message
    EXPECT_EQ(sent(0), record(RecordKind::Scene, 1) + deltas(2, 5));
    EXPECT_EQ(sent(5), "");

    const uint32_t last = 5 + bench::PanelRecords::kMaxDeltas;
    for (uint32_t n = 6; n <= last; ++n)
        take(n, true, false);
    EXPECT_EQ(sent(last - 1), record(RecordKind::Delta, last));
    EXPECT_EQ(sent(5), deltas(6, last));
    EXPECT_EQ(sent(4), "?"); // further behind than the deltas kept
    EXPECT_EQ(sent(0), "?"); // the scene kept is older than them
    take(last + 1, true, true); // the scene asked for, at an update that pages behind take as a delta
    EXPECT_EQ(sent(0), record(RecordKind::Scene, last + 1));
    EXPECT_EQ(sent(4), record(RecordKind::Scene, last + 1));
    EXPECT_EQ(sent(last), record(RecordKind::Delta, last + 1));

    take(last + 2, false, true); // a reload: a scene alone, which every page takes
    EXPECT_EQ(sent(last + 1), record(RecordKind::Scene, last + 2));
    take(last + 4, true, false); // after a gap: no page can take the delta alone
    EXPECT_EQ(sent(last + 2), "?");
    EXPECT_EQ(sent(last + 3), record(RecordKind::Delta, last + 4));

    records.forget();
    EXPECT_EQ(sent(0), "?");
}

// The server, on a free loopback port, serving in a thread of its own.
struct Served {
    explicit Served(bench::ServeOptions options = {panel_options(), 0}) : server(std::move(options)) {}
    bench::LiveServer server;
    std::thread serving{[this] { server.run(); }};
    ~Served() {
        server.stop();
        serving.join();
    }
    int port() const { return server.port(); }
    // The state once it holds `part`, or the last one seen when it does not in time.
    std::string state_with(const std::string& part) const {
        std::string state;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            state = get(port(), "/api/state").body;
            if (state.find(part) != std::string::npos)
                return state;
            std::this_thread::sleep_for(kPoll);
        }
        return state;
    }
};

// Inputs that are refused, over HTTP and over a page's WebSocket alike.
const char* const kBadInputs[] = {
    "/api/mouse?action=down&x=1e3&y=2",
    "/api/mouse?action=down&x=99999999999&y=2",
    "/api/mouse?action=fly&x=1&y=2",
    "/api/mouse?action=down&x=1",
    "/api/mouse?action=down&x=1&y=2&z=3",
    "/api/mouse?action=down&x=1&x=2&y=2",
    "/api/mouse?action=down&x=%201&y=2",
    "/api/mouse?action=down&x=1&y=2&",
    "/api/mouse?action=down&&x=1&y=2",
    "/api/mouse?action=down&x=%2&y=2",
    "/api/set?token=-1&value=1",
    "/api/set?token=76&value=nan",
    "/api/set?token=76&value=1e400",
    "/api/set?token=76&value=0x1p3",
    "/api/set?token=76&value=1111111111111111111111111111111111",
    "/api/clock?speed=0",
    "/api/clock?do=rewind",
    "/api/clock?do=pause&speed=2",
    "/api/view?night=2",
    "/api/view",
    "/api/key?key=space&held=1",
    "/api/record?do=start&path=%2Ftmp%2Fmine.flight",
    "/api/record?do=begin",
    "/api/record",
};

// Bad requests get a 4xx answer and change nothing; the server answers good ones after them.
TEST(LiveServer, RefusesMalformedRequests) {
    Served served;
    const int port = served.port();
    for (const char* path : kBadInputs)
        EXPECT_EQ(post(port, path).status, 400) << path;
    EXPECT_EQ(get(port, "/api/state?log=-1").status, 400);
    EXPECT_EQ(
        request(port, http::verb::post, "/api/set?token=76&value=1", {}, std::string(64 * 1024, 'x')).status,
        413);
    EXPECT_EQ(get(port, "/", {{"X-Padding", std::string(16 * 1024, 'x')}}).status, 431);
    EXPECT_EQ(get(port, "/nothing").status, 404);
    EXPECT_EQ(get(port, "/api/frame?since=0").status, 404);
    EXPECT_EQ(get(port, "/sound/..%2f..%2fetc%2fpasswd").status, 404);
    EXPECT_EQ(get(port, "/sound/nothing.wav").status, 404);
    EXPECT_EQ(get(port, "/page.js/../../layouts/panel.layout").status, 404);
    EXPECT_EQ(get(port, "/api/set?token=76&value=1").status, 405);
    EXPECT_EQ(get(port, bench::kLivePath).status, 426);

    // Another page may not reach it through the browser: a foreign Host or Origin is refused, the
    // WebSocket's handshake included.
    EXPECT_EQ(get(port, "/", {{"Host", "example.com"}}).status, 403);
    EXPECT_EQ(post(port, "/api/set?token=76&value=1", {{"Origin", "http://example.com"}}).status, 403);
    EXPECT_FALSE(TestPage(port, "http://example.com").open());

    EXPECT_EQ(post(port, "/api/set?token=76&value=30.25").status, 204);
    EXPECT_NE(served.state_with("[76,30.25]").find("[76,30.25]"), std::string::npos);
    const Answer page = get(port, "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<canvas id=\"panel\""), std::string::npos);
    EXPECT_NE(page.headers.at("Content-Security-Policy").find("ws://127.0.0.1:" + std::to_string(port)),
              std::string::npos);
}

// Over the page's WebSocket each bad input is answered with a refusal naming the form it should
// have, and the connection goes on: a good input after it is taken.
TEST(LiveServer, RefusesMalformedInputsFromAPage) {
    Served served;
    TestPage page(served.port(), "http://127.0.0.1:" + std::to_string(served.port()));
    ASSERT_TRUE(page.open());
    for (const char* input : kBadInputs) {
        page.send(input);
        EXPECT_TRUE(page.text_with("\"type\":\"refused\",\"text\":\"expected: /api/")) << input;
    }
    page.send("/api/fly?x=1");
    EXPECT_TRUE(page.text_with("no such input"));
    page.send("/api/set?token=76&value=30.5");
    EXPECT_TRUE(page.text_with("[76,30.5]"));
}

int connect_to(net::io_context& io, tcp::socket& socket, const char* address, int port) {
    beast::error_code failure;
    socket = tcp::socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address(address), port), failure);
    return failure ? -1 : 0;
}

// Bound to 127.0.0.1 alone: another address of the loopback net, as any other, is not served.
TEST(LiveServer, ListensOnTheLoopbackAddressOnly) {
    Served served;
    net::io_context io;
    tcp::socket socket(io);
    EXPECT_EQ(connect_to(io, socket, "127.0.0.1", served.port()), 0);
    EXPECT_EQ(connect_to(io, socket, "127.0.0.2", served.port()), -1);
}

// Another address than 127.0.0.1, as a tablet reaches: another of the loopback net here (the test
// in a network namespace of its own, tests/remote_test.py, reaches the bench over a veth pair).
constexpr const char* kElsewhere = "127.0.0.2";

bench::ServeOptions elsewhere(const std::string& listen, int port = 0) {
    return {panel_options(), port, "", listen};
}

// The key's part of the printed address.
std::string key_of(const bench::LiveServer& server) {
    const std::string address = server.address(true);
    return address.substr(address.find("?key=") + 5);
}

// The cookie a browser sends back, from a Set-Cookie field.
std::string cookie_from(const Answer& answer) {
    const auto field = answer.headers.find("Set-Cookie");
    return field == answer.headers.end() ? "" : field->second.substr(0, field->second.find(';'));
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// On another address the server answers only the holders of its key: the key opens the page once,
// sending the browser to the address without it with a cookie of this start, which lets in every
// request and the page's WebSocket. Without them, with another key (or the key in capitals), or
// with the cookie and key of the server's last start on the same port, everything is refused, and
// no refusal tells the key.
TEST(LiveServer, OnAnotherAddressOnlyTheKeysHoldersAreAnswered) {
    std::string old_cookie, old_key;
    int port = 0;
    {
        Served first(elsewhere(kElsewhere));
        port = first.port();
        old_key = key_of(first.server);
        old_cookie = cookie_from(request(port, http::verb::get, "/?key=" + old_key, {}, "", kElsewhere));
        ASSERT_FALSE(old_cookie.empty());
    }
    Served served(elsewhere(kElsewhere, port));
    ASSERT_EQ(served.port(), port);
    const std::string key = key_of(served.server);
    ASSERT_EQ(key.size(), 32u); // 128 bits
    ASSERT_NE(key, old_key);
    EXPECT_EQ(served.server.address(false), "http://127.0.0.2:" + std::to_string(port) + "/");

    const Answer welcome = request(port, http::verb::get, "/?window=Console&key=" + key, {}, "", kElsewhere);
    EXPECT_EQ(welcome.status, 303);
    EXPECT_EQ(welcome.headers.at("Location"), "/?window=Console");
    EXPECT_EQ(
        request(port, http::verb::get, "//example.com/?key=" + key, {}, "", kElsewhere).headers["Location"],
        "/")
        << "the key sends the browser to this server's page alone";
    const std::string set_cookie = welcome.headers.at("Set-Cookie");
    EXPECT_NE(set_cookie.find("; HttpOnly"), std::string::npos);
    EXPECT_NE(set_cookie.find("; SameSite=Strict"), std::string::npos);
    const std::string cookie = cookie_from(welcome);
    EXPECT_EQ(cookie.find(key), std::string::npos) << "the cookie is not the key";
    EXPECT_EQ(cookie.substr(0, cookie.find('=')), old_cookie.substr(0, old_cookie.find('=')));

    const std::string origin = "http://127.0.0.2:" + std::to_string(port);
    struct Case {
        const char* what;
        http::verb verb;
        std::string target;
        std::map<std::string, std::string> headers;
        int status;
    };
    const Case cases[] = {
        {"the page with the cookie", http::verb::get, "/", {{"Cookie", "other=1; " + cookie}}, 200},
        {"the state with the cookie", http::verb::get, "/api/state", {{"Cookie", cookie}}, 200},
        {"an input with the cookie",
         http::verb::post,
         "/api/set?token=76&value=30.5",
         {{"Cookie", cookie}, {"Origin", origin}},
         204},
        {"a key input with the cookie",
         http::verb::post,
         "/api/key?key=up&held=0",
         {{"Cookie", cookie}},
         204},
        {"the page without key or cookie", http::verb::get, "/", {}, 403},
        {"a sound without", http::verb::get, "/sound/Hxclick2.wav", {}, 403},
        {"the state without", http::verb::get, "/api/state", {}, 403},
        {"an input without", http::verb::post, "/api/set?token=76&value=1", {}, 403},
        {"an input with the key", http::verb::post, "/api/set?token=76&value=1&key=" + key, {}, 403},
        {"another key", http::verb::get, "/?key=" + std::string(32, '0'), {}, 403},
        {"the key in capitals", http::verb::get, "/?key=" + upper(key), {}, 403},
        {"the key cut short", http::verb::get, "/?key=" + key.substr(0, 31), {}, 403},
        {"the key of the last start", http::verb::get, "/?key=" + old_key, {}, 403},
        {"the cookie of the last start", http::verb::get, "/", {{"Cookie", old_cookie}}, 403},
        {"the key as the cookie",
         http::verb::get,
         "/",
         {{"Cookie", cookie.substr(0, cookie.find('=') + 1) + key}},
         403},
        {"the cookie in capitals", http::verb::get, "/api/state", {{"Cookie", upper(cookie)}}, 403},
        {"another key beside the cookie", http::verb::get, "/?key=1", {{"Cookie", cookie}}, 403},
        {"the loopback Host",
         http::verb::get,
         "/api/state",
         {{"Cookie", cookie}, {"Host", "127.0.0.1:" + std::to_string(port)}},
         403},
        {"a name for Host",
         http::verb::get,
         "/api/state",
         {{"Cookie", cookie}, {"Host", "bench.example:" + std::to_string(port)}},
         403},
        {"another page's Origin",
         http::verb::post,
         "/api/set?token=76&value=1",
         {{"Cookie", cookie}, {"Origin", "http://example.com"}},
         403},
    };
    for (const Case& c : cases) {
        const Answer answer = request(port, c.verb, c.target, c.headers, "", kElsewhere);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body.find(key), std::string::npos) << c.what;
        for (const auto& [name, value] : answer.headers)
            EXPECT_EQ(value.find(key), std::string::npos) << c.what << ": " << name;
    }
    EXPECT_FALSE(TestPage(port, origin, kElsewhere).open()) << "a page without the cookie";
    EXPECT_FALSE(TestPage(port, origin, kElsewhere, old_cookie).open()) << "with the last start's";
    TestPage page(port, origin, kElsewhere, cookie);
    ASSERT_TRUE(page.open());
    EXPECT_TRUE(page.frame_after(0));
    EXPECT_TRUE(page.text_with("[76,30.5]")) << "the input sent with the cookie is taken";
}

// On every address (0.0.0.0) the Host is any address of this machine, never a name; the key is needed
// on each, the loopback's included.
TEST(LiveServer, OnEveryAddressTheHostIsAnAddress) {
    Served served(elsewhere("0.0.0.0"));
    const int port = served.port();
    const std::string key = key_of(served.server);
    for (const char* address : {"127.0.0.1", kElsewhere}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(request(port, http::verb::get, "/api/state", {}, "", address).status, 403);
        const std::string cookie =
            cookie_from(request(port, http::verb::get, "/?key=" + key, {}, "", address));
        ASSERT_FALSE(cookie.empty());
        EXPECT_EQ(request(port, http::verb::get, "/api/state", {{"Cookie", cookie}}, "", address).status,
                  200);
        EXPECT_EQ(request(port, http::verb::get, "/api/state",
                          {{"Cookie", cookie}, {"Host", "bench.example:" + std::to_string(port)}}, "",
                          address)
                      .status,
                  403);
    }
}

// --listen's forms, good and bad.
TEST(LiveServer, ReadsListenAddresses) {
    struct Case {
        const char* text;
        const char* host; // nullptr: refused
        int port;         // -1: none given
    };
    const Case cases[] = {
        {"10.0.0.5", "10.0.0.5", -1},
        {"10.0.0.5:8020", "10.0.0.5", 8020},
        {"0.0.0.0:0", "0.0.0.0", 0},
        {"[fd00::5]:9000", "fd00::5", 9000},
        {"fd00::5", "fd00::5", -1},
        {"bench.local:65535", "bench.local", 65535},
        {"", nullptr, 0},
        {":8018", nullptr, 0},
        {"10.0.0.5:", nullptr, 0},
        {"10.0.0.5:65536", nullptr, 0},
        {"10.0.0.5:80x", nullptr, 0},
        {"10.0.0.5:-1", nullptr, 0},
        {"[fd00::5", nullptr, 0},
        {"[fd00::5]8018", nullptr, 0},
        {"[fd00::5]:", nullptr, 0},
        {"user@host", nullptr, 0},
        {"host/path", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto at = bench::read_listen(c.text);
        ASSERT_EQ(at.has_value(), c.host != nullptr) << c.text;
        if (!at)
            continue;
        EXPECT_EQ(at->host, c.host) << c.text;
        EXPECT_EQ(at->port.value_or(-1), c.port) << c.text;
    }
}

// Connections cut off mid-request and mid-answer, garbage on the wire and a client that stops
// half way through its request leave the server serving and the cockpit's state as it was; the
// one that stopped is closed once its time is up.
TEST(LiveServer, SurvivesClosedConnectionsAndGarbage) {
    Served served;
    const int port = served.port();
    ASSERT_EQ(post(port, "/api/set?token=76&value=29.5").status, 204);
    net::io_context io;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    const std::string half_requests[] = {"POST /api/set?token=76&val", "GET /api/state HTTP/1.1\r\nHost: 127",
                                         "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", "GARBAGE\r\n\r\n",
                                         "GET /api/live HTTP/1.1\r\n" + host +
                                             "Upgrade: websocket\r\nConnection: Upgrade\r\n\r\n"};
    for (const std::string& half : half_requests) {
        tcp::socket s(io);
        ASSERT_EQ(connect_to(io, s, "127.0.0.1", port), 0);
        beast::error_code ignored;
        net::write(s, net::buffer(half), ignored);
    }
    // A page gone before the first frame is written to it.
    TestPage(port).close();
    tcp::socket slow(io);
    ASSERT_EQ(connect_to(io, slow, "127.0.0.1", port), 0);
    beast::error_code failure;
    net::write(slow, net::buffer(std::string("GET /api/state HTTP/1.1\r\n")), failure);
    EXPECT_NE(served.state_with("[76,29.5]").find("[76,29.5]"), std::string::npos);
    EXPECT_EQ(get(port, "/api/info").status, 200);
    char byte;
    slow.read_some(net::buffer(&byte, 1), failure); // returns as the server closes it
    EXPECT_TRUE(failure == net::error::eof || failure == net::error::connection_reset) << failure.message();
}

// Each page is sent the panel's info as it opens, then the whole panel, then only the tiles that
// changed, as soon as they do; each page's inputs reach the cockpit, and both pages, drawing what
// they are sent, show the same panel.
TEST(LiveServer, PushesEachUpdateToEveryPage) {
    Served served;
    TestPage pages[2] = {TestPage(served.port()), TestPage(served.port())};
    for (TestPage& page : pages) {
        ASSERT_TRUE(page.open());
        const auto info = page.next();
        ASSERT_TRUE(info && !info->binary);
        EXPECT_EQ(info->data.rfind("{\"type\":\"info\",\"width\":1790,\"height\":1100,", 0), 0u)
            << info->data;
        ASSERT_TRUE(page.frame_after(0));
        EXPECT_TRUE(page.canvas.well_formed);
        EXPECT_EQ(page.canvas.scenes, 1); // the first message holds the scene
        EXPECT_EQ(page.canvas.pixels.width(), 1790);
    }
    pages[0].send("/api/set?token=612&value=30");
    pages[1].send("/api/set?token=109&value=8800");
    for (TestPage& page : pages) {
        EXPECT_TRUE(page.text_with("[612,30]"));
        EXPECT_TRUE(page.text_with("[109,8800]"));
        const uint32_t seen = page.canvas.frame;
        ASSERT_TRUE(page.frame_after(seen));
        EXPECT_TRUE(page.canvas.well_formed);
        EXPECT_EQ(page.canvas.scenes, 0); // then deltas alone
        EXPECT_GE(page.canvas.deltas, 1);
    }
    ASSERT_EQ(post(served.port(), "/api/clock?do=pause").status, 204);
    const std::string paused = served.state_with("\"paused\":true");
    const uint32_t last = std::stoul(paused.substr(paused.find("\"frame\":") + 8));
    for (TestPage& page : pages) {
        if (page.canvas.frame < last) {
            ASSERT_TRUE(page.until([&](const TestPage::Message&) { return page.canvas.frame >= last; }));
        }
    }
    EXPECT_EQ(pages[0].canvas.frame, pages[1].canvas.frame);
    EXPECT_TRUE(same_pixels(pages[0].canvas.pixels, pages[1].canvas.pixels));
}

// A page that stops reading holds up neither the server nor the other pages, and nothing piles up
// for it: when it reads again it is sent the deltas since its last update, and shows what the
// page that kept up shows.
TEST(LiveServer, APageThatReadsSlowlyIsSentTheLatestFrame) {
    Served served;
    const int port = served.port();
    ASSERT_EQ(post(port, "/api/clock?do=pause").status, 204);
    TestPage slow(port), keeping(port);
    ASSERT_TRUE(slow.frame_after(0));
    ASSERT_TRUE(keeping.frame_after(0));
    // Night and day in turn, then the altimeter's setting: the slow page is sent every delta after
    // its last update, not only the last change's.
    constexpr int kTurns = 25;
    for (int turn = 1; turn <= kTurns + 1; ++turn) {
        const std::string input = turn <= kTurns ? std::string("/api/view?night=") + (turn % 2 ? "1" : "0")
                                                 : "/api/set?token=76&value=30.5";
        ASSERT_EQ(post(port, input).status, 204);
        const uint32_t seen = keeping.canvas.frame;
        ASSERT_TRUE(keeping.frame_after(seen)) << "turn " << turn;
    }
    const std::string last_state = served.state_with("[76,30.5]");
    const uint32_t last = std::stoul(last_state.substr(last_state.find("\"frame\":") + 8));
    while (keeping.canvas.frame < last)
        ASSERT_TRUE(keeping.frame_after(keeping.canvas.frame));
    ASSERT_TRUE(slow.until([&](const TestPage::Message&) { return slow.canvas.frame >= last; }));
    EXPECT_TRUE(slow.canvas.well_formed);
    EXPECT_EQ(slow.canvas.frame, keeping.canvas.frame);
    EXPECT_TRUE(same_pixels(slow.canvas.pixels, keeping.canvas.pixels));
}

// A mouse area within a list of them as the server sends it.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};
std::optional<Box> child_area(const std::string& areas, const std::string& gauge) {
    const std::string start = "{\"gauge\":\"" + gauge + "\",";
    for (size_t at = areas.find(start); at != std::string::npos; at = areas.find(start, at + 1)) {
        const std::string area = areas.substr(at, areas.find('}', at) - at);
        auto field = [&](const char* name) {
            const std::string key = std::string("\"") + name + "\":";
            return std::strtod(area.c_str() + area.find(key) + key.size(), nullptr);
        };
        if (area.find("\"child\":true") != std::string::npos)
            return Box{field("x"), field("y"), field("w"), field("h")};
    }
    return std::nullopt;
}

double variable(const std::string& state, uint32_t token) {
    const std::string key = "[" + std::to_string(token) + ",";
    const size_t at = state.find(key);
    return at == std::string::npos ? NAN : std::strtod(state.c_str() + at + key.size(), nullptr);
}

// A page that goes with the mouse held down lets go of it: its drag ends, and moves that come
// after it drag nothing.
TEST(LiveServer, APageThatGoesLetsGoOfTheMouse) {
    Served served;
    const int port = served.port();
    const auto lever = child_area(get(port, "/api/areas").body, "Throttle");
    ASSERT_TRUE(lever);
    const int x = int(lever->x + lever->w / 2), bottom = int(lever->y + lever->h - 2),
              top = int(lever->y + 2);
    auto move_to = [&](int y) {
        return post(port, "/api/mouse?action=move&x=" + std::to_string(x) + "&y=" + std::to_string(y)).status;
    };
    auto throttle = [&] { return variable(get(port, "/api/state").body, 558); };
    auto settles = [&](auto holds) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!holds(throttle()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPoll);
        return holds(throttle());
    };
    TestPage page(port);
    ASSERT_TRUE(page.frame_after(0));
    // The page's own inputs come in the order it sends them.
    page.send("/api/mouse?action=down&x=" + std::to_string(x) + "&y=" + std::to_string(bottom));
    page.send("/api/mouse?action=move&x=" + std::to_string(x) + "&y=" + std::to_string(top));
    EXPECT_TRUE(settles([](double v) { return v > 0.9; }));
    page.send("/api/mouse?action=move&x=" + std::to_string(x) + "&y=" + std::to_string(bottom));
    EXPECT_TRUE(settles([](double v) { return v < 0.1; }));
    page.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(move_to(top), 204);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(throttle(), 0.1);
}

// What a socket's peer did: closed it, or not yet.
bool closed_by_server(tcp::socket& socket) {
    beast::error_code failure;
    socket.non_blocking(true, failure);
    char byte;
    socket.read_some(net::buffer(&byte, 1), failure);
    return failure && failure != net::error::would_block && failure != net::error::try_again;
}

// Bytes sent as they are on a connection of their own, and the answer read, within the patience.
Answer raw_request(int port, const std::string& bytes) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(kPatience);
    Answer answer;
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    stream.async_connect(
        tcp::endpoint(net::ip::make_address(bench::kLoopback), port), [&](beast::error_code failure) {
            if (failure)
                return;
            net::async_write(stream, net::buffer(bytes), [&](beast::error_code, size_t) {
                http::async_read(stream, buffer, res, [&](beast::error_code failure, size_t) {
                    if (failure)
                        return;
                    answer = answer_of(res);
                });
            });
        });
    io.run();
    return answer;
}

// Whatever a request carries or asks for, what it makes the server read and write is bounded:
// no body is read however it is sent, the header is bounded in bytes and in fields, and an answer
// is never cut into ranges.
TEST(LiveServer, BoundsWhatARequestMakesItReadAndWrite) {
    Served served;
    const int port = served.port();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    std::string chunked_64k =
        "POST /api/set?token=76&value=29.9 HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 64; ++i)
        chunked_64k += "400\r\n" + std::string(1024, 'x') + "\r\n";
    chunked_64k += "0\r\n\r\n";
    std::string fields = "GET /api/info HTTP/1.1\r\n" + host;
    for (int i = 0; i < 100; ++i)
        fields += "X-F" + std::to_string(i) + ": 1\r\n";
    fields += "\r\n";
    const struct {
        const char* what;
        std::string bytes;
        int status;
    } cases[] = {
        {"a chunked body", chunked_64k, 413},
        {"a chunked body that never ends",
         "POST /api/set?token=76&value=29.9 HTTP/1.1\r\n" + host +
             "Transfer-Encoding: chunked\r\n\r\nfffffff\r\n" + std::string(4096, 'x'),
         413},
        {"a short body",
         "POST /api/set?token=76&value=29.9 HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\nxx", 413},
        {"a body it says is huge",
         "POST /api/set?token=76&value=29.9 HTTP/1.1\r\n" + host + "Content-Length: 900000000\r\n\r\n", 413},
        {"a hundred header fields", fields, 431},
        {"a header too long",
         "GET /api/info HTTP/1.1\r\n" + host + "X-Long: " + std::string(20000, 'x') + "\r\n\r\n", 431},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raw_request(port, c.bytes).status, c.status) << c.what;
    std::string ranges = "bytes=0-0";
    for (int i = 1; i < 100; ++i)
        ranges += ",0-" + std::to_string(i);
    const Answer whole = get(port, "/");
    for (const std::string& range : {ranges, std::string("bytes=0-9")}) {
        const Answer ranged = get(port, "/", {{"Range", range}});
        EXPECT_EQ(ranged.status, 200);
        EXPECT_EQ(ranged.body, whole.body);
        EXPECT_EQ(ranged.headers.count("Content-Range"), 0u);
        EXPECT_EQ(ranged.headers.at("Accept-Ranges"), "none");
    }
    EXPECT_NE(served.state_with("\"tick\"").find("[76,29.92]"), std::string::npos) << "no body was taken";
}

// Connections held open and silent, so many from each of the addresses, then a request: how many
// the server still keeps open, and whether the first of them (the one that waited longest) was
// closed to make room. Empty when the machine gives none of those addresses to connect from.
struct Kept {
    size_t open;
    bool first_closed;
};
std::optional<Kept> keep_open(int port, const std::vector<const char*>& from, int each) {
    net::io_context io;
    std::vector<tcp::socket> idle;
    for (const char* address : from)
        for (int i = 0; i < each; ++i) {
            idle.emplace_back(io);
            beast::error_code failure;
            idle.back().open(tcp::v4(), failure);
            if (!failure)
                idle.back().bind(tcp::endpoint(net::ip::make_address(address), 0), failure);
            if (failure)
                return std::nullopt;
            idle.back().connect(tcp::endpoint(net::ip::make_address(bench::kLoopback), port), failure);
            EXPECT_FALSE(failure) << failure.message();
        }
    EXPECT_EQ(get(port, "/api/info").status, 200) << "the newest request is answered";
    Kept kept{0, closed_by_server(idle.front())};
    for (tcp::socket& s : idle)
        kept.open += !closed_by_server(s);
    return kept;
}

// Clients holding many connections open and silent take no one's place: the server keeps at most
// so many from one client and so many in all, closing the one that waited longest as another
// comes, and answers the newest request.
TEST(LiveServer, ManyConnectionsMakeRoomForTheNext) {
    const struct {
        const char* what;
        std::vector<const char*> from;
        int each;
        size_t most, least;
    } cases[] = {
        {"one client", {"127.0.0.1"}, 100, 48, 1},
        {"three clients", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}, 30, 64, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Served served;
        const auto kept = keep_open(served.port(), c.from, c.each);
        if (!kept)
            continue; // no other loopback address to connect from
        EXPECT_LE(kept->open, c.most);
        EXPECT_GE(kept->open, c.least);
        EXPECT_TRUE(kept->first_closed) << "the one that waited longest made room";
    }
}

// No more pages are served at once than so many: the next is refused until one goes.
TEST(LiveServer, ServesSixteenPagesAtOnce) {
    Served served;
    std::vector<std::unique_ptr<TestPage>> pages;
    for (int i = 0; i < 16; ++i) {
        pages.push_back(std::make_unique<TestPage>(served.port()));
        ASSERT_TRUE(pages.back()->frame_after(0)) << i;
    }
    EXPECT_FALSE(TestPage(served.port()).open());
    pages.front()->close();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool opened = false;
    while (!(opened = TestPage(served.port()).open()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPoll);
    EXPECT_TRUE(opened);
}

// Clients sending their requests a byte at a time hold up no one: requests and a page are served
// as they go, and each slow one is closed once its time to send a request is up.
TEST(LiveServer, ClientsSendingAByteAtATimeHoldUpNoOne) {
    Served served;
    const int port = served.port();
    net::io_context io;
    std::vector<tcp::socket> slow;
    for (int i = 0; i < 70; ++i) {
        slow.emplace_back(io);
        ASSERT_EQ(connect_to(io, slow.back(), "127.0.0.1", port), 0);
    }
    std::atomic<bool> dribbling{true};
    std::thread dribble([&] {
        const std::string request = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        for (size_t at = 0; dribbling; ++at) {
            for (tcp::socket& s : slow) {
                beast::error_code ignored;
                net::write(s, net::buffer(at < request.size() ? &request[at] : "x", 1), ignored);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    TestPage page(port);
    ASSERT_TRUE(page.frame_after(0));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(get(port, "/api/info").status, 200) << i;
    const uint32_t seen = page.canvas.frame;
    EXPECT_TRUE(page.frame_after(seen + 5));
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    size_t closed = 0;
    while ((closed = size_t(std::count_if(slow.begin(), slow.end(), closed_by_server))) < slow.size() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPoll);
    dribbling = false;
    dribble.join();
    EXPECT_EQ(closed, slow.size());
}

// Pages that never read what they are sent hold up no other page and no request; each is closed
// once one message has waited too long for it, though it keeps sending.
TEST(LiveServer, PagesThatNeverReadHoldUpNoOne) {
    Served served;
    const int port = served.port();
    std::vector<std::unique_ptr<TestPage>> stuck;
    constexpr int kLittle = 4096; // far less than the scene, the first thing a page is sent
    for (int i = 0; i < 12; ++i) {
        stuck.push_back(std::make_unique<TestPage>(port, "", bench::kLoopback, "", kLittle));
        ASSERT_TRUE(stuck.back()->open());
    }
    TestPage keeping(port);
    ASSERT_TRUE(keeping.frame_after(0));
    // Night and day in turn, for longer than a message may wait to be read.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (int turn = 1; std::chrono::steady_clock::now() < until; ++turn) {
        ASSERT_EQ(post(port, std::string("/api/view?night=") + (turn % 2 ? "1" : "0")).status, 204);
        ASSERT_TRUE(keeping.frame_after(keeping.canvas.frame)) << "turn " << turn;
        for (auto& page : stuck)
            page->send("/api/holding");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // What the server had sent before it closed them can still be read, then the end.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (auto& page : stuck) {
        while (page->next() && std::chrono::steady_clock::now() < deadline) {
        }
        EXPECT_TRUE(page->ended());
    }
}

// Inputs come at most so fast from one sender: past that a plain request is answered 429 and a
// page is told; letting go of a key or the mouse is taken all the same.
TEST(LiveServer, InputsPastTheirRateAreRefused) {
    Served served;
    const int port = served.port();
    int taken = 0, refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
        const Answer a = post(port, "/api/view?outlines=0");
        taken += a.status == 204;
        if (a.status == 429) {
            ++refused;
            EXPECT_EQ(a.headers.at("Retry-After"), "1");
        }
    }
    const double elapsed_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(refused, 0);
    EXPECT_LE(taken, 120 + 120 * elapsed_s + 2);
    EXPECT_EQ(taken + refused, 600);
    EXPECT_EQ(post(port, "/api/key?key=up&held=0").status, 204);
    EXPECT_EQ(post(port, "/api/mouse?action=up&x=0&y=0").status, 204);

    TestPage page(port);
    ASSERT_TRUE(page.open());
    for (int i = 0; i < 300; ++i)
        page.send("/api/view?outlines=0");
    EXPECT_TRUE(page.text_with("too many inputs: at most 120 a second"));
}

// Only the variables the panel has may be set: unknown tokens, however many, are refused and
// leave the state that every page is sent as it was.
TEST(LiveServer, SetsOnlyTheVariablesThePanelHas) {
    Served served;
    const int port = served.port();
    EXPECT_EQ(post(port, "/api/set?token=76&value=30.1").status, 204);
    const std::string before = served.state_with("[76,30.1]");
    const Answer unknown = post(port, "/api/set?token=424242&value=1");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_NE(unknown.body.find("no variable 424242 on this panel"), std::string::npos);
    TestPage page(port);
    ASSERT_TRUE(page.open());
    for (int i = 0; i < 100; ++i)
        page.send("/api/set?token=" + std::to_string(500000 + i) + "&value=1");
    EXPECT_TRUE(page.text_with("no variable 5000"));
    EXPECT_EQ(post(port, "/api/set?token=76&value=30.2").status, 204);
    const std::string after = served.state_with("[76,30.2]");
    auto tokens = [](const std::string& state) {
        std::vector<long> found;
        for (size_t at = state.find("[", state.find("\"variables\"")); at != std::string::npos;
             at = state.find("[", at + 1))
            found.push_back(std::strtol(state.c_str() + at + 1, nullptr, 10));
        return found;
    };
    EXPECT_EQ(tokens(after), tokens(before));
}

// What a page holds down is let go when the page stops saying it holds it, and a press made by a
// plain request without a release is let go a moment later: a knob stops turning, the stick
// stops moving. A page that says it holds its key keeps it held.
TEST(LiveServer, HeldInputsNotSpokenOfAreLetGo) {
    Served served;
    const int port = served.port();
    auto value = [&](uint32_t token) { return variable(get(port, "/api/state").body, token); };
    auto settled = [&](uint32_t token) {
        // Unchanged over a second and a half, once the lapse is over.
        double last = value(token);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            const double now = value(token);
            if (now == last)
                return true;
            last = now;
        }
        return false;
    };
    const auto areas = get(port, "/api/areas").body;
    const size_t knob = areas.find("\"label\":\"0x1015b\"");
    ASSERT_NE(knob, std::string::npos);
    const size_t open = areas.rfind("{", knob);
    auto field = [&](const char* name) {
        const std::string key = std::string("\"") + name + "\":";
        return std::strtod(areas.c_str() + areas.find(key, open) + key.size(), nullptr);
    };
    const int x = int(field("x") + 1), y = int(field("y") + 1);
    const double setting = value(76);
    ASSERT_EQ(post(port, "/api/mouse?action=down&x=" + std::to_string(x) + "&y=" + std::to_string(y)).status,
              204);
    ASSERT_TRUE(settled(76));
    const double turned = value(76);
    EXPECT_GT(turned, setting + 0.015) << "the knob turned while held";
    EXPECT_LT(turned, setting + 0.2) << "and stopped";

    TestPage page(port);
    ASSERT_TRUE(page.frame_after(0));
    page.send("/api/key?key=down&held=1"); // the nose comes up on the ground
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        page.send("/api/holding");
    }
    const double pitch = value(77);
    EXPECT_LT(pitch, -10) << "held for four seconds, the nose rose";
    ASSERT_TRUE(settled(77));
    EXPECT_LT(value(77), pitch) << "it rose on until the page fell silent";
    EXPECT_GT(value(77), -29) << "then it stopped short of the stop";
}

long number_in(const std::string& state, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::strtol(state.c_str() + at + key.size(), nullptr, 10);
}

// With no page open the clock runs on but nothing is drawn; a page that opens is drawn for at once.
TEST(LiveServer, DrawsNothingWithNoPageOpen) {
    Served served;
    const int port = served.port();
    const std::string before = get(port, "/api/state").body;
    const long ticks = number_in(before, "tick");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string now = before;
    while (number_in(now, "tick") < ticks + 18 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPoll);
        now = get(port, "/api/state").body;
    }
    EXPECT_GE(number_in(now, "tick"), ticks + 18);
    EXPECT_EQ(number_in(now, "frame"), number_in(before, "frame"));
    TestPage page(port);
    ASSERT_TRUE(page.frame_after(uint32_t(number_in(now, "frame"))));
    EXPECT_TRUE(page.frame_after(page.canvas.frame + 5));
}

long tick_of(const std::string& state) {
    const std::string key = "\"tick\":";
    const size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::strtol(state.c_str() + at + key.size(), nullptr, 10);
}

// Paused, the clock stands; a step is one update.
TEST(LiveServer, PausesAndStepsTheClock) {
    Served served;
    const int port = served.port();
    ASSERT_EQ(post(port, "/api/clock?do=pause").status, 204);
    const long paused_at = tick_of(served.state_with("\"paused\":true"));
    ASSERT_GE(paused_at, 0);
    ASSERT_EQ(post(port, "/api/clock?do=step").status, 204);
    EXPECT_EQ(tick_of(served.state_with("\"tick\":" + std::to_string(paused_at + 1) + ",")), paused_at + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tick_of(served.state_with("\"paused\":true")), paused_at + 1);
    ASSERT_EQ(post(port, "/api/clock?do=run").status, 204);
    EXPECT_GT(tick_of(served.state_with("\"paused\":false")), paused_at);
}

// The record button writes into a file of the bench's naming, in the recordings folder, never
// over one that is there; a second start while it records says so; a stop ends the file cleanly,
// and a folder that cannot be written is named.
TEST(LiveServer, TheRecordButtonWritesAFileTheBenchNames) {
    const fs::path folder = testing::TempDir() + "recordings_" + std::to_string(getpid());
    fs::remove_all(folder);
    Served served({panel_options(), 0, folder.string()});
    const int port = served.port();
    // A path as the state's JSON writes it: the Windows bench joins with backslashes.
    auto in_json = [](std::string text) {
        for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2))
            text.insert(at, 1, '\\');
        return text;
    };
    std::vector<fs::path> made;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(post(port, "/api/record?do=start").status, 204);
        const std::string state = served.state_with("\"recording\":\"" + in_json(folder.string()));
        const size_t at = state.find("\"recording\":\"") + 13;
        std::string named = state.substr(at, state.find('"', at) - at);
        for (size_t slash = named.find("\\\\"); slash != std::string::npos;
             slash = named.find("\\\\", slash + 1))
            named.erase(slash, 1);
        const fs::path path = named;
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_EQ(path.extension(), ".flight");
        EXPECT_EQ(path.filename().string().rfind("panel-", 0), 0u) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
        ASSERT_EQ(post(port, "/api/record?do=start").status, 204);
        EXPECT_NE(
            served.state_with("already recording into " + in_json(path.string())).find("already recording"),
            std::string::npos);
        ASSERT_EQ(post(port, "/api/record?do=stop").status, 204);
        EXPECT_NE(served.state_with("\"recording\":\"\"").find("recorded " + in_json(path.string())),
                  std::string::npos);
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("\n# The recording ends here: the record button stopped it after "),
                  std::string::npos);
        EXPECT_EQ(test::fault_of([&] { bench::read_flight(path.string()); }), "(accepted)");
        made.push_back(path);
    }
    EXPECT_NE(made[0], made[1]) << "a second recording is a new file";
    // A file where the folder should be.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    ASSERT_EQ(post(port, "/api/record?do=start").status, 204);
    EXPECT_NE(
        served.state_with("not recording: " + in_json(folder.string())).find("cannot write the recording"),
        std::string::npos);
    fs::remove(folder);
}

// A recording served again shows the panel as the pilot had it: by night, outlined, and at the
// clock's speed, from the ticks the recording gives.
TEST(LiveServer, AReplayedRecordingShowsItsView) {
    const std::string path = testing::TempDir() + "replayed_view_" + std::to_string(getpid()) + ".flight";
    std::ofstream(path)
        << "at 0.5 view night on\nat 0.5 clock speed 2\nat 1 view outlines on\nat 300 update\n";
    Served served({{kPanelLayout, GAUGE_MODULE_DIR, path}, 0});
    EXPECT_NE(served.state_with("\"outlines\":true").find("\"speed\":2,\"night\":true,\"outlines\":true"),
              std::string::npos);
    fs::remove(path);
}

#if !defined(_WIN32)
// A module whose fault ends the serving process: the fresh process that serves the panel on
// without it listens on the same port, given as any free one, and a page connects to it again.
TEST(LiveServer, AfterAFaultThePanelIsServedOnTheSamePort) {
    const fs::path modules = fs::path(testing::TempDir()) / ("faulting_modules_" + std::to_string(getpid()));
    fs::remove_all(modules);
    fs::copy(GAUGE_MODULE_DIR, modules, fs::copy_options::recursive);
    fs::copy_file(std::string(GAUGE_CORPUS_DIR) + "/Zarek_AOA_callback_faults" + GAUGE_MODULE_SUFFIX,
                  modules / (std::string("Zarek_AOA") + GAUGE_MODULE_SUFFIX),
                  fs::copy_options::overwrite_existing);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        execl(GAUGE_BENCH, GAUGE_BENCH, "serve", kPanelLayout.c_str(), "--modules", modules.c_str(), "--port",
              "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The port of each "is live" line, as the serving processes print them.
    std::vector<int> ports;
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (ports.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char bytes[512];
        const ssize_t n = read(out[0], bytes, sizeof bytes);
        if (n <= 0)
            break;
        said.append(bytes, size_t(n));
        ports.clear();
        const std::string at = " at http://127.0.0.1:";
        for (size_t live = said.find(" is live"); live != std::string::npos;
             live = said.find(" is live", live + 1))
            if (const size_t where = said.find(at, live); where != std::string::npos)
                ports.push_back(std::atoi(said.c_str() + where + at.size()));
    }
    ASSERT_EQ(ports.size(), 2u) << said;
    EXPECT_EQ(ports[0], ports[1]) << said;
    EXPECT_NE(said.find("Zarek_AOA"), std::string::npos) << said;
    TestPage page(ports[1]);
    EXPECT_TRUE(page.frame_after(0)) << "a page connects to the fresh process";
    page.close();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    fs::remove_all(modules);
}
#endif

} // namespace
