// The HxVarn switches, timers and controls as a host sees them: clicks, sounds, key events, timers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bench/draw/lighting.h"
#include "panel_support.h"

namespace {

// These ids name the host variables that the tests write with host.set. A new power value reaches
// the mouse functions only at a gauge update, so a test that changes it must update before it
// clicks.
constexpr uint32_t kPowerToken = 364;
constexpr uint32_t kLightsToken = 10;
constexpr uint32_t kEngineRunningToken = 131;
constexpr uint32_t kTickToken = 1;

// Each constant is the text heard() builds for one sound: the word sound, a space, then the path
// exactly as the module passed it to PlaySoundA. The letter case counts, because the strings are
// compared whole.
const std::string kClick = "sound sound\\Hxclick2.wav";
const std::string kIgnition = "sound sound\\HxturbIG.WAV";
const std::string kBuzz = "sound sound\\Hxbuzz.wav";
const std::string kFireTest = "sound sound\\caover.wav";

// Gives a key event the same text form as a sound, so that both kinds fit one ordered list and a
// failed comparison prints readable ids. The longest result, for an eight-digit id, takes 17 of
// the 32 bytes with its terminator.
std::string event(uint32_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "event 0x%x", id);
    return text;
}

using Heard = std::vector<std::string>;

// A point inside a mouse box of a gauge drawn at its own size.
struct At {
    int x, y;
};

// These are the closest doubles on either side of 1.0. They fail a module that tests with a
// threshold, rounds to float or takes any nonzero value as on, where a value such as 0.5 or 2
// might miss the difference.
const double kJustBelowOne = std::nextafter(1.0, 0.0);
const double kJustAboveOne = std::nextafter(1.0, 2.0);

// Each test gets its own host with the module freshly loaded, so no switch state is carried over
// from one test to the next. Tests that need a clean module for each table row build a further
// bench::Host inside their loop instead.
class Controls : public ::testing::Test {
protected:
    // Only the address of the loaded module is kept. It belongs to the host, so it must not be
    // used after the host is gone.
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    // The gauge comes from the one module all gauges of the fixture share, which is why a press on
    // one can depend on an update or a start of another.
    bench::Gauge& start(const std::string& name, int width_px = 0) {
        return host.start(*module, name, {.width_px = width_px});
    }

    // The sounds the module played and the key events it raised since the last look, in the
    // order it made them; every sound asynchronous and by file name.
    Heard heard() {
        // The call log gives the order across both kinds of call, but the path and flags of a
        // sound are in a separate list. The nth PlaySoundA call is therefore paired with the nth
        // entry of sounds() by a running index.
        Heard out;
        size_t sound = 0;
        for (const bench::ServiceCall& call : host.calls()) {
            if (call.service == "PlaySoundA") {
                // The flags are the Windows values SND_FILENAME, 0x20000, and SND_ASYNC, 0x1,
                // combined. Without the second the call would block the host until the sound
                // ended.
                EXPECT_EQ(host.sounds()[sound].flags, 0x20001u);
                out.push_back("sound " + host.sounds()[sound++].path);
            } else if (call.service == "raise_key_event") {
                // args[0] is the event id and args[1] its value. Throttle tests must read
                // key_events() directly, since their nonzero values would fail here.
                EXPECT_EQ(call.args[1], 0u) << "every event but the throttle's carries 0";
                out.push_back(event(call.args[0]));
            }
        }
        // Clearing makes each call report only what is new, and it keeps the sound index above in
        // step by emptying both lists together. A test may also call this just to discard what its
        // setup caused.
        host.clear_records();
        return out;
    }

    // One update of the gauge at a tick counter value.
    void update_at(bench::Gauge& g, double tick) {
        // The tick must be set before the update, because the timers compare their stored end
        // ticks with what the counter reads at that update.
        host.set(kTickToken, tick);
        host.update(g);
    }

    int icon(const bench::Gauge& g, int element) { return g.element(element)->icon_state; }

    test::SystemsHost host;
    const bench::Module* module = nullptr;
};

// Every mouse function that makes the power test, and those that make none, at 1.0 and at every
// value beside it: with power each plays and sends what it does in its own order; without, what
// is left.
TEST_F(Controls, MouseFunctionsPowerTestSoundsAndEventsInOrder) {
    // The order inside each list matters: Emer_Fuel sends its event before the click sound, while
    // Switchbank plays the sound first. An empty unpowered list means the press is dropped whole,
    // whereas Deice at (80, 90) loses only its sound and still sends its event.
    const struct {
        const char* gauge;
        At at;
        Heard powered;
        Heard unpowered;
    } cases[] = {
        {"Power_switches", {50, 50}, {kClick, event(0x102c1)}, {kClick, event(0x102c1)}},
        {"Power_switches", {120, 50}, {kClick, event(0x102c2)}, {kClick, event(0x102c2)}},
        {"Emer_Fuel", {15, 70}, {event(0x10323), kClick}, {}},
        {"Hydraulic_Indicator", {190, 80}, {kClick}, {}},
        {"Deice", {80, 90}, {kClick, event(0x10023)}, {event(0x10023)}},
        {"Deice", {60, 140}, {event(0x10321), kClick}, {}},
        {"Switchbank", {65, 60}, {kClick, event(0x100d6)}, {}},
        {"Switchbank", {145, 60}, {kClick, event(0x10018)}, {}},
        {"Switchbank", {208, 60}, {kClick, event(0x102bf), event(0x1034b)}, {}},
        {"Switchbank", {271, 60}, {kClick, event(0x100d7)}, {}},
        {"Switchbank", {371, 60}, {kClick, event(0x10142)}, {}},
        {"Fire_control", {20, 40}, {kFireTest}, {}},
        {"Start_switches", {125, 50}, {kIgnition}, {kBuzz}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " at (" << c.at.x << ", " << c.at.y << ")");
        // A new host for each row keeps a toggle or timer of one gauge from changing what the next
        // row hears.
        bench::Host fresh;
        const bench::Module& m = fresh.load(test::module_path("HxVarn"));
        bench::Gauge& g = fresh.start(m, c.gauge);
        // Without power first, so that the powered click finds the switch as the module loaded it;
        // 9 ticks apart, so that a refused start switch falls back at the next.
        double tick = 0;
        std::vector<double> powers = test::kNotOne;
        powers.push_back(1.0);
        for (double power : powers) {
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << power);
            fresh.set(kPowerToken, power);
            fresh.set(kTickToken, tick += 9);
            // The update hands the new power to the module, and clearing the records after it
            // leaves only what the click itself causes.
            fresh.update(g);
            fresh.clear_records();
            fresh.click(g, c.at.x, c.at.y);
            Heard got;
            size_t sound = 0;
            // This repeats the walk in heard(), which reads the fixture's host and so can't serve
            // the local one.
            for (const bench::ServiceCall& call : fresh.calls()) {
                if (call.service == "PlaySoundA")
                    got.push_back("sound " + fresh.sounds()[sound++].path);
                else if (call.service == "raise_key_event")
                    got.push_back(event(call.args[0]));
            }
            EXPECT_EQ(got, power == 1.0 ? c.powered : c.unpowered);
        }
    }
}

TEST_F(Controls, AClickBeforeAnyUpdateFindsThePanelUnpowered) {
    // The value is set in the host but no gauge has updated yet, so both clicks below must still
    // be treated as unpowered and stay silent.
    host.set(kPowerToken, 1.0);
    bench::Gauge& emergency = start("Emer_Fuel");
    bench::Gauge& bank = start("Switchbank");
    host.clear_records();
    host.click(emergency, 15, 70);
    host.click(bank, 65, 60);
    EXPECT_EQ(heard(), Heard{});
    // Only Emer_Fuel updates, yet the next click goes to Switchbank. That it now works shows that
    // the power reading is shared by the whole module and not kept for each gauge.
    host.update(emergency);
    host.click(bank, 65, 60);
    EXPECT_EQ(heard(), (Heard{kClick, event(0x100d6)})) << "one gauge's refresh serves them all";
}

TEST_F(Controls, TogglesSendTheirEventBothWaysAndShowTheModulesState) {
    bench::Gauge& emergency = start("Emer_Fuel");
    bench::Gauge& hydraulic = start("Hydraulic_Indicator");
    bench::Gauge& deice = start("Deice");
    host.set(kPowerToken, 1.0);
    // The switches start off, so the first click turns them on. Going on, off and on again shows
    // that the event sent is the same in both directions and that the last state is on for the
    // unpowered press below.
    for (int on : {1, 0, 1}) {
        SCOPED_TRACE(on ? "on" : "off");
        // One update is enough to give the power to all three gauges before the clicks.
        host.update(emergency);
        host.click(emergency, 15, 70);
        host.click(hydraulic, 190, 80);
        host.click(deice, 60, 140);
        EXPECT_EQ(heard(), (Heard{event(0x10323), kClick, kClick, event(0x10321), kClick}));
        // Each gauge has to update before its icon is read, as a click alone changes the module's
        // state and not yet the picture.
        for (bench::Gauge* g : {&emergency, &hydraulic, &deice})
            host.update(*g);
        EXPECT_EQ(icon(emergency, 1), on);
        EXPECT_EQ(icon(hydraulic, 4), on) << "the ALTERNATE switch";
        EXPECT_EQ(icon(hydraulic, 5), on) << "and the HYD. PRESS. lamp with it";
        EXPECT_EQ(icon(deice, 2), on) << "FUSELAGE DE-ICE";
    }
    host.set(kPowerToken, 0.0);
    // This update is what tells the module that power is lost; without it the press would still
    // count as powered and turn the switch off.
    host.update(deice);
    host.click(deice, 60, 140);
    host.update(deice);
    EXPECT_EQ(icon(deice, 2), 1) << "an unpowered press keeps the picture";
}

TEST_F(Controls, FuelPumpTogglesWithoutPowerAndEachStartTurnsItOnAgain) {
    bench::Gauge& pump = start("Fuel_pump_switch");
    host.clear_records();
    // No power is set anywhere in this test, so each sound and event here shows that the pump
    // switch ignores it. Its two directions send different events: 0x101c3 for off and 0x101bf for
    // on.
    host.click(pump, 20, 20);
    host.update(pump);
    EXPECT_EQ(heard(), (Heard{kClick, event(0x101c3)})) << "on at load: the first click turns it off";
    EXPECT_EQ(icon(pump, 1), 0);
    host.click(pump, 20, 20);
    host.update(pump);
    EXPECT_EQ(heard(), (Heard{kClick, event(0x101bf)}));
    EXPECT_EQ(icon(pump, 1), 1);
    host.click(pump, 20, 20);
    // The click just before turned the pump off, and this service call turns it on again. The list
    // below still holds only the click's own sound and 0x101c3, with no 0x101bf, so the module
    // changes its state without telling the host.
    host.deliver_service(pump, 4);
    host.update(pump);
    EXPECT_EQ(heard(), (Heard{kClick, event(0x101c3)})) << "ServiceInitialize tells the host nothing";
    EXPECT_EQ(icon(pump, 1), 1);
}

// Battery, pump, ignition, starter: the engine runs some seconds after the start event and both
// switches return.
TEST_F(Controls, StartSequenceEndToEndThroughClicks) {
    bench::Gauge& power = start("Power_switches");
    bench::Gauge& starting = start("Start_switches");
    // The pump switch is never clicked here: starting the gauge turns the pump on, and the
    // ignition is refused while the pump is off.
    start("Fuel_pump_switch");
    host.set(291, 100000);
    host.run_ticks(1);
    host.clear_records();
    host.click(power, 50, 50);
    // The battery click only sends an event. A tick has to pass before the host's master value
    // comes back to the switch picture and to the module's power test.
    host.run_ticks(1);
    EXPECT_EQ(icon(power, 1), 1) << "the BATT switch shows the host's master";
    EXPECT_EQ(heard(), (Heard{kClick, event(0x102c1)}));

    // Ignition has to come before the starter, which is refused out of turn. Ignition is the press
    // at x 125 and element 1, the starter the press at x 25 and element 2, so the numbers run
    // against the order on the panel.
    host.click(starting, 125, 50);
    EXPECT_EQ(heard(), Heard{kIgnition});
    host.click(starting, 25, 50);
    EXPECT_EQ(heard(), Heard{event(0x102b0)}) << "the start event, without a sound";
    int ticks = 0;
    // The limit is 30 seconds at 18 ticks a second, 540 ticks. If the engine never runs, the loop
    // ends there and the check for 1.0 below reports it.
    for (; ticks < 30 * 18; ++ticks) {
        host.run_ticks(1);
        // The engine is checked before the switches because both go off in the very update that
        // first sees it running, so the assertions below hold only for earlier ticks.
        if (host.value(kEngineRunningToken) != 0.0)
            break;
        ASSERT_EQ(icon(starting, 1), 1) << "the ignition stays on while the engine starts";
        ASSERT_EQ(icon(starting, 2), 1) << "and the starter";
    }
    EXPECT_GT(ticks, 18) << "the engine runs seconds after the start event, not at once";
    EXPECT_EQ(host.value(kEngineRunningToken), 1.0) << "within 30 s";
    EXPECT_EQ(icon(starting, 1), 0) << "both switches return at the update that sees it running";
    EXPECT_EQ(icon(starting, 2), 0);
    // Nothing has been cleared since the starter was pressed, so this covers the whole wait as
    // well as the return of the switches.
    EXPECT_EQ(heard(), Heard{}) << "the switches return in silence";
}

// After an accepted ignition the starter starts the engine with the power at exactly 1.0 alone,
// and is refused at any other value; the engine reported running returns both accepted switches
// at exactly 1.0 alone, and at any other value both stay on.
TEST_F(Controls, StartSwitchesTakePowerAndEngineAtExactlyOne) {
    bench::Gauge& g = start("Start_switches");
    start("Fuel_pump_switch");
    std::vector<double> values = test::kNotOne;
    values.push_back(1.0);
    double tick = 100;
    // The ignition accepted, then the starter pressed with the power at `power`.
    auto press_both = [&](double power) {
        // Ignition is always pressed with full power and a stopped engine, so the starter's result
        // depends on the power value under test alone.
        host.set(kPowerToken, 1.0);
        host.set(kEngineRunningToken, 0.0);
        update_at(g, ++tick);
        host.click(g, 125, 50);
        // The power changes between the two presses and needs its own update to take effect. The
        // heard() call after it throws away the ignition sound, so the returned list is the
        // starter's.
        host.set(kPowerToken, power);
        update_at(g, ++tick);
        heard();
        host.click(g, 25, 50);
        return heard();
    };
    auto engine_runs = [&](double engine) {
        host.set(kEngineRunningToken, engine);
        update_at(g, ++tick);
    };
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << "at " << v);
        EXPECT_EQ(press_both(v), v == 1.0 ? Heard{event(0x102b0)} : Heard{kBuzz}) << "the starter's power";
        // The engine puts the switches off here and not the nine-tick fall-back. In the first pass
        // the starter is pressed at tick 102, so a refusal would last until tick 111, while this
        // update comes at 103.
        engine_runs(1.0);
        ASSERT_EQ(icon(g, 1) + icon(g, 2), 0) << "both off for the next press";
        // A second, fully powered start gives two accepted switches, so that this time the engine
        // value is the only thing that varies.
        ASSERT_EQ(press_both(1.0), Heard{event(0x102b0)});
        engine_runs(v);
        EXPECT_EQ(icon(g, 1), v == 1.0 ? 0 : 1) << "ignition, the engine";
        EXPECT_EQ(icon(g, 2), v == 1.0 ? 0 : 1) << "starter, the engine";
        // When the value under test was not 1.0 both switches are still on, and the next pass
        // would find its ignition press refused. An engine at exactly 1.0 clears them.
        engine_runs(1.0);
        ASSERT_EQ(icon(g, 1) + icon(g, 2), 0) << "both off for the next value";
    }
}

// A refused press buzzes and shows the switch on until the update whose tick reaches the press's
// tick plus 9 (the drop tick, truncated); with the engine running it goes off at the next update.
TEST_F(Controls, RefusedPressesBuzzAndFallBackNineTicksLater) {
    enum Switch { Ignition = 1, Starter = 2 };
    const struct {
        const char* why;
        double power;
        bool pump_off;
        bool engine_running;
        bool ignition_first; // an accepted ignition press before the refused one
        Switch pressed;
    } cases[] = {
        {"no power", 0.0, false, false, false, Ignition},
        {"power just off 1.0", kJustBelowOne, false, false, false, Ignition},
        {"pump off", 1.0, true, false, false, Ignition},
        {"starter out of turn", 1.0, false, false, false, Starter},
        {"engine running", 1.0, false, true, false, Ignition},
        {"ignition already on", 1.0, false, false, true, Ignition},
        {"starter without power", 0.0, false, false, false, Starter},
    };
    // The enum values index this array, so slot 0 is an empty filler. They also serve as the
    // element numbers of the two switches.
    const At kSwitchAt[] = {{}, {125, 50}, {25, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Host fresh;
        const bench::Module& m = fresh.load(test::module_path("HxVarn"));
        bench::Gauge& g = fresh.start(m, "Start_switches");
        // Starting the pump gauge turns the pump on, so the click below turns it off for the one
        // case that needs that.
        bench::Gauge& pump = fresh.start(m, "Fuel_pump_switch");
        if (c.pump_off)
            fresh.click(pump, 20, 20);
        fresh.set(kPowerToken, c.power);
        fresh.set(kEngineRunningToken, c.engine_running ? 1.0 : 0.0);
        // The half tick shows where truncation falls: 50.5 plus 9 is 59.5, stored as drop tick 59.
        fresh.set(kTickToken, 50.5);
        fresh.update(g);
        if (c.ignition_first)
            fresh.click(g, kSwitchAt[Ignition].x, kSwitchAt[Ignition].y);
        // The pump click and the accepted ignition make sounds too. Clearing them here lets the
        // test demand exactly one sound, the buzz.
        fresh.clear_records();
        fresh.click(g, kSwitchAt[c.pressed].x, kSwitchAt[c.pressed].y);
        ASSERT_EQ(fresh.sounds().size(), 1u);
        EXPECT_EQ(fresh.sounds()[0].path, "sound\\Hxbuzz.wav");
        EXPECT_TRUE(fresh.key_events().empty()) << "a refused press sends nothing";
        fresh.update(g);
        if (c.engine_running) {
            EXPECT_EQ(g.element(c.pressed)->icon_state, 0) << "off again at the next update";
            continue;
        }
        EXPECT_EQ(g.element(c.pressed)->icon_state, 1) << "shown on";
        // The loop reads ticks 51.5 to 58.5, which truncate to 51 to 58, one short of the drop
        // tick. The exact 59.0 afterwards is then the first match.
        for (double tick = 51.5; tick < 59; ++tick) {
            fresh.set(kTickToken, tick);
            fresh.update(g);
            ASSERT_EQ(g.element(c.pressed)->icon_state, 1) << "at tick " << tick;
        }
        fresh.set(kTickToken, 59.0);
        fresh.update(g);
        EXPECT_EQ(g.element(c.pressed)->icon_state, 0) << "fallen back at tick 59";
    }
}

// The lamp test ends at the update whose tick truncates to its end tick, and at no other: an
// update that skips the end tick leaves the test running until the counter reads it.
TEST_F(Controls, FireTestEndsAtTheUpdateThatReadsItsEndTick) {
    // The end tick is the press tick plus 36, truncated: 10.4 gives 46, 100.2 gives 136 and -50.5
    // gives -14. Truncation goes toward zero, so -14.5 reads as -14 and ends the test while -15
    // does not.
    const struct {
        const char* how;
        double pressed_at;
        std::vector<std::pair<double, int>> updates; // tick read, lamp state after that update
    } cases[] = {
        {"an update every tick", 10.4, {{11, 1}, {44, 1}, {45, 1}, {46, 0}, {47, 0}}},
        {"the end tick read late within it", 10.4, {{45.5, 1}, {46.99, 0}}},
        {"the end tick skipped", 10.4, {{45.5, 1}, {47.5, 1}, {48, 1}, {46.5, 0}}},
        {"far past the end", 10.4, {{12, 1}, {5000, 1}, {46, 0}}},
        {"a counter that goes back", 100.2, {{120, 1}, {20, 1}, {135, 1}, {136, 0}}},
        {"back past the press, then on", 100.2, {{90, 1}, {135.9, 1}, {140, 1}, {136.1, 0}}},
        {"back onto the end tick from past it", 10.4, {{50, 1}, {46, 0}}},
        {"a negative end tick", -50.5, {{-15, 1}, {-14.5, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bench::Host fresh;
        const bench::Module& m = fresh.load(test::module_path("HxVarn"));
        bench::Gauge& g = fresh.start(m, "Fire_control");
        fresh.set(kPowerToken, 1.0);
        fresh.set(kTickToken, c.pressed_at);
        fresh.update(g);
        fresh.click(g, 20, 40);
        // A second update at the same tick brings the lamp and the button to the state the click
        // set.
        fresh.update(g);
        EXPECT_EQ(g.element(1)->icon_state, 1) << "the lamp burns";
        EXPECT_EQ(g.element(2)->icon_state, 1) << "and the button shows pressed";
        for (const auto& [tick, lamp] : c.updates) {
            fresh.set(kTickToken, tick);
            fresh.update(g);
            EXPECT_EQ(g.element(1)->icon_state, lamp) << "tick " << tick;
            EXPECT_EQ(g.element(2)->icon_state, lamp) << "tick " << tick;
        }
    }
}

TEST_F(Controls, FireTestRunsItsCourseWithoutPowerAndIgnoresASecondPress) {
    bench::Gauge& g = start("Fire_control");
    host.set(kPowerToken, 1.0);
    update_at(g, 10.4);
    host.click(g, 20, 40);
    EXPECT_EQ(heard(), Heard{kFireTest});
    // If this second press counted, it would move the end from tick 46 to tick 66, and the lamp
    // would still burn at the check at 46 below.
    update_at(g, 30);
    host.click(g, 20, 40);
    EXPECT_EQ(heard(), Heard{}) << "no sound, and the end stays at tick 46";
    host.set(kPowerToken, 0.0);
    update_at(g, 45);
    EXPECT_EQ(icon(g, 1), 1) << "power lost: the test goes on";
    update_at(g, 46);
    EXPECT_EQ(icon(g, 1), 0);
    host.set(kPowerToken, 0.0);
    host.click(g, 20, 40);
    // An accepted press would keep the lamp on at tick 47, as its end would lie 36 ticks ahead.
    update_at(g, 47);
    EXPECT_EQ(icon(g, 1), 0) << "an unpowered press starts nothing";
    EXPECT_EQ(heard(), Heard{});
}

// The start switches' fall-back is the same equality: a skipped drop tick leaves the switch on
// until a later refused press stores a drop tick that an update reads, and an accepted switch
// falls back too should the counter come back to a drop tick stored before.
TEST_F(Controls, StartSwitchFallsBackOnlyAtTheUpdateThatReadsItsDropTick) {
    bench::Gauge& g = start("Start_switches");
    start("Fuel_pump_switch");
    update_at(g, 50.5);
    host.click(g, 125, 50); // unpowered: refused, drop tick 59
    update_at(g, 55);
    EXPECT_EQ(icon(g, 1), 1);
    for (double tick : {61.0, 100.0}) {
        update_at(g, tick);
        EXPECT_EQ(icon(g, 1), 1) << "tick 59 skipped: still on at tick " << tick;
    }
    // The missed drop tick 59 can't come again while the counter rises, so the switch would stay
    // on. This press at tick 100 is refused as well but stores 109, and that releases it.
    host.click(g, 125, 50); // refused again, drop tick 109
    update_at(g, 108.9);
    EXPECT_EQ(icon(g, 1), 1);
    update_at(g, 109.2);
    EXPECT_EQ(icon(g, 1), 0) << "fallen back at the new drop tick";
    host.set(kPowerToken, 1.0);
    // The accepted press stores no drop tick of its own, so 109 from the last refusal is still
    // kept. This is why the switch holds through 130 and 200 and yet drops when the counter goes
    // back to 109.5.
    update_at(g, 120);
    host.click(g, 125, 50);
    EXPECT_EQ(heard().back(), kIgnition);
    for (double tick : {121.0, 130.0, 200.0}) {
        update_at(g, tick);
        EXPECT_EQ(icon(g, 1), 1) << "accepted: on at tick " << tick;
    }
    update_at(g, 109.5);
    EXPECT_EQ(icon(g, 1), 0) << "the counter back at the last drop tick";
}

// The throttle's value is the click's height in its slot, read against the height of the face as
// the host draws it: travel = H x 0.42727 truncated, then ((travel - y) x 16383) / (H x 0.42727) - y.
TEST_F(Controls, ThrottleSendsTheClicksHeightInItsSlot) {
    // At 220 pixels high the slot is 93.9994 and the travel 93. For y 0 this gives 93 x 16383 /
    // 93.9994 = 16208.8, sent as 16208; for y 46 it gives 8191.5 - 46, sent as 8145. At y 93 the
    // result is -93, which is sent as 0.
    const struct {
        int width_px; // the face is drawn 220 high at 246 wide
        int y;        // within the click area
        uint32_t value;
    } cases[] = {
        {246, 0, 16208}, {246, 46, 8145}, {246, 93, 0}, {492, 0, 16295}, {492, 93, 8098}, {492, 187, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawn " << c.width_px << " wide, y " << c.y);
        bench::Host fresh;
        const bench::Module& m = fresh.load(test::module_path("HxVarn"));
        bench::Gauge& g = fresh.start(m, "Throttle", {.width_px = c.width_px});
        // Both widths are whole multiples of 246, so the integer division is exact. The slot
        // starts at (43, 93) on the unscaled face, and y counts from its scaled top edge.
        const int scale = c.width_px / 246;
        fresh.click(g, 43 * scale + 5, 93 * scale + c.y);
        ASSERT_EQ(fresh.key_events().size(), 1u);
        EXPECT_EQ(fresh.key_events()[0], (bench::KeyEvent{0x1011c, c.value}));
        EXPECT_TRUE(fresh.sounds().empty()) << "the throttle makes no sound";
    }
}

// The throttle's mouse function as a host that breaks the rules might call it: before the gauge's
// ServiceInitialize stored its face, or with a face drawn 0 or fewer pixels high.
TEST_F(Controls, ThrottleWithoutAFaceToMeasureSendsNothing) {
    const bench::GaugeInfo& info = *module->find("Throttle");
    bench::Address function = 0;
    // The mouse areas are a list closed by an end marker. The walk takes the function address from
    // the child area, so the test can call the function without a started gauge or a host click.
    for (bench::MouseAreaView a{info.header.mouse_areas()}; a.kind() != bench::AreaEnd; a = a.next())
        if (a.kind() == bench::AreaChild)
            function = a.function();
    ASSERT_NE(function, 0u);
    using MouseFunction = uint32_t(__attribute__((stdcall))*)(int32_t*, uint32_t);
    // The point is relative to the mouse area and lies well inside the slot, so a missing face is
    // the only cause for sending nothing.
    int32_t point[2] = {5, 10};
    EXPECT_EQ(reinterpret_cast<MouseFunction>(static_cast<uintptr_t>(function))(point, 0x800000), 0u);
    EXPECT_TRUE(host.key_events().empty()) << "no background stored yet";

    bench::Gauge& g = start("Throttle");
    // The test changes the drawn height in the stored image itself, at offset 8, because a host
    // would normally give it a positive one. A height of 0 would otherwise mean a division by
    // zero.
    const bench::Address image = bench::StaticImageView{{g.element(0)->record}}.image();
    ASSERT_NE(image, 0u);
    for (int32_t height : {0, -220}) {
        bench::write_u32(image + 8, static_cast<uint32_t>(height));
        host.click(g, 48, 103);
        EXPECT_TRUE(host.key_events().empty()) << "face " << height << " pixels high";
    }
    // With the height put back the same function sends 16208 for the top of the slot, which shows
    // that the height alone had stopped it.
    bench::write_u32(image + 8, 220);
    host.click(g, 48, 93);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x1011c, 16208}}));
    // After kill the function must not read the image it stored at the start, and the direct call
    // checks that it finds none.
    host.kill(g);
    host.clear_records();
    EXPECT_EQ(reinterpret_cast<MouseFunction>(static_cast<uintptr_t>(function))(point, 0x800000), 0u);
    EXPECT_TRUE(host.key_events().empty()) << "the face released by kill";
}

// Host values beyond a 32-bit count take safe values: NaN counts as tick 0, a tick or a height
// beyond the range as its nearer end; the throttle's value stays within 0..16383.
TEST_F(Controls, ValuesBeyondTheRangeOfACountTakeSafeValues) {
    const double nan = std::nan(""), inf = INFINITY;
    bench::Gauge& fire = start("Fire_control");
    host.set(kPowerToken, 1.0);
    update_at(fire, nan);
    host.click(fire, 20, 40); // the test ends at tick 0 + 36
    update_at(fire, 35);
    EXPECT_EQ(icon(fire, 1), 1);
    update_at(fire, 36);
    EXPECT_EQ(icon(fire, 1), 0) << "a press at tick NaN counts from tick 0";
    update_at(fire, 1e12);
    host.click(fire, 20, 40); // the end tick 1e12 + 36 stops at the last count, 2147483647
    // One below the largest 32-bit count must leave the test running. A sum that wrapped round to
    // a negative number would never be matched by the infinite tick that follows.
    update_at(fire, 2147483646.0);
    EXPECT_EQ(icon(fire, 1), 1);
    update_at(fire, inf);
    EXPECT_EQ(icon(fire, 1), 0) << "an infinite tick is the last count";

    const bench::GaugeInfo& info = *module->find("Throttle");
    bench::Address function = 0;
    for (bench::MouseAreaView a{info.header.mouse_areas()}; a.kind() != bench::AreaEnd; a = a.next())
        if (a.kind() == bench::AreaChild)
            function = a.function();
    using MouseFunction = uint32_t(__attribute__((stdcall))*)(int32_t*, uint32_t);
    // The function is called directly so that it can get y values that no click inside the slot
    // could produce.
    const auto throttle_set = reinterpret_cast<MouseFunction>(static_cast<uintptr_t>(function));
    bench::Gauge& throttle = start("Throttle");
    const bench::Address image = bench::StaticImageView{{throttle.element(0)->record}}.image();
    const struct {
        int32_t face_px, y;
        uint32_t value;
    } cases[] = {
        {220, INT32_MIN, 16383}, {220, INT32_MAX, 0}, {INT32_MAX, 0, 2}, {INT32_MAX, INT32_MIN, 16383},
    };
    for (const auto& c : cases) {
        bench::write_u32(image + 8, static_cast<uint32_t>(c.face_px));
        // Clearing for each row lets the comparison demand exactly one event.
        host.clear_records();
        int32_t point[2] = {0, c.y};
        throttle_set(point, 0x800000);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x1011c, c.value}}))
            << "face " << c.face_px << " px, y " << c.y;
    }
}

// What each picture shows for the host's values.
TEST_F(Controls, PicturesFollowTheHostsValues) {
    const double nan = std::nan("");
    // The rows sit on both sides of each limit. The gear lights change above 10 and above 16000,
    // so 10 still shows 0 and 16000 still shows 1. The hydraulic values are held within 0 and
    // 960000, and rows such as 0.75 for Deice pass through unchanged. Negative zero must count as
    // zero and -1 as on.
    const struct {
        const char* gauge;
        int element;
        uint32_t token;
        double value;
        double shown; // the callback's result
    } cases[] = {
        {"Gear_lights", 1, 332, 0, 0},
        {"Gear_lights", 1, 332, 10, 0},
        {"Gear_lights", 1, 332, 10.5, 1},
        {"Gear_lights", 2, 333, 16000, 1},
        {"Gear_lights", 3, 334, 16001, 2},
        {"Gear_lights", 3, 334, 16384, 2},
        {"Gear_Handle", 1, 331, 16000, 0},
        {"Gear_Handle", 1, 331, 16001, 1},
        {"Control_surfaces", 2, 325, 0.3, 1},
        {"Control_surfaces", 2, 325, -0.0, 0},
        {"Switchbank", 2, 11, 0.5, 1},
        {"Switchbank", 2, 11, -0.0, 0},
        {"Switchbank", 5, 13, -1, 1},
        {"Switchbank", 3, 368, 0, 0},
        {"Hydraulic_Indicator", 2, 732, 1000000, 960000},
        {"Hydraulic_Indicator", 3, 732, -5, 0},
        {"Hydraulic_Indicator", 2, 732, 960000, 960000},
        {"Hydraulic_Indicator", 2, 732, 123456, 123456},
        {"Hydraulic_Indicator", 2, 732, nan, 0},
        {"Deice", 1, 742, 0.75, 0.75},
        {"Power_switches", 1, 364, 0.5, 0.5},
        {"Power_switches", 2, 565, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " element " << c.element << " at " << c.value);
        // A gauge named in several rows is started once and used again, and host values set by
        // earlier rows stay in force. A new row should set each value its result depends on.
        bench::Gauge* g = host.find_running("HxVarn", c.gauge);
        if (!g)
            g = &start(c.gauge);
        host.set(c.token, c.value);
        host.update(*g);
        EXPECT_EQ(g->element(c.element)->value[0], c.shown);
    }
    // The table above has already started this gauge, so the pointer can be used without a check.
    // Removing all its Control_surfaces rows would leave it null.
    bench::Gauge& flaps = *host.find_running("HxVarn", "Control_surfaces");
    host.set(328, 16383);
    host.update(flaps);
    EXPECT_DOUBLE_EQ(flaps.element(1)->slide_px[1], 16383 * 0.007935) << "just under 130 pixels down";
    EXPECT_EQ(flaps.element(1)->slide_px[0], 0);
    bench::Gauge& throttle = start("Throttle");
    host.set(558, 1.0);
    host.update(throttle);
    EXPECT_EQ(throttle.element(1)->slide_px[0], 77);
    EXPECT_EQ(throttle.element(1)->slide_px[1], -62);
}

TEST_F(Controls, LitRuleOfTheHydraulicDialAndTheWindowButtons) {
    // The numbers are the elements drawn, in order. On the hydraulic dial elements 1 and 3 take
    // the place of element 2 when lit; elements 2 and 3 both follow host variable 732, so the
    // reading stays visible either way. The CFP row expects no change.
    const struct {
        const char* gauge;
        std::vector<int> lit, unlit;
    } cases[] = {
        {"Hydraulic_Indicator", {0, 1, 3, 4, 5}, {0, 2, 4, 5}},
        {"Panel_control", {0, 1}, {0}},
        {"Lower_pnl_ctl", {0, 1}, {0}},
        {"CFP", {0}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        bench::Gauge& g = start(c.gauge);
        const struct {
            double power, lights;
            // The dial is lit only with power and lights both exactly 1.0, so each is tried at 0.0
            // and one step off 1.0. The last step lights it again to show that the unlit state
            // does not stick.
            bool lit;
        } steps[] = {{1.0, 1.0, true},
                     {1.0, 0.0, false},
                     {0.0, 1.0, false},
                     {kJustAboveOne, 1.0, false},
                     {1.0, kJustBelowOne, false},
                     {1.0, 1.0, true}};
        for (const auto& step : steps) {
            host.set(kPowerToken, step.power);
            host.set(kLightsToken, step.lights);
            host.update(g);
            EXPECT_EQ(test::drawn_depths(g), step.lit ? c.lit : c.unlit)
                << std::setprecision(17) << "power " << step.power << ", lights " << step.lights;
        }
    }
}

TEST_F(Controls, AreaEventsAreTheHostsToSend) {
    // For these areas the host sends the event itself with value 0. The points at y 20, 63 and 70
    // on Control_surfaces show that the bands have gaps where a click does nothing.
    const struct {
        const char* gauge;
        At at;
        uint32_t event; // 0: no area there
    } cases[] = {
        {"Gear_Handle", {20, 50}, 0x10022},
        {"Control_surfaces", {70, 50}, 0x10035},
        {"Control_surfaces", {40, 20}, 0x1003b},
        {"Control_surfaces", {40, 63}, 0 /* between bands */},
        {"Control_surfaces", {40, 70}, 0x1003d},
        {"Control_surfaces", {40, 130}, 0x10043},
        {"Panel_control", {10, 10}, 0x10173},
        {"Panel_control", {35, 10}, 0x10174},
        {"Lower_pnl_ctl", {20, 10}, 0x10173},
        {"CFP", {9, 9}, 0x10174},
        {"Switchbank", {65, 30}, 0 /* above the box */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " at (" << c.at.x << ", " << c.at.y << ")");
        bench::Gauge* g = host.find_running("HxVarn", c.gauge);
        if (!g)
            g = &start(c.gauge);
        // Full power rules out a missing supply as the reason for silence, so the rows that expect
        // no event really test the place of the click.
        host.set(kPowerToken, 1.0);
        host.update(*g);
        host.clear_records();
        host.click(*g, c.at.x, c.at.y);
        if (c.event)
            EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}}));
        else
            EXPECT_TRUE(host.key_events().empty());
        EXPECT_TRUE(host.sounds().empty());
        // A key event raised by the module would appear in the call log. An empty log beside a
        // recorded key event shows that the host took it from the area.
        EXPECT_TRUE(host.calls().empty()) << "the module runs no code for these";
    }
}

// A WAV file as a player reads it: a RIFF WAVE with a PCM format chunk and sound in its data.
TEST(ControlsSounds, EverySoundTheModulePlaysIsAPcmWaveBesideTheModules) {
    for (const char* name : {"Hxclick2.wav", "HxturbIG.WAV", "Hxbuzz.wav", "caover.wav"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GAUGE_MODULE_DIR) + "/sound/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A RIFF header of 12 bytes, a PCM format chunk of 24 and a data chunk header of 8 make
        // 44, the least a usable file can have. Stopping here also keeps the fixed reads below
        // inside the buffer.
        ASSERT_GE(bytes.size(), 44u);
        auto u32 = [&](size_t at) {
            // WAV numbers are little-endian. Each char goes through uint8_t first because a signed
            // char of 0xFF would spread its sign over the higher bytes.
            return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        // The RIFF size leaves out its own 8-byte header, so a cut-off file or extra bytes at the
        // end fail here.
        EXPECT_EQ(u32(4), bytes.size() - 8);
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        bool format = false;
        size_t samples = 0, loud = 0;
        // Each step skips the 8-byte chunk header, the content and a pad byte after an odd size: a
        // chunk of 5 bytes moves on by 14. Unknown chunks are passed over, and the condition stops
        // before a header that would not fit.
        for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
            const std::string id = bytes.substr(at, 4);
            const uint32_t size = u32(at + 4);
            // This has to hold before the content is read, since a false size would send the
            // sample loop past the end of the buffer.
            ASSERT_LE(at + 8 + size, bytes.size()) << "chunk " << id;
            if (id == "fmt ") {
                format = true;
                EXPECT_EQ(u16(at + 8), 1) << "PCM";
                EXPECT_EQ(u16(at + 10), 1) << "mono";
                EXPECT_GE(u32(at + 12), 8000u) << "sample rate";
                EXPECT_EQ(u16(at + 22), 16) << "bits a sample";
            } else if (id == "data") {
                ASSERT_TRUE(format) << "the format comes before the data";
                // With 16-bit mono each sample takes two bytes, so halving the size gives the
                // count.
                samples = size / 2;
                for (size_t s = 0; s < samples; ++s)
                    loud += std::abs(int16_t(u16(at + 8 + 2 * s))) > 1000;
            }
        }
        // With no data chunk both counts stay 0 and both checks fail. The second asks that more
        // than a twentieth of the samples exceed 1000 in size, so a file of silence or faint noise
        // doesn't pass.
        EXPECT_GT(samples, 500u) << "some sound";
        EXPECT_GT(loud, samples / 20) << "audible";
    }
}

} // namespace
