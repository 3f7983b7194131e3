// The scene and its deltas: what a panel shows, carried away from its host byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/scene.h"
#include "support.h"

namespace {

using bench::Image;

// The whole panel flying a flight, and what a page far from it holds: the scene and the state
// the deltas brought.
struct Flown {
    bench::Host host;
    bench::Panel panel;
    bench::Flight flight;
    bench::FlightPlayer player;
    bench::Scene scene;
    bench::SceneState sent;
    bench::Scene far_scene;
    bench::SceneState far_state;

    explicit Flown(const std::string& flight_text = bench::demo_flight_text(),
                   const std::string& layout = "panel.layout")
        : panel(bench::open_panel(host, bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/" + layout),
                                  GAUGE_MODULE_DIR)),
          flight(bench::parse_flight(flight_text, "flight")), player(flight, host),
          scene(bench::scene_of(panel)) {}

    // The scene as it goes to a page now.
    void send_scene(bool night = false) {
        sent = bench::state_of(panel, scene, {night});
        const std::string bytes = bench::encode_scene(scene, sent);
        ASSERT_EQ(bench::decode_scene(as_bytes(bytes), far_scene, far_state), "");
    }
    // Flies on to the tick, and sends the delta of that update; returns it.
    std::string update(long tick, bool night = false) {
        player.play_to(tick);
        const bench::SceneState now = bench::state_of(panel, scene, {night});
        std::string delta = bench::encode_delta(scene, sent, now);
        sent = now;
        const std::string why = bench::apply_delta(as_bytes(delta), far_scene, far_state);
        EXPECT_EQ(why, "") << "at tick " << tick;
        return delta;
    }
    static std::span<const uint8_t> as_bytes(const std::string& s) {
        return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
    }
};

bool same_picture(const bench::Picture& a, const bench::Picture& b) {
    if (a.width != b.width || a.height != b.height || a.indices != b.indices)
        return false;
    for (uint8_t i : a.indices)
        if (a.palette[i] != b.palette[i])
            return false;
    return true;
}

long ticks(double seconds) { return std::lround(seconds * bench::kTicksPerSecond); }

TEST(Scene, RoundTripsThroughItsBytes) {
    Flown f;
    f.player.play_to(ticks(30));
    f.send_scene(true);
    const bench::Scene& a = f.scene;
    const bench::Scene& b = f.far_scene;
    EXPECT_EQ(b.width_px, a.width_px);
    EXPECT_EQ(b.height_px, a.height_px);
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_EQ(b.mask_steps, a.mask_steps);
    EXPECT_EQ(b.gauges, a.gauges);
    EXPECT_EQ(b.windows, a.windows);
    ASSERT_EQ(a.windows.size(), 2u) << "panel.layout's console and lower panel";
    ASSERT_EQ(b.pictures.size(), a.pictures.size());
    for (const auto& [key, p] : a.pictures) {
        ASSERT_TRUE(b.pictures.count(key)) << key.first << "/" << key.second;
        EXPECT_TRUE(same_picture(b.pictures.at(key).picture, p.picture)) << key.first << "/" << key.second;
    }
    EXPECT_EQ(f.far_state, f.sent);
    EXPECT_TRUE(f.far_state.night);
    EXPECT_EQ(f.far_state.tick, static_cast<uint32_t>(ticks(30)));
    EXPECT_EQ(f.panel.gauges.size(), a.gauges.size());
    // Every picture the panel's elements may show: 38 gauges' backgrounds at least.
    EXPECT_GT(a.pictures.size(), 38u);
}

// Over the whole demo flight, update by update, by day and now and then by night, and with a gauge
// stopped half way: what the page holds after each delta is what the host showed, to the bit.
TEST(Scene, EachDeltaBringsThePageExactlyWhatTheHostShows) {
    Flown f;
    f.send_scene();
    const long end = ticks(f.flight.duration_s);
    const long stop_at = ticks(150);
    bench::Gauge* stopped = f.host.find_running("HxVarn", "Annunciators");
    ASSERT_NE(stopped, nullptr);
    const size_t stopped_at =
        std::find(f.panel.gauges.begin(), f.panel.gauges.end(), stopped) - f.panel.gauges.begin();
    // How often each kind of change came by, so that the flight is known to have shown them all.
    int hidden_flips = 0, icon_changes = 0, turns = 0, strips = 0, slides = 0, lighting = 0;
    size_t most_bytes = 0;
    for (long tick = 1; tick <= end; ++tick) {
        const bool night = (tick / ticks(7)) % 2 == 1;
        if (tick == stop_at)
            f.host.kill(*stopped);
        const bench::SceneState before = f.sent;
        const std::string delta = f.update(tick, night);
        ASSERT_EQ(f.far_state, f.sent) << "at tick " << tick;
        most_bytes = std::max(most_bytes, delta.size());
        lighting += before.night != f.sent.night;
        for (size_t g = 0; g < before.gauges.size(); ++g) {
            for (size_t e = 0; e < before.gauges[g].elements.size(); ++e) {
                const bench::ElementShown &was = before.gauges[g].elements[e],
                                          &now = f.sent.gauges[g].elements[e];
                hidden_flips += was.hidden != now.hidden;
                icon_changes += was.icon_state != now.icon_state;
                turns += was.turn_cos != now.turn_cos || was.turn_sin != now.turn_sin;
                strips += was.strip_offset_px[0] != now.strip_offset_px[0] ||
                          was.strip_offset_px[1] != now.strip_offset_px[1];
                slides += was.slide_px[0] != now.slide_px[0] || was.slide_px[1] != now.slide_px[1];
            }
        }
        if (tick > stop_at) {
            EXPECT_EQ(before.gauges[stopped_at].elements, f.sent.gauges[stopped_at].elements)
                << "a stopped gauge shows what it last showed";
        }
    }
    EXPECT_GT(hidden_flips, 0);
    EXPECT_GT(icon_changes, 0);
    EXPECT_GT(turns, 0);
    EXPECT_GT(strips, 0);
    EXPECT_GT(slides, 0);
    EXPECT_GT(lighting, 20);
    std::printf("scene: the largest delta of the demo flight is %zu bytes\n", most_bytes);
    // Nothing changed: the header alone.
    EXPECT_EQ(bench::encode_delta(f.scene, f.sent, f.sent).size(), bench::kDeltaHeaderBytes);
}

TEST(Scene, SteadyCruiseDeltasAreSmall) {
    Flown f(bench::cruise_flight_text());
    f.player.play_to(ticks(110));
    f.send_scene();
    size_t bytes = 0;
    const long from = ticks(110), to = ticks(f.flight.duration_s);
    for (long tick = from + 1; tick <= to; ++tick)
        bytes += f.update(tick).size();
    const double per_update = double(bytes) / (to - from);
    std::printf("scene: steady cruise, %.0f bytes a delta, %.0f bytes a second at 18 updates a second\n",
                per_update, per_update * bench::kTicksPerSecond);
    // A page's whole allowance is 50 KB a second.
    EXPECT_LT(per_update * bench::kTicksPerSecond, 50000);
    EXPECT_EQ(f.far_state, f.sent);
}

// What a page draws from the scene is what the bench draws from its host, at each scale, by day and
// night, with the mouse areas outlined.
TEST(Scene, DrawsAsTheBenchDrawsItsHost) {
    Flown f;
    f.send_scene();
    bench::Renderer host_renderer, far_renderer;
    Image from_host, from_scene;
    // The window buttons' event of "Panel_control": clicked at 120 s, it opens or closes a window.
    bench::Gauge* buttons = f.host.find_running("HxVarn", "Panel_control");
    ASSERT_NE(buttons, nullptr);
    const std::vector<bench::MouseBox> boxes = bench::mouse_boxes(*buttons);
    const auto button = std::find_if(boxes.begin(), boxes.end(), [](const bench::MouseBox& b) {
        return b.depth > 0 && b.event_id == 0x10173;
    });
    ASSERT_NE(button, boxes.end());
    for (double t : {30.0, 120.0, 190.0}) {
        f.update(ticks(t));
        if (t == 120.0) {
            const std::vector<uint8_t> open = f.far_state.windows_open;
            f.host.click(*buttons, static_cast<int>(button->x + button->w / 2),
                         static_cast<int>(button->y + button->h / 2));
            f.update(ticks(t));
            EXPECT_NE(f.far_state.windows_open, open) << "the click opened or closed a window";
        }
        for (bool night : {false, true})
            for (double scale : {1.0, 0.5, 1.37})
                for (bool mouse : {false, true}) {
                    f.update(ticks(t), night);
                    bench::render_panel(host_renderer, f.panel, {night}, from_host, mouse, scale);
                    bench::draw_scene(far_renderer, f.far_scene, f.far_state, from_scene, mouse, scale);
                    ASSERT_EQ(from_scene.width(), from_host.width());
                    ASSERT_EQ(from_scene.height(), from_host.height());
                    int differ = 0;
                    for (int y = 0; y < from_host.height(); ++y)
                        for (int x = 0; x < from_host.width(); ++x)
                            differ += from_host.at(x, y) != from_scene.at(x, y);
                    EXPECT_EQ(differ, 0) << "pixels differ at " << t << " s, night " << night << ", scale "
                                         << scale << ", mouse " << mouse;
                }
    }
}

// A picture an element comes to name after the scene was sent goes with the next delta.
TEST(Scene, APictureNamedLaterGoesWithTheDelta) {
    // The first icon the flight turns, and to which state.
    long turned_at = 0;
    size_t gauge = 0, element = 0;
    {
        Flown probe;
        bench::SceneState was = bench::state_of(probe.panel, probe.scene, {});
        for (long tick = 1; tick <= ticks(60) && !turned_at; ++tick) {
            probe.player.play_to(tick);
            const bench::SceneState now = bench::state_of(probe.panel, probe.scene, {});
            for (size_t g = 0; g < now.gauges.size() && !turned_at; ++g)
                for (size_t e = 0; e < now.gauges[g].elements.size() && !turned_at; ++e)
                    if (probe.scene.gauges[g].elements[e].kind == bench::Kind::Icon &&
                        now.gauges[g].elements[e].icon_state > was.gauges[g].elements[e].icon_state)
                        turned_at = tick, gauge = g, element = e;
            was = now;
        }
    }
    ASSERT_GT(turned_at, 0);
    Flown f;
    f.player.play_to(turned_at - 1);
    // A scene sent without the picture of the icon's next state.
    bench::SceneState before = bench::state_of(f.panel, f.scene, {});
    bench::ElementShown next = before.gauges[gauge].elements[element];
    ++next.icon_state;
    const bench::PictureKey key{f.scene.gauges[gauge].module, bench::picture_id(bench::Kind::Icon, next)};
    ASSERT_EQ(f.scene.pictures.erase(key), 1u);
    f.send_scene();
    EXPECT_EQ(f.far_scene.pictures.count(key), 0u);
    const std::string delta = f.update(turned_at);
    EXPECT_EQ(f.far_scene.pictures.count(key), 1u) << "the delta of tick " << turned_at << " carried it";
    EXPECT_FALSE(f.scene.pictures.at(key).with_scene);
    EXPECT_GT(delta.size(), f.scene.pictures.at(key).picture.indices.size());
    // And only once: the next delta does not carry it again.
    EXPECT_LT(f.update(turned_at + 1).size(), f.scene.pictures.at(key).picture.indices.size());
}

// Bytes cut short, changed or made up are refused with a reason, and leave the page as it was.
TEST(Scene, BrokenBytesAreRefusedAndChangeNothing) {
    Flown f("duration 2\n", "aoa.layout");
    f.player.play_to(1);
    f.send_scene();
    const std::string scene = bench::encode_scene(f.scene, f.sent);
    f.player.play_to(2);
    const bench::SceneState now = bench::state_of(f.panel, f.scene, {true});
    bench::SceneState changed = now;
    changed.gauges[0].elements[0].hidden = true; // its first record is the background's
    const std::string delta = bench::encode_delta(f.scene, f.sent, changed);
    ASSERT_GT(delta.size(), bench::kDeltaHeaderBytes);

    auto delta_refused = [&](const std::string& bytes, const std::string& why) {
        bench::SceneState state = f.far_state;
        bench::Scene scene = f.far_scene;
        const std::string error = bench::apply_delta(Flown::as_bytes(bytes), scene, state);
        EXPECT_NE(error, "") << why;
        EXPECT_EQ(state, f.far_state) << why;
        EXPECT_EQ(scene.pictures.size(), f.far_scene.pictures.size()) << why;
    };
    for (size_t cut = 0; cut < delta.size(); ++cut)
        delta_refused(delta.substr(0, cut), "cut to " + std::to_string(cut) + " bytes");
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"another version", 0, 0xD2},
        {"unknown flags", 1, 0x84},
        {"more gauge records than follow", 2, 9},
        {"a gauge past the scene's", 8, 5},
        {"unknown gauge record flags", 9, 0x17},
        {"more element records than the gauge has elements", 10, 200},
        {"an element past the gauge's", 11, 100},
    };
    for (const Case& c : cases) {
        std::string bytes = delta;
        ASSERT_LT(c.at, bytes.size()) << c.name;
        bytes[c.at] = static_cast<char>(c.value);
        delta_refused(bytes, c.name);
    }
    delta_refused(delta + '\0', "a byte after the end");
    // One record of the first gauge's first element, with a field the format does not have.
    const char unknown_field[] = {'\xD1', 0, 1, 0, 0, 0, 0, 0, 0, 4, 1, 0, '\x80', 0x20};
    delta_refused(std::string(unknown_field, sizeof unknown_field), "an unknown field");

    auto scene_refused = [&](const std::string& bytes, const std::string& why) {
        bench::Scene scene = f.far_scene;
        bench::SceneState state = f.far_state;
        EXPECT_NE(bench::decode_scene(Flown::as_bytes(bytes), scene, state), "") << why;
        EXPECT_EQ(state, f.far_state) << why;
        EXPECT_EQ(scene.gauges, f.far_scene.gauges) << why;
    };
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const size_t cut = i < 100 ? size_t(i) : random() % scene.size();
        scene_refused(scene.substr(0, cut), "scene cut to " + std::to_string(cut) + " bytes");
    }
    scene_refused("GSCX" + scene.substr(4), "another magic");
    bench::Scene off_panel = f.scene;
    off_panel.gauges[0].x = off_panel.width_px - off_panel.gauges[0].width + 1;
    scene_refused(bench::encode_scene(off_panel, f.sent), "a gauge reaching past the panel's edge");
    scene_refused(delta, "a delta for a scene");
    // Made-up bytes after a true start: refused or read, never a crash.
    for (int i = 0; i < 200; ++i) {
        std::string bytes = scene.substr(0, 5 + random() % 40);
        while (bytes.size() < 400)
            bytes.push_back(static_cast<char>(random()));
        bench::Scene scene_read;
        bench::SceneState state_read;
        (void)bench::decode_scene(Flown::as_bytes(bytes), scene_read, state_read);
        std::string garbage(8 + random() % 60, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        garbage[0] = static_cast<char>(0xD1);
        bench::SceneState state = f.far_state;
        (void)bench::apply_delta(Flown::as_bytes(garbage), f.far_scene, state);
    }
}

// The renderer measures a turned picture's scale as the Linux bench's C library does, bit for bit,
// in the same way on every machine: by the x87 where there is one, else by integers alone.
TEST(ExtendedHypot, AsTheLinuxBenchsCLibraryAndTheSameWithoutAnX87) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> angle(-720, 720), scale(0.05, 4);
    std::vector<std::pair<double, double>> cases = {
        {0, 0},
        {-0.0, 0},
        {1, 0},
        {0, -1},
        {3, 4},
        {0.5, 0.5},
        {1e-310, 3e-310},
        {1e300, 1e300},
        {std::numeric_limits<double>::max(), 1},
        {5e-324, 0},
        {0x1p-1074, 0x1p-1073},
        {1e-200, 1e-200},
        {1, 1e-20},
        {1, 0x1p-33},
        {0x1.fffffffffffffp-1, 0x1p-27},
        {std::numeric_limits<double>::infinity(), 1},
        {std::nan(""), 1},
        {std::nan(""), -std::numeric_limits<double>::infinity()},
    };
    for (int i = 0; i < 400000; ++i) {
        const double a = angle(random) * test::kPi / 180, k = i % 2 ? 0.5 : scale(random);
        cases.push_back({std::cos(a) * k, std::sin(a) * (i % 3 ? k : scale(random))});
        cases.push_back({std::ldexp(angle(random), int(random() % 200) - 100), angle(random)});
    }
    int differ_library = 0, differ_emulated = 0;
    for (const auto& [x, y] : cases) {
        const double ours = bench::extended_hypot(x, y);
        auto same = [](double a, double b) {
            return (std::isnan(a) && std::isnan(b)) ||
                   std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
        };
        differ_emulated += !same(ours, bench::extended_hypot_emulated(x, y));
#if defined(__linux__) && defined(__i386__)
        if (!same(ours, std::hypot(x, y)) && differ_library++ < 5)
            ADD_FAILURE() << std::hexfloat << "hypot(" << x << ", " << y << ") is " << std::hypot(x, y)
                          << ", not " << ours;
#endif
    }
    EXPECT_EQ(differ_library, 0);
    EXPECT_EQ(differ_emulated, 0);
}

} // namespace
