// The live bench: the cockpit's clicks, flight and reloads, and its server's answers to good and bad
// requests.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/serve/cockpit.h"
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

std::string event_text(uint32_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "key event 0x%x", id);
    return text;
}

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
};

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
    EXPECT_TRUE(notes_say(cockpit, "not reloaded: " + (modules.dir / "Zarek_AOA").string()));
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

// How long a test waits for what the server should soon show: long, for a loaded machine and
// the sanitizer build; a test that passes never waits for all of it.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

// The server, on a free loopback port, serving in a thread of its own.
struct Served {
    bench::LiveServer server{{panel_options(), 0}};
    std::thread serving{[this] { server.run(); }};
    Served() {
        httplib::Client probe(bench::kLoopback, server.port());
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!probe.Get("/api/info") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPoll);
    }
    ~Served() {
        server.stop();
        serving.join();
    }
    httplib::Client client() const {
        httplib::Client c(bench::kLoopback, server.port());
        c.set_read_timeout(kPatience);
        return c;
    }
    // The state once it holds `part`, or the last one seen when it does not in time.
    std::string state_with(const std::string& part) const {
        httplib::Client c = client();
        std::string state;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            auto answer = c.Get("/api/state");
            state = answer ? answer->body : "";
            if (state.find(part) != std::string::npos)
                return state;
            std::this_thread::sleep_for(kPoll);
        }
        return state;
    }
};

int status_of(const httplib::Result& result) { return result ? result->status : -1; }

// Bad requests get a 4xx answer and change nothing; the server answers good ones after them.
TEST(LiveServer, RefusesMalformedRequests) {
    Served served;
    httplib::Client c = served.client();
    const char* bad_posts[] = {
        "/api/mouse?action=down&x=1e3&y=2",
        "/api/mouse?action=down&x=99999999999&y=2",
        "/api/mouse?action=fly&x=1&y=2",
        "/api/mouse?action=down&x=1",
        "/api/mouse?action=down&x=1&y=2&z=3",
        "/api/mouse?action=down&x=1&x=2&y=2",
        "/api/mouse?action=down&x=%201&y=2",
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
    };
    for (const char* path : bad_posts)
        EXPECT_EQ(status_of(c.Post(path)), 400) << path;
    EXPECT_EQ(status_of(c.Get("/api/frame?since=abc")), 400);
    EXPECT_EQ(status_of(c.Get("/api/state?log=-1")), 400);
    EXPECT_EQ(status_of(c.Post("/api/set?token=76&value=1", std::string(64 * 1024, 'x'), "text/plain")), 413);
    EXPECT_EQ(status_of(c.Get("/nothing")), 404);
    EXPECT_EQ(status_of(c.Get("/sound/..%2f..%2fetc%2fpasswd")), 404);
    EXPECT_EQ(status_of(c.Get("/sound/nothing.wav")), 404);
    EXPECT_EQ(status_of(c.Get("/page.js/../../layouts/panel.layout")), 404);

    // Another page may not reach it through the browser: a foreign Host or Origin is refused.
    EXPECT_EQ(status_of(c.Get("/", {{"Host", "example.com"}})), 403);
    EXPECT_EQ(status_of(c.Post("/api/set?token=76&value=1", {{"Origin", "http://example.com"}}, "", "")),
              403);

    EXPECT_EQ(status_of(c.Post("/api/set?token=76&value=30.25")), 204);
    EXPECT_NE(served.state_with("[76,30.25]").find("[76,30.25]"), std::string::npos);
    const auto page = c.Get("/");
    ASSERT_EQ(status_of(page), 200);
    EXPECT_NE(page->body.find("<canvas id=\"panel\""), std::string::npos);
}

int connect_to(const char* address, int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &to.sin_addr);
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Bound to 127.0.0.1 alone: another address of the loopback net, as any other, is not served.
TEST(LiveServer, ListensOnTheLoopbackAddressOnly) {
    Served served;
    const int ours = connect_to("127.0.0.1", served.server.port());
    EXPECT_GE(ours, 0);
    close(ours);
    EXPECT_EQ(connect_to("127.0.0.2", served.server.port()), -1);
}

// Connections cut off mid-request and mid-answer, and garbage on the wire, leave the server
// serving and the cockpit's state as it was.
TEST(LiveServer, SurvivesClosedConnectionsAndGarbage) {
    Served served;
    httplib::Client c = served.client();
    ASSERT_EQ(status_of(c.Post("/api/set?token=76&value=29.5")), 204);
    const std::string half_requests[] = {"POST /api/set?token=76&val",
                                         "GET /api/frame?since=0 HTTP/1.1\r\nHost: 127",
                                         "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", "GARBAGE\r\n\r\n"};
    for (const std::string& request : half_requests) {
        const int s = connect_to("127.0.0.1", served.server.port());
        ASSERT_GE(s, 0);
        ASSERT_EQ(send(s, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        close(s);
    }
    // A long poll whose browser goes away before the answer.
    const int s = connect_to("127.0.0.1", served.server.port());
    const std::string poll = "GET /api/frame?since=4000000000 HTTP/1.1\r\nHost: 127.0.0.1:" +
                             std::to_string(served.server.port()) + "\r\n\r\n";
    send(s, poll.data(), poll.size(), MSG_NOSIGNAL);
    close(s);
    EXPECT_NE(served.state_with("[76,29.5]").find("[76,29.5]"), std::string::npos);
    EXPECT_EQ(status_of(c.Get("/api/info")), 200);
}

struct Frame {
    uint32_t number = 0;
    int width = 0, height = 0;
    uint32_t tiles = 0;
    long covered_px = 0;
};

Frame decode(const std::string& bytes) {
    auto u16 = [&](size_t at) { return int(uint8_t(bytes[at])) | int(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    Frame f{u32(0), u16(4), u16(6), u32(8), 0};
    size_t at = 12;
    for (uint32_t i = 0; i < f.tiles; ++i) {
        const int w = u16(at + 4), h = u16(at + 6);
        f.covered_px += long(w) * h;
        at += 8 + size_t(w) * h * 4;
    }
    EXPECT_EQ(at, bytes.size());
    return f;
}

// Two browsers at once follow the same cockpit: the first frame covers the whole panel, the
// next only what changed; each one's inputs reach the cockpit.
TEST(LiveServer, ServesTwoBrowsersAtOnce) {
    Served served;
    std::vector<Frame> first(2), next(2);
    std::vector<std::thread> browsers;
    for (int b = 0; b < 2; ++b)
        browsers.emplace_back([&, b] {
            httplib::Client c = served.client();
            const auto whole = c.Get("/api/frame?since=0");
            ASSERT_EQ(status_of(whole), 200);
            first[b] = decode(whole->body);
            ASSERT_EQ(
                status_of(c.Post(b == 0 ? "/api/set?token=612&value=30" : "/api/set?token=109&value=8800")),
                204);
            // A long poll answers with no new frame when none comes in its time.
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            do {
                const auto changed = c.Get("/api/frame?since=" + std::to_string(first[b].number));
                ASSERT_EQ(status_of(changed), 200);
                next[b] = decode(changed->body);
            } while (next[b].number == first[b].number && std::chrono::steady_clock::now() < deadline);
        });
    for (auto& b : browsers)
        b.join();
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(first[b].covered_px, long(first[b].width) * first[b].height);
        EXPECT_GT(next[b].number, first[b].number);
        EXPECT_LT(next[b].covered_px, first[b].covered_px);
    }
    EXPECT_NE(served.state_with("[612,30]").find("[612,30]"), std::string::npos);
    EXPECT_NE(served.state_with("[109,8800]").find("[109,8800]"), std::string::npos);
}

long tick_of(const std::string& state) {
    const std::string key = "\"tick\":";
    const size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::strtol(state.c_str() + at + key.size(), nullptr, 10);
}

// Paused, the clock stands; a step is one update.
TEST(LiveServer, PausesAndStepsTheClock) {
    Served served;
    httplib::Client c = served.client();
    ASSERT_EQ(status_of(c.Post("/api/clock?do=pause")), 204);
    const long paused_at = tick_of(served.state_with("\"paused\":true"));
    ASSERT_GE(paused_at, 0);
    ASSERT_EQ(status_of(c.Post("/api/clock?do=step")), 204);
    EXPECT_EQ(tick_of(served.state_with("\"tick\":" + std::to_string(paused_at + 1) + ",")), paused_at + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tick_of(served.state_with("\"paused\":true")), paused_at + 1);
    ASSERT_EQ(status_of(c.Post("/api/clock?do=run")), 204);
    EXPECT_GT(tick_of(served.state_with("\"paused\":false")), paused_at);
}

} // namespace
