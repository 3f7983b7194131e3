// A recording's lines in flight files: read, refused with their line, written back exactly, played in order.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <string>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "bench/host/files.h"
#include "bench/host/text_lines.h"
#include "support.h"

namespace {

using bench::FlightInput;

// Kept whole because the replay's warning about another layout quotes this path, and the expected
// text below is built from it.
const std::string kPanelLayout = std::string(GAUGE_LAYOUT_DIR) + "/panel.layout";

std::string fault_of(const std::string& text) {
    return test::fault_of([&] { bench::parse_flight(text, "f.flight"); });
}

// Compares the stored 64 bits. Unlike ==, it tells -0.0 from 0.0, and it calls a NaN equal to
// itself when the bits agree.
bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

TEST(RecordedLines, EachInputReadsAsItsLineSays) {
    const bench::Flight flight = bench::parse_flight(R"(name altimeter 76
module HxVarn digest 0x0123456789abcdef
layout "panel one.layout" digest 0xFEDCBA9876543210
at 0.05 mouse down 412 -3
at 0.05 type altimeter 29.5
at 0.05 update
at 0.11 hold left on
at 0.11 clock pause
at 0.11 clock speed 2.5
at 0.11 view night on
at 0.11 view outlines off
at 0.16 window lower closed
at 0.16 inexact "the modules were reloaded"
at 0.16 mouse up 0 32767
)",
                                                     "f.flight");
    using bench::FlightClock, bench::FlightView;
    // In the order of the lines. A pause names no factor and carries 1, and the coordinates
    // include a negative one and 32767, the largest the parser takes.
    const bench::FlightInputKind expected[] = {
        bench::FlightMouse{bench::MouseAction::Down, 412, -3},
        bench::FlightTyped{76, 29.5},
        bench::FlightUpdate{},
        bench::FlightHold{bench::StickKey::Left, true},
        FlightClock{FlightClock::Pause, 1},
        FlightClock{FlightClock::Speed, 2.5},
        FlightView{FlightView::Night, true},
        FlightView{FlightView::Outlines, false},
        bench::FlightWindow{"lower", false},
        bench::FlightInexact{"the modules were reloaded"},
        bench::FlightMouse{bench::MouseAction::Up, 0, 32767},
    };
    // Stops here on a wrong count, since the loop reads expected by the index of the inputs.
    ASSERT_EQ(flight.inputs.size(), std::size(expected));
    for (size_t i = 0; i < flight.inputs.size(); ++i) {
        EXPECT_EQ(flight.inputs[i].input, expected[i]) << "line " << flight.inputs[i].line;
        EXPECT_EQ(flight.inputs[i].line, static_cast<int>(i) + 4);
    }
    EXPECT_EQ(flight.inputs[3].at_s, 0.11);
    ASSERT_EQ(flight.modules.size(), 1u);
    EXPECT_EQ(flight.modules[0].name, "HxVarn");
    EXPECT_EQ(flight.modules[0].digest, 0x0123456789abcdefull);
    ASSERT_TRUE(flight.layout);
    EXPECT_EQ(flight.layout->name, "panel one.layout");
    // Written in capitals in the text: hexadecimal digits read the same in either case.
    EXPECT_EQ(flight.layout->digest, 0xfedcba9876543210ull);
    // Recorded inputs have a list of their own, apart from the set, ramp and click lines of a
    // flight written by hand.
    EXPECT_TRUE(flight.changes.empty() && flight.clicks.empty());
    // The last input is at 0.16 s, which alone would give a flight of 3 ticks. The next line shows
    // that past one second the last input sets the length.
    EXPECT_EQ(flight.duration_s, 1) << "a flight lasts at least a second";
    EXPECT_EQ(bench::parse_flight("at 90 update\n", "f.flight").duration_s, 90) << "inputs count to its end";
}

TEST(RecordedLines, FaultsNameTheFileAndLine) {
    // Messages are compared whole. Several cases sit just beyond a limit: 40000 exceeds 32767,
    // 1e400 is too large for a double and counts as no number, 20 exceeds the clock's factor of
    // 16, and a digest needs exactly 16 digits, so 0x12 is refused. Where two lines clash, the
    // second is blamed and the first is named.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"at 1 mouse press 1 2", "f.flight:1: the mouse action \"press\" is not down, move or up"},
        {"at 1 mouse down 1", "f.flight:1: expected: at TIME mouse down|move|up X Y"},
        {"at 1 mouse down 1 40000",
         "f.flight:1: the mouse's y \"40000\" is not a whole number of panel pixels from -32767 to 32767"},
        {"at 1 mouse up 1.5 2",
         "f.flight:1: the mouse's x \"1.5\" is not a whole number of panel pixels from -32767 to 32767"},
        {"at 1 type 1 5", "f.flight:1: token 1 is the tick counter, which the bench advances itself"},
        {"at 1 type airspeed 5",
         "f.flight:1: \"airspeed\" is neither a token number nor a name given with `name`"},
        {"at 1 type 76 high", "f.flight:1: the value \"high\" is not a number"},
        {"at 1 type 76 1e400", "f.flight:1: the value \"1e400\" is not a number"},
        {"at 1 update now", "f.flight:1: expected: at TIME update"},
        {"at 1 hold up maybe", "f.flight:1: the hold \"maybe\" is not off or on"},
        {"at 1 hold fire on", "f.flight:1: the key \"fire\" is not up, down, left or right"},
        {"at 1 clock speed 20", "f.flight:1: the clock's speed 20 is not a factor from 0.1 to 16"},
        {"at 1 clock speed", "f.flight:1: expected: at TIME clock speed FACTOR"},
        {"at 1 clock rewind", "f.flight:1: the clock's change \"rewind\" is not pause, run or step"},
        {"at 1 clock", "f.flight:1: the clock's change (pause, run, step or speed) is missing"},
        {"at 1 view sunset on", "f.flight:1: the view \"sunset\" is not night or outlines"},
        {"at 1 window lower ajar", "f.flight:1: the window's state \"ajar\" is not closed or open"},
        {"at 1 inexact", "f.flight:1: expected: at TIME inexact \"WHY\""},
        {"at 1 rewind 5",
         "f.flight:1: unknown change \"rewind\" (expected set, ramp, click, mouse, type, update, "
         "hold, clock, view, window or inexact)"},
        {"module HxVarn 0x0123456789abcdef",
         "f.flight:1: expected: module NAME digest 0xDIGEST (16 hexadecimal digits)"},
        {"layout p.layout digest 0x12",
         "f.flight:1: expected: layout NAME digest 0xDIGEST (16 hexadecimal digits)"},
        {"module HxVarn digest 0x0123456789abcdeg",
         "f.flight:1: expected: module NAME digest 0xDIGEST (16 hexadecimal digits)"},
        {"module HxVarn digest 0x0123456789abcdef\nmodule HxVarn digest 0x0123456789abcdef",
         "f.flight:2: the module HxVarn is already given on line 1"},
        {"layout a digest 0x0123456789abcdef\nlayout b digest 0x0123456789abcdef",
         "f.flight:2: the layout is already given on line 1"},
        {"duration 5\nat 6 update", "f.flight:2: the input at 6 s lies past the flight's end at 5 s"},
        {"recorded yesterday",
         "f.flight:1: unknown statement \"recorded\" (expected name, duration, at, start, "
         "leg, engine, module or layout)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault_of(c.text), c.fault) << c.text;
}

// The fields of two flights, every number by its bits and every line where the writer puts it.
void expect_same_flight(const bench::Flight& a, const bench::Flight& b) {
    EXPECT_EQ(a.names, b.names);
    EXPECT_TRUE(same_bits(a.duration_s, b.duration_s));
    // A failed ASSERT leaves only this function, and the caller goes on. The counts are asserted
    // before each loop because the loop indexes both lists.
    ASSERT_EQ(a.changes.size(), b.changes.size());
    for (size_t i = 0; i < a.changes.size(); ++i) {
        const bench::FlightChange &x = a.changes[i], &y = b.changes[i];
        EXPECT_TRUE(same_bits(x.at_s, y.at_s) && x.token == y.token && x.ramp == y.ramp &&
                    same_bits(x.value, y.value) && same_bits(x.over_s, y.over_s))
            << "change " << i;
    }
    ASSERT_EQ(a.clicks.size(), b.clicks.size());
    for (size_t i = 0; i < a.clicks.size(); ++i)
        EXPECT_TRUE(same_bits(a.clicks[i].at_s, b.clicks[i].at_s) &&
                    a.clicks[i].module == b.clicks[i].module && a.clicks[i].gauge == b.clicks[i].gauge &&
                    a.clicks[i].x_px == b.clicks[i].x_px && a.clicks[i].y_px == b.clicks[i].y_px)
            << "click " << i;
    ASSERT_EQ(a.inputs.size(), b.inputs.size());
    for (size_t i = 0; i < a.inputs.size(); ++i) {
        // Inputs compare by kind and value but not by line, because the writer orders the
        // statements its own way.
        EXPECT_TRUE(same_bits(a.inputs[i].at_s, b.inputs[i].at_s) && a.inputs[i].input == b.inputs[i].input)
            << "input " << i;
        if (const auto* t = std::get_if<bench::FlightTyped>(&a.inputs[i].input)) {
            // The comparison above may use ==, which takes -0.0 for 0.0, so a typed value is
            // checked again by its bits. If b holds another kind of input here, std::get throws
            // and the test fails.
            EXPECT_TRUE(same_bits(t->value, std::get<bench::FlightTyped>(b.inputs[i].input).value));
        }
    }
    ASSERT_EQ(a.modules.size(), b.modules.size());
    for (size_t i = 0; i < a.modules.size(); ++i)
        EXPECT_TRUE(a.modules[i].name == b.modules[i].name && a.modules[i].digest == b.modules[i].digest);
    ASSERT_EQ(a.layout.has_value(), b.layout.has_value());
    if (a.layout) {
        EXPECT_TRUE(a.layout->name == b.layout->name && a.layout->digest == b.layout->digest);
    }
    // Both must have a plan or both lack one. Only then is it enough to test a before
    // dereferencing both.
    ASSERT_EQ(a.plan.has_value(), b.plan.has_value());
    if (a.plan) {
        const bench::FlightStart &s = a.plan->start, &t = b.plan->start;
        EXPECT_TRUE(same_bits(s.latitude_deg, t.latitude_deg) &&
                    same_bits(s.longitude_deg, t.longitude_deg) && same_bits(s.heading_deg, t.heading_deg) &&
                    same_bits(s.airspeed_kt, t.airspeed_kt));
        ASSERT_EQ(a.plan->legs.size(), b.plan->legs.size());
        for (size_t i = 0; i < a.plan->legs.size(); ++i) {
            const bench::Leg &x = a.plan->legs[i], &y = b.plan->legs[i];
            // Two empty optionals are equal, so a setting the leg leaves out must still be left
            // out after writing. The wind is compared field by field, and the has_value test
            // before it ensures that y has a wind wherever x has one.
            EXPECT_TRUE(
                same_bits(x.duration_s, y.duration_s) && x.heading_deg == y.heading_deg &&
                x.turn_rate_deg_s == y.turn_rate_deg_s && x.airspeed_kt == y.airspeed_kt &&
                x.acceleration_kt_s == y.acceleration_kt_s && x.wind.has_value() == y.wind.has_value() &&
                (!x.wind || (x.wind->from_deg == y.wind->from_deg && x.wind->speed_kt == y.wind->speed_kt)))
                << "leg " << i;
        }
    }
    ASSERT_EQ(a.engine.has_value(), b.engine.has_value());
    if (a.engine) {
        EXPECT_TRUE(a.engine->tank_a_lb == b.engine->tank_a_lb && a.engine->tank_b_lb == b.engine->tank_b_lb);
    }
}

// Values that a decimal text of fewer digits, a comparison with == or a library's own reading
// would not bring back: negative zero, the smallest numbers, the largest, and sums that have no
// short decimal form.
const double kAwkward[] = {0.1 + 0.2,
                           1.0 / 3,
                           -0.0,
                           5e-324,
                           1e-310,
                           -2.2250738585072014e-308,
                           DBL_MAX,
                           5811345.123456789,
                           3.753e12,
                           123456789012345678.0,
                           1 - DBL_EPSILON / 2};

TEST(RecordedLines, WrittenFlightsReadBackTheSame) {
    // Each value goes in twice, as a typed input and as a set, so both ways of writing a number
    // are tried. The lines use the name speed, so they must follow the name statement in the text
    // they are appended to.
    std::string awkward;
    for (double v : kAwkward)
        awkward += "at 0.05 type speed " + bench::exact_number(v) + "\nat 3.5 set 600 " +
                   bench::exact_number(v) + "\n";
    // The times stand out of order (3.5, then 0.05, then 2) and several statements share one, so
    // the writer must keep the order that matters. The quoted reason holds a #, which must not
    // start a comment there.
    const std::string everything = R"(# every statement a flight may hold, and several at one time
name speed 61
name gear 331
module HxVarn digest 0x00000000000000ff
layout "my panel.layout" digest 0xffffffffffffffff
start lat -33.9 lon 151.2 heading 090 airspeed 250
leg 20 wind 030 40
leg 30 turn -3 accelerate -1.5
leg 0.5 airspeed 180 heading 270
engine fuel 900 1000.25
at 3.5  click HxVarn "Power_switches" 57 53
at 3.5  ramp speed 240 over 2.75
at 3.5  mouse move -5 17
at 3.5  hold right off
at 3.5  window "lower panel" open
at 0.05 clock step
at 0.05 view outlines on
at 0.05 inexact "a reason # with a hash"
at 2    update
at 2    set gear 16383
)" + awkward;
    const std::string text = everything;
    // The demo's text goes the same way, as a complete flight beside this made-up one.
    for (const std::string& source : {text, bench::demo_flight_text()}) {
        const bench::Flight read = bench::parse_flight(source, "f.flight");
        const std::string written = bench::flight_text(read);
        SCOPED_TRACE(written.substr(0, 400));
        const bench::Flight again = bench::parse_flight(written, "written.flight");
        expect_same_flight(read, again);
        // Writing what was read back must give the same text, which also covers details that the
        // comparison of fields leaves out.
        EXPECT_EQ(bench::flight_text(again), written);
    }
    // The round trip alone would pass if the parser misread a number the same way both times. Here
    // the values read are held against the constants themselves.
    const bench::Flight read = bench::parse_flight(text, "f.flight");
    std::vector<double> typed;
    for (const FlightInput& input : read.inputs)
        if (const auto* t = std::get_if<bench::FlightTyped>(&input.input))
            typed.push_back(t->value);
    ASSERT_EQ(typed.size(), std::size(kAwkward));
    for (size_t i = 0; i < std::size(kAwkward); ++i) {
        EXPECT_TRUE(same_bits(typed[i], kAwkward[i])) << i;
        // The gear's set and the speed's ramp take the first two places among the changes, so the
        // awkward values start at index 2.
        EXPECT_TRUE(same_bits(read.changes[i + 2].value, kAwkward[i])) << i;
    }
}

// A recording writes each tick's time in hundredths, rounded down: read back, it falls on that
// tick both by the flight's rule (the first tick at that time or later) and by render's --at
// (the nearest tick).
TEST(RecordedLines, TickTimesFallOnTheirTick) {
    auto check = [](long tick) {
        const std::string text = bench::exact_number(bench::tick_time_s(tick));
        const auto dot = text.find('.');
        // The point and at most two digits may follow: in "12.05" the size 5 less the point's
        // index 2 gives 3. A whole second has no point at all.
        ASSERT_TRUE(dot == std::string::npos || text.size() - dot <= 3) << text;
        const double t_s = *bench::parse_number(text);
        // Tick 1 is at 0.0556 s and is written 0.05: it lies at or after that time and tick 0
        // before it, so tick 1 is the first to qualify. Rounding up to 0.06 would make it tick 2.
        EXPECT_TRUE(double(tick) / bench::kTicksPerSecond >= t_s &&
                    double(tick - 1) / bench::kTicksPerSecond < t_s)
            << tick << " " << text;
        // Rounding down loses less than 0.01 s, or 0.18 of a tick, so the nearest tick is still
        // the right one: 0.05 * 18 = 0.9 rounds to 1.
        EXPECT_EQ(std::lround(t_s * bench::kTicksPerSecond), tick) << text;
    };
    // The first 40000 ticks, about 37 minutes, are tried one by one.
    for (long tick = 1; tick <= 40000; ++tick)
        check(tick);
    // From a full day down, samples are enough. 997 shares no factor with 18, so the steps reach
    // each of the 18 positions a tick can have within a second.
    for (long tick = 86400L * bench::kTicksPerSecond; tick > 40000; tick -= 997)
        check(tick);
    EXPECT_EQ(bench::exact_number(bench::tick_time_s(1)), "0.05");
    EXPECT_EQ(bench::exact_number(bench::tick_time_s(217)), "12.05");
    EXPECT_EQ(bench::exact_number(bench::tick_time_s(18)), "1");
}

// The panel's area that sends an event, at its centre: in panel pixels, and in the gauge's own.
struct PanelPoint {
    int x_px, y_px;
    // A mouse line counts from the panel's corner and a click line from the gauge's, so the same
    // spot needs both pairs.
    int gauge_x_px, gauge_y_px;
    std::string click; // MODULE "GAUGE" for a flight's click
};
// Takes the first child area with this event, in the order of the panel's gauges. The centre is
// cut to whole pixels, and the gauge's place in the layout is added for the panel's pair. The
// gauges and their layout entries are matched by index. When no area sends the event the test is
// marked as failed and zeros come back, so the caller still runs on.
PanelPoint area_centre(const bench::Panel& panel, uint32_t event_id) {
    for (size_t i = 0; i < panel.gauges.size(); ++i)
        for (const bench::MouseBox& box : bench::mouse_boxes(*panel.gauges[i]))
            if (box.kind == bench::AreaChild && box.event_id == event_id) {
                const int x = static_cast<int>(box.x + box.w / 2), y = static_cast<int>(box.y + box.h / 2);
                // Adding the gauge's offset is right only when the gauge is drawn at its own size.
                // On a scaled gauge the area's pixels would have to be scaled first.
                EXPECT_EQ(panel.gauges[i]->drawn_width(), panel.gauges[i]->background_width());
                return {panel.layout.gauges[i].x_px + x, panel.layout.gauges[i].y_px + y, x, y,
                        panel.layout.gauges[i].module + " \"" + panel.layout.gauges[i].gauge + "\""};
            }
    ADD_FAILURE() << "no area sends 0x" << std::hex << event_id;
    return {0, 0, 0, 0, ""};
}

// A flight played on the whole panel.
struct OnThePanel {
    // Members are built in the order they are declared: the panel needs the host, and the player
    // needs the flight, the host and the panel. Moving a declaration would hand over something not
    // yet built.
    explicit OnThePanel(const std::string& text) : flight(bench::parse_flight(text, "f.flight")) {}
    bench::Flight flight;
    bench::Host host;
    bench::Panel panel = bench::open_panel(host, bench::read_layout(kPanelLayout), GAUGE_MODULE_DIR);
    bench::FlightPlayer player{flight, host, &panel};
};

constexpr uint32_t kSettingUp = 0x1015b; // the altimeter setting knob: 0.01 inch a click
constexpr uint32_t kSettingToken = 76;

// A tick plays its inputs first, in file order, before the flight's own changes and clicks: as
// the live bench takes the pilot's inputs between its ticks.
TEST(RecordedLines, ATicksInputsComeFirstInFileOrder) {
    // Found on a panel that is gone before the cases load the modules anew.
    const PanelPoint knob = [] {
        // An empty flight is enough here, since only the panel's areas are looked at.
        OnThePanel probe("");
        return area_centre(probe.panel, kSettingUp);
    }();
    // Down and up at the same point and in the same tick make one click of the knob, a step of
    // 0.01.
    const std::string press = "at 1 mouse down " + std::to_string(knob.x_px) + " " +
                              std::to_string(knob.y_px) + "\nat 1 mouse up " + std::to_string(knob.x_px) +
                              " " + std::to_string(knob.y_px) + "\n";
    const struct {
        std::string flight;
        double setting;
    } cases[] = {
        {"at 1 set 76 30\n" + press, 30},       // the click first, then the flight's set
        {"at 1 type 76 29.5\n" + press, 29.51}, // typed, then clicked
        {press + "at 1 type 76 29.5\n", 29.5},  // clicked, then typed
        // the click first, from 0 to the knob's least, then the set, then the flight's own click
        {press + "at 1 click " + knob.click + " " + std::to_string(knob.gauge_x_px) + " " +
             std::to_string(knob.gauge_y_px) + "\nat 1 set 76 30\n",
         30.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flight);
        OnThePanel played(c.flight);
        // Tick 17 is the last before 1 s and must leave the setting at 0. The case's lines then
        // all fall in tick 18, so the result depends on nothing but their order within that tick.
        played.player.play_to(bench::kTicksPerSecond - 1);
        EXPECT_EQ(played.host.value(kSettingToken), 0);
        played.player.play_to(bench::kTicksPerSecond);
        EXPECT_NEAR(played.host.value(kSettingToken), c.setting, 1e-9);
    }
}

// What a replay cannot follow exactly it says, with the line that says so.
TEST(RecordedLines, AReplaySaysWhereItCannotBeExact) {
    const std::string hxvarn = test::module_path("HxVarn");
    // Room for 0x, 16 digits and the closing zero, 19 characters in all. The digests are taken
    // from the files in use, so the first case keeps matching after the module is rebuilt or the
    // layout edited.
    char digest[24];
    std::snprintf(digest, sizeof digest, "0x%016llx",
                  static_cast<unsigned long long>(
                      bench::file_digest(bench::read_regular_file(hxvarn, bench::kMaxModuleFileBytes))));
    char layout_digest[24];
    std::snprintf(layout_digest, sizeof layout_digest, "0x%016llx",
                  static_cast<unsigned long long>(
                      bench::file_digest(bench::read_regular_file(kPanelLayout, bench::kMaxTextFileBytes))));
    const struct {
        std::string flight;
        std::vector<std::string> warnings; // at construction, then after 2 s
    } cases[] = {
        {"module HxVarn digest " + std::string(digest) + "\nlayout panel.layout digest " + layout_digest +
             "\nat 1 window lower open\nat 1 window console open\n",
         {}},
        {"module HxVarn digest 0x0000000000000000\n",
         {"f.flight:1: the module " + hxvarn +
          " is not the file the recording ran: the replay may differ from "
          "the live run"}},
        {"module Nosuch digest 0x0000000000000000\n",
         {"f.flight:1: the recording ran the module Nosuch, which this panel does not: the replay may differ "
          "from the live run"}},
        {"layout other.layout digest " + std::string(layout_digest) + "\n",
         {"f.flight:1: the recording was made on the layout other.layout, not on " + kPanelLayout +
          ": the mouse may land elsewhere"}},
        {"at 1 inexact \"the panel was reloaded\"\n",
         {"f.flight:1: at 1.00 s the live run cannot be replayed exactly from here on: the panel was "
          "reloaded"}},
        {"at 1 window lower closed\nat 1 window lower open\nat 1.5 window console closed\nat 1.5 window "
         "attic open\n",
         {"f.flight:3: at 1.50 s the window console is open, where the live run had it closed: the replay "
          "differs from here on",
          "f.flight:4: the panel has no window attic, which the live run had"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flight);
        OnThePanel played(c.flight);
        // Taken before a tick is played: a different module or layout is known as soon as the
        // player is made. The later call must bring only new warnings, since the expected list has
        // each one once.
        std::vector<std::string> warnings = played.player.take_warnings();
        // Two seconds reach past the last input of these cases, at 1.5 s.
        played.player.play_to(2 * bench::kTicksPerSecond);
        for (const std::string& w : played.player.take_warnings())
            warnings.push_back(w);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(RecordedLines, TheMouseNeedsAPanel) {
    bench::Host host;
    for (const char* text : {"at 1 mouse down 1 1\n", "at 2 update\n"}) {
        const bench::Flight flight =
            bench::parse_flight(std::string("at 0.5 type 76 30\n") + text, "f.flight");
        // Making the player is enough to raise the fault, so a flight that cannot be played whole
        // is refused before its first input.
        EXPECT_EQ(test::fault_of([&] { bench::FlightPlayer(flight, host); }),
                  "f.flight:2: the mouse and the panel's updates are played on a panel: give the layout the "
                  "flight was recorded on");
    }
    const bench::Flight flight = bench::parse_flight("at 0.5 type 76 30\nat 1 hold up on\n", "f.flight");
    bench::FlightPlayer typed(flight, host);
    // Tick 18 is 1 s, so both the typed value at 0.5 s and the hold at 1 s have been played.
    typed.play_to(18);
    EXPECT_EQ(host.value(kSettingToken), 30) << "other inputs play without one";
}

} // namespace
