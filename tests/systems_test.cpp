// The bench's systems model, the clicks of flights and the panel windows of layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "support.h"

namespace {

// Drives the bench's simulated aircraft through four entrances: key events and ticks on a host, a
// bare systems model ticking a variable table, parsed flight scripts, and parsed panel layouts
// with windows. The results are read back as token values, icon states, recorded events or
// rendered pixels. Time moves by whole ticks, so the tests on timing stop one tick short of a
// deadline, check that nothing has happened, then take the last tick. The fault tests feed one bad
// text per case and look for part of the message.
constexpr int kTicksPerSecond = bench::kTicksPerSecond;
constexpr uint32_t kPowerToken = 364;
constexpr uint32_t kEngineRunningToken = 131;
// In these tests the handle's token reads 0 when up and 16383 when down; the gear legs are
// compared on the same scale.
constexpr uint32_t kGearHandleToken = 331;
constexpr uint32_t kStartEvent = 0x102b0;
constexpr uint32_t kPumpOffEvent = 0x101c3;

// Each row follows the one before on the same host.
TEST(Systems, SwitchesAndLeversSetWhatThePanelShows) {
    // The order of rows matters, because several events toggle: BATT gives 1 and then 0 for the
    // same event. The strobe's second event comes while the strobe is already on and must leave it
    // at 1, where a toggle would give 0. Take-off flaps are half of full travel, 16383 / 2 =
    // 8191.5, which a double holds exactly, so an exact comparison works.
    const struct {
        const char* what;
        uint32_t event, value;
        uint32_t token;
        double after;
    } cases[] = {
        {"BATT", 0x102c1, 0, 364, 1},
        {"BATT again", 0x102c1, 0, 364, 0},
        {"GEN", 0x102c2, 0, 565, 1},
        {"ENGINE DE-ICE", 0x10023, 0, 742, 1},
        {"panel lights", 0x100d6, 0, 10, 1},
        {"navigation lights", 0x10018, 0, 11, 1},
        {"strobe", 0x102bf, 0, 368, 1},
        {"strobe's second event", 0x1034b, 0, 368, 1},
        {"landing light", 0x100d7, 0, 14, 1},
        {"pitot heat", 0x10142, 0, 13, 1},
        {"pitot heat again", 0x10142, 0, 13, 0},
        {"take-off flaps", 0x1003d, 0, 328, 8191.5},
        {"flaps down", 0x10043, 0, 328, 16383},
        {"flaps up", 0x1003b, 0, 328, 0},
        {"speed brake out", 0x10035, 0, 325, 1},
        {"speed brake in", 0x10035, 0, 325, 0},
        {"full throttle", 0x1011c, 16383, 558, 1},
        {"idle", 0x1011c, 0, 558, 0},
        {"gear handle down", 0x10022, 0, 331, 16383},
    };
    // One host serves the whole table; a new one per row would put the toggles back to their
    // starting state and break the second BATT, pitot heat and speed brake rows.
    test::SystemsHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.service_key_event(c.event, c.value);
        EXPECT_EQ(host.value(c.token), c.after);
    }
}

// Follows one full gear cycle through two gauges on one host. The click on the handle gauge
// changes the handle's token, the systems move the legs tick by tick, and the lamps gauge turns
// leg positions into icons: 0 dark, 1 moving, 2 down.
TEST(Systems, GearLegsTravelAfterTheHandleWithTheirLampsRed) {
    test::SystemsHost host;
    const bench::Module& module = host.load(test::module_path("HxVarn"));
    bench::Gauge& handle = host.start(module, "Gear_Handle");
    bench::Gauge& lamps = host.start(module, "Gear_lights");
    // Reads the icons afresh at each call, so call it after the ticks whose effect is wanted.
    auto lamp_states = [&] {
        return std::vector<int>{lamps.element(1)->icon_state, lamps.element(2)->icon_state,
                                lamps.element(3)->icon_state};
    };
    host.run_ticks(1);
    EXPECT_EQ(lamp_states(), (std::vector<int>{0, 0, 0})) << "up and dark";
    host.click(handle, 20, 50);
    host.run_ticks(1);
    EXPECT_EQ(handle.element(1)->icon_state, 1) << "the handle is down at once";
    EXPECT_EQ(lamp_states(), (std::vector<int>{1, 1, 1})) << "the legs on their way";
    // One tick has already run since the click, so this brings the total to exactly 5 s. By then
    // the leg of element 2 must be down while the other two still travel; 2 s more must bring
    // those down too.
    host.run_ticks(5 * kTicksPerSecond - 1);
    EXPECT_EQ(lamp_states(), (std::vector<int>{1, 2, 1})) << "the left leg down first";
    host.run_ticks(2 * kTicksPerSecond);
    EXPECT_EQ(lamp_states(), (std::vector<int>{2, 2, 2}));
    // The same spot is clicked as before, so the click toggles the handle, this time up. After 3 s
    // no leg may have arrived, and after 8 s in total the lamps must be dark.
    host.click(handle, 20, 50);
    host.run_ticks(3 * kTicksPerSecond);
    EXPECT_EQ(lamp_states(), (std::vector<int>{1, 1, 1})) << "retracting";
    host.run_ticks(5 * kTicksPerSecond);
    EXPECT_EQ(lamp_states(), (std::vector<int>{0, 0, 0}));
}

// The gear moves in the table it is handed, however the table has grown since the last tick and
// whichever table a copy of the systems is handed next.
TEST(Systems, GearLegsMoveInTheTableOfThisTick) {
    constexpr uint32_t kNoseLeg = 332;
    constexpr int kKeysToGrow = 1000;
    // No host here: the systems tick on tables the test owns, so it decides which table is handed
    // over and when it grows.
    bench::Systems systems;
    bench::Variables first;
    first[kGearHandleToken] = 16383;
    systems.tick(first);
    // The first step from 0 serves as the unit for the later checks, so the test does not depend
    // on the leg's speed. The leg must still be short of its end after two steps, or the doubling
    // would not hold.
    const double one_tick = first.value(kNoseLeg);
    ASSERT_GT(one_tick, 0);
    // The added tokens start at 2000, clear of the handle and the leg. A slot address remembered
    // from the first tick would now point at storage the table has left.
    for (uint32_t token = 2000; token < 2000 + kKeysToGrow; ++token)
        first[token] = 1; // moves every slot to a larger table
    systems.tick(first);
    EXPECT_EQ(first.value(kNoseLeg), 2 * one_tick);

    // The copy is taken after two ticks on the first table. Leg position has to live in the table
    // and not in the systems: a position carried inside the copy would show up here as a third
    // step instead of a first.
    bench::Systems copy = systems;
    bench::Variables second;
    second[kGearHandleToken] = 16383;
    copy.tick(second);
    systems.tick(second);
    EXPECT_EQ(second.value(kNoseLeg), 2 * one_tick) << "both ticks moved this table's leg";
    EXPECT_EQ(first.value(kNoseLeg), 2 * one_tick) << "and not the first table's";
}

// The starter turns the engine; it runs 3 s later if it had power, the pump and fuel throughout.
TEST(Systems, TheEngineRunsSecondsAfterTheStartEventWhenPowerAndFuelAllow) {
    // The first row is the only one that meets all conditions; each of the others spoils a single
    // one, so a failure points at the condition that was ignored.
    const struct {
        const char* what;
        double power, fuel;
        bool pump_off;
        int power_off_after_s; // 0: never
        bool runs;
    } cases[] = {
        {"power, pump and fuel", 1, 5000, false, 0, true},
        {"no power", 0, 5000, false, 0, false},
        {"no fuel", 1, 0, false, 0, false},
        {"the pump off", 1, 5000, true, 0, false},
        {"power lost while starting", 1, 5000, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::SystemsHost host;
        // Power, fuel and the pump are settled before the start event, so the starter meets them
        // as the row gives them from its first tick.
        host.set(kPowerToken, c.power);
        host.set(297, c.fuel);
        if (c.pump_off)
            host.service_key_event(kPumpOffEvent, 0);
        host.service_key_event(kStartEvent, 0);
        // Two whole seconds pass here, with power cut after the first in the last row, in the
        // middle of the start. The ticks after the loop then stop one short of 3 s, so an engine
        // that runs early is caught as well as one that runs late.
        for (int s = 1; s <= 2; ++s) {
            host.run_ticks(kTicksPerSecond);
            if (s == c.power_off_after_s)
                host.set(kPowerToken, 0);
        }
        host.run_ticks(kTicksPerSecond - 1);
        EXPECT_EQ(host.value(kEngineRunningToken), 0) << "not yet";
        host.run_ticks(1);
        EXPECT_EQ(host.value(kEngineRunningToken), c.runs ? 1 : 0) << "3 s after the start event";
        // A minute more shows that a running engine keeps running and that a failed start does not
        // complete late.
        host.run_ticks(60 * kTicksPerSecond);
        EXPECT_EQ(host.value(kEngineRunningToken), c.runs ? 1 : 0) << "and a minute on";
    }
}

// The host's store: a token never written reads 0, values stay through the table's growth, and
// the whole store lists by token.
TEST(Variables, ReadWriteGrowAndList) {
    bench::Variables v;
    EXPECT_EQ(v.value(364), 0.0);
    EXPECT_FALSE(v.holds(364));
    // The largest token is 999 * 4294967 = 4290672033, below 2^32, so the products do not wrap and
    // the 1000 tokens are distinct.
    constexpr uint32_t kTokens = 1000; // past the first table's room, and spread over the range
    for (uint32_t i = 0; i < kTokens; ++i)
        v[i * 4294967u] = i;
    // Token 0 must work as an ordinary key: its slot already holds 0, becomes 0.5, and adds
    // nothing to the size. The loop below therefore starts at 1.
    v[0] += 0.5;
    // An exact count also shows that the reads of token 364 above added no entry, since 364 is not
    // among the tokens written.
    EXPECT_EQ(v.size(), kTokens);
    for (uint32_t i = 1; i < kTokens; ++i)
        ASSERT_EQ(v.value(i * 4294967u), double(i)) << i;
    EXPECT_EQ(v.value(0), 0.5);
    EXPECT_EQ(v.value(1), 0.0);
    const auto all = v.by_key();
    ASSERT_EQ(all.size(), kTokens);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

// Plays a script of five clicks, three on gauges that are running. Module and gauge name must both
// match: Switchbank is not started, and Power_switches is asked for under Zarek_AOA although a
// gauge of that name runs from HxVarn.
TEST(FlightClicks, ClickRunningGaugesAtTheirTimes) {
    const bench::Flight flight = bench::parse_flight(R"(duration 10
at 1   click HxVarn "Power_switches" 50 50   # BATT on
at 2.5 click HxVarn "Gear_Handle" 20 50
at 3   click HxVarn "Switchbank" 65 60       # not on this panel
at 4   click Zarek_AOA "Power_switches" 50 50
at 5   click HxVarn "Power_switches" 50 50   # and off
)",
                                                     "clicks.flight");
    // Parsing keeps the clicks on gauges that are not running; whether a click finds its gauge is
    // settled in play.
    ASSERT_EQ(flight.clicks.size(), 5u);
    EXPECT_EQ(flight.clicks[0].module, "HxVarn");
    EXPECT_EQ(flight.clicks[0].gauge, "Power_switches");
    EXPECT_EQ(flight.clicks[1].at_s, 2.5);
    EXPECT_EQ(flight.clicks[1].x_px, 20);
    EXPECT_EQ(flight.clicks[1].y_px, 50);
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("HxVarn"));
    host.start(module, "Power_switches");
    host.start(module, "Gear_Handle");
    bench::FlightPlayer player(flight, host);
    player.play_to(kTicksPerSecond - 1);
    EXPECT_EQ(host.value(kPowerToken), 0);
    player.play_to(kTicksPerSecond);
    EXPECT_EQ(host.value(kPowerToken), 1) << "clicked at 1 s";
    EXPECT_EQ(host.sounds().size(), 1u);
    // The tick is written out as a number: 2.5 s at 18 ticks a second is 45. Unlike the
    // neighbouring lines, it has to be changed by hand if the tick rate changes.
    player.play_to(45);
    EXPECT_EQ(host.value(kGearHandleToken), 16383) << "at the tick that reaches 2.5 s";
    player.play_to(9 * kTicksPerSecond);
    EXPECT_EQ(host.value(kPowerToken), 0);
    // The three are BATT at 1 s, the gear handle at 2.5 s and BATT again at 5 s.
    EXPECT_EQ(host.key_events().size(), 3u) << "the clicks on gauges not running went nowhere";
}

// A set writes its value once, so that the aircraft's systems may move the variable afterwards;
// a later set of the same value is written again at its time, over what the systems made of it.
TEST(FlightClicks, ASetIsWrittenOnceAndTheSystemsMoveOnFromIt) {
    // Handle and leg are both set down at 0 s, so nothing moves until the click at 1 s. The set at
    // 10 s touches another token and makes the flight last beyond the set at 9 s that is under
    // test.
    const bench::Flight flight = bench::parse_flight(R"(at 0 set 331 16383
at 0 set 333 16383
at 1 click HxVarn "Gear_Handle" 20 50
at 9 set 331 16383
at 10 set 61 100
)",
                                                     "gear.flight");
    bench::Host host;
    host.start(host.load(test::module_path("HxVarn")), "Gear_Handle");
    bench::FlightPlayer player(flight, host);
    player.play_to(kTicksPerSecond - 1);
    EXPECT_EQ(host.value(333), 16383);
    // Seven seconds after the click the leg must be fully up. If the set from 0 s were repeated on
    // later ticks, it would push the handle back to 16383 and the leg would stay down.
    player.play_to(8 * kTicksPerSecond);
    EXPECT_EQ(host.value(kGearHandleToken), 0) << "the click raised the handle";
    EXPECT_EQ(host.value(333), 0) << "and the leg followed it up";
    // The value equals the one this flight last set for the handle, so a player that skipped
    // unchanged sets would leave the handle up.
    player.play_to(9 * kTicksPerSecond);
    EXPECT_EQ(host.value(kGearHandleToken), 16383) << "the flight put the handle down again";
}

TEST(FlightClicks, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"at 1 click HxVarn \"Power_switches\" 50\n",
         "f.flight:1: expected: at TIME click MODULE \"GAUGE NAME\" X Y"},
        {"at 1 click HxVarn \"Power_switches\" 50 50 60\n", "f.flight:1: expected: at TIME click"},
        {"at 1 click HxVarn \"\" 50 50\n", "f.flight:1: the module and the gauge name must not be empty"},
        {"at 1 click HxVarn \"Power_switches\" -1 50\n",
         "f.flight:1: the click's x \"-1\" is not a whole number"},
        {"at 1 click HxVarn \"Power_switches\" 50 4.5\n",
         "f.flight:1: the click's y \"4.5\" is not a whole number"},
        {"duration 5\nat 6 click HxVarn \"Power_switches\" 50 50\n",
         "f.flight:2: the click at 6 s lies past the flight's end at 5 s"},
        {"at 1 press HxVarn \"Power_switches\" 50 50\n",
         "unknown change \"press\" (expected set, ramp, click, mouse, type, update, hold, clock, view, "
         "window or inexact)"},
    };
    for (const auto& c : cases) {
        // If the text is accepted, fault_of returns "(accepted)", which contains none of the
        // expected texts, so the row fails.
        const std::string fault = test::fault_of([&] { bench::parse_flight(c.text, "f.flight"); });
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << " gave: " << fault;
    }
    // No duration line is given, so the length comes from the click at 7 s.
    EXPECT_EQ(bench::parse_flight("at 7 click HxVarn \"CFP\" 1 1\n", "f.flight").duration_s, 7)
        << "a click is part of the flight's length";
}

const char* const kWindowLayout = R"(panel 400 300
gauge HxVarn "Panel_control" at 0 0
window lower at 0 100 size 400 200 event 0x10173 closed
gauge HxVarn "Lower_pnl_ctl" at 10 110
gauge HxVarn "Fire_control" at 100 200
)";

TEST(PanelWindows, OpenAndCloseWithTheirEvents) {
    const bench::Layout layout = bench::parse_layout(kWindowLayout, "w.layout");
    ASSERT_EQ(layout.windows.size(), 1u);
    const bench::LayoutWindow& lower = layout.windows[0];
    EXPECT_EQ(lower.name, "lower");
    EXPECT_EQ(lower.event_id, 0x10173u);
    EXPECT_FALSE(lower.open);
    EXPECT_EQ(lower.line, 3);

    bench::Host host;
    const bench::Panel panel = bench::open_panel(host, layout, GAUGE_MODULE_DIR);
    // The indices follow the order of gauges in the layout. The first belongs to no window and
    // must stay shown whatever the window does.
    auto shown = [&] { return std::vector<bool>{panel.shown(0), panel.shown(1), panel.shown(2)}; };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "closed as the panel starts";
    bench::Renderer renderer;
    const bench::Image closed = bench::render_panel(renderer, panel, {});
    // The pixel lies inside the fire control gauge, placed at (100, 200): 262 - 100 = 162 across
    // and 242 - 200 = 42 down. The same pixel is read with the window closed and open, so the
    // difference comes from the window.
    EXPECT_EQ(closed.at(262, 242), layout.colour) << "a closed window shows the panel behind it";
    host.click(*panel.gauges[0], 10, 10); // the down arrow
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    const bench::Image open = bench::render_panel(renderer, panel, {});
    EXPECT_NE(open.at(262, 242), layout.colour) << "the fire control panel's lamp drawn";
    // The layout gives the window a single event, so the event that opened it must also close it.
    host.click(*panel.gauges[1], 20, 10); // the up arrow closes it again
    EXPECT_FALSE(panel.open(lower));
    // The window is closed at this point, so an event wrongly taken for its own would open it and
    // show in the next check.
    host.click(*panel.gauges[0], 35, 10); // the panel symbol: another window's event
    EXPECT_FALSE(panel.open(lower));
}

// Covers order of lines, missing and unknown words, bounds, the event number and duplicate names.
// In the bounds row the window would end at 50 + 60 = 110 on a panel 100 wide. A duplicate is
// reported on its own line and names the line of the first.
TEST(PanelWindows, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"window w at 0 0 size 10 10 event 1\n",
         "w.layout:1: the panel's size (panel WIDTH HEIGHT) must come first"},
        {"panel 100 100\nwindow w at 0 0 size 10 10\n",
         "w.layout:2: expected: window NAME at X Y size W H event ID"},
        {"panel 100 100\nwindow w at 0 0 size 10 10 event 1 shut\n", "w.layout:2: expected: window NAME"},
        {"panel 100 100\nwindow w at 50 50 size 60 10 event 1\n",
         "w.layout:2: window \"w\" reaches past the panel's edge"},
        {"panel 100 100\nwindow w at 0 0 size 10 10 event 0\n",
         "w.layout:2: the event \"0\" is not a whole number"},
        {"panel 100 100\nwindow w at 0 0 size 10 10 event 1\nwindow w at 20 20 size 10 10 event 2\n",
         "w.layout:3: window \"w\" is already given on line 2"},
    };
    for (const auto& c : cases) {
        const std::string fault = test::fault_of([&] { bench::parse_layout(c.text, "w.layout"); });
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << " gave: " << fault;
    }
    // The window starts at y 100 and the gauge at y 80, so the gauge begins 20 pixels above the
    // window and reaches into it.
    const std::string partly = R"(panel 400 300
window lower at 0 100 size 400 200 event 0x10173
gauge HxVarn "Fire_control" at 0 80
)";
    bench::Host host;
    // The layout text gives no size for the gauge, so this fault needs the module loaded; that is
    // why the case opens a panel on a host instead of joining the table above.
    EXPECT_NE(test::fault_of([&] {
                  bench::open_panel(host, bench::parse_layout(partly, "p.layout"), GAUGE_MODULE_DIR);
              }).find("p.layout:3: gauge \"Fire_control\" lies partly in window \"lower\" (line 2)"),
              std::string::npos);
}

} // namespace
