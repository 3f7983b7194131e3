// What the altimeter and the airspeed meter share, run over each instrument's table of cases.
#include "tape_instrument.h"

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "bench/host/guard.h"

namespace test {

namespace {

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Values beside the instrument's own cases that a host may hand a drum: both zeros, NaNs of
// several patterns (the quiet one first), infinities, values beyond a 32-bit count, the smallest
// double, digits on and just off their boundaries.
const std::vector<double> kDrumProbes = {
    0.0,
    -0.0,
    std::bit_cast<double>(0x7ff8000000000000ull),
    std::bit_cast<double>(0xfff8000000000000ull),
    std::bit_cast<double>(0x7ff0000000000001ull),
    std::bit_cast<double>(0x7ff8000000000123ull),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    1e300,
    -1e300,
    3e9,
    -3e9,
    5e-324,
    0.5,
    0.005,
    9.995,
    99.99,
    999.99,
    29.92,
    -29.92,
    std::nextafter(100000.0, 0.0),
};

// A drum's y axis as the host hands it to the drum's callback: the variable record inside the
// element, and the callback, called with that record as a host calls it.
bench::Address drum_variable(const bench::Gauge& g, int drum) {
    return g.element(drum)->record + bench::MovingImageView::kY.variable;
}

double ask_drum(const bench::Gauge& g, int drum) {
    const bench::Address callback =
        bench::read_u32(g.element(drum)->record + bench::MovingImageView::kY.variable_callback);
    const uint32_t variable = drum_variable(g, drum);
    double position = 0;
    EXPECT_EQ(
        bench::contain("asking a drum", [&] { position = bench::call_module_f64(callback, &variable, 1); }),
        "");
    return position;
}

// The same after writing v into the drum's record, as the host does before it asks.
double ask_drum(const bench::Gauge& g, int drum, double v) {
    bench::HostVariableView{drum_variable(g, drum)}.set_value(v);
    return ask_drum(g, drum);
}

} // namespace

// Runs one set of checks over an instrument's table of cases, with a new host and gauge for each
// test. Most drum and strip checks set a token, update the gauge and compare what it then shows
// with the table; the update has to come between, since the elements are read as they were last
// updated. A token leads to its drums through the table's counters, and one without a counter
// throws, which fails the test. The knob checks read recorded events, so they clear the record
// first.
const Counter& TapeInstrument::counter(uint32_t token) const {
    for (const Counter& c : GetParam()->counters)
        if (c.token == token)
            return c;
    throw std::logic_error("no counter shows token " + std::to_string(token));
}

// Keeps the counter's order, highest digit first, so the result compares directly with the tables.
// Each drum number must be an element of the gauge's chain.
std::vector<double> TapeInstrument::drums(uint32_t token) const {
    std::vector<double> shown;
    for (int drum : counter(token).drums)
        shown.push_back(gauge->element(drum)->value[1]);
    return shown;
}

TEST_P(TapeInstrument, RecordsAreThoseOfTheInstrument) {
    expect_one_gauge_module(*module, GetParam()->header);
    expect_chain(*gauge, GetParam()->chain, ChainEnd::NullList);
    expect_pictures(*module, GetParam()->pictures);
}

TEST_P(TapeInstrument, MouseListHasTwoKnobsOfTwoHalves) {
    expect_mouse_areas(*gauge, GetParam()->mouse_areas);
}

TEST_P(TapeInstrument, SteppedDrumsShowWholeDigits) {
    for (const DrumCase& c : GetParam()->drum_cases) {
        host.set(c.token, c.value);
        host.update(*gauge);
        EXPECT_EQ(drums(c.token), c.drums) << "token " << c.token << " at " << c.value;
    }
}

// Decimals and scales such as 0.01 and 0.00001 are not exact in floating point; the counters
// still show what the pilot set, not the digit below it.
TEST_P(TapeInstrument, EveryStepOfTheKnobsShowsItsOwnDigits) {
    for (const DrumSweep& sweep : GetParam()->sweeps) {
        const size_t digits = counter(sweep.token).drums.size();
        // A digit stands at ten times its value. With four drums and a divisor of 100, n = 2992
        // sets 29.92 and wants {20, 90, 90, 20}; n = 45 sets 0.45 and wants {0, 0, 40, 50}, as
        // `rest` runs out and leaves leading zeros. `step` must be above 0 or the loop does not
        // end.
        for (int n = sweep.first; n <= sweep.last; n += sweep.step) {
            host.set(sweep.token, n / sweep.divisor);
            host.update(*gauge);
            std::vector<double> want(digits);
            for (int rest = n, i = static_cast<int>(digits) - 1; i >= 0; --i, rest /= 10)
                want[i] = 10.0 * (rest % 10);
            ASSERT_EQ(drums(sweep.token), want) << "token " << sweep.token << " at " << n / sweep.divisor;
        }
    }
}

// A counter's drums keep what they last worked out for one value. Asked in any order, each drum
// given a value of its own or asked again with what its record holds, a drum gives for a value
// what it gives for that value worked out afresh, bit for bit, whatever it or the others were
// asked before.
TEST_P(TapeInstrument, EachDrumGivesForAValueWhatItGivesAloneWhateverCameBefore) {
    std::vector<double> values = kDrumProbes;
    std::vector<int> drums;
    for (const DrumCase& c : GetParam()->drum_cases)
        values.push_back(c.value);
    for (const Counter& c : GetParam()->counters)
        drums.insert(drums.end(), c.drums.begin(), c.drums.end());
    std::map<std::pair<int, uint64_t>, uint64_t> alone;
    for (int drum : drums)
        for (double v : values) {
            ask_drum(*gauge, drum, v == 1.0 ? 2.0 : 1.0);
            alone[{drum, bits(v)}] = bits(ask_drum(*gauge, drum, v));
        }
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int drum = drums[(seed >> 8) % drums.size()];
        const bool written = (seed >> 20) % 4 != 0;
        const double v = written ? values[(seed >> 12) % values.size()]
                                 : bench::HostVariableView{drum_variable(*gauge, drum)}.value();
        const double position = written ? ask_drum(*gauge, drum, v) : ask_drum(*gauge, drum);
        ASSERT_EQ(bits(position), (alone[{drum, bits(v)}]))
            << "call " << i << ": drum " << drum << (written ? " given " : " asked again at ") << v;
    }
}

// At load a counter keeps the drums of the quiet NaN: asked first for it, every drum stands where
// it stands for any NaN worked out, at 0.
TEST_P(TapeInstrument, DrumsAskedFirstForTheQuietNaNStandAsAnyNaNWorkedOut) {
    const double quiet = kDrumProbes[2];
    for (const Counter& c : GetParam()->counters) {
        std::vector<uint64_t> first;
        for (int drum : c.drums)
            first.push_back(bits(ask_drum(*gauge, drum, quiet)));
        for (size_t i = 0; i < c.drums.size(); ++i)
            for (double nan : {quiet, kDrumProbes[3], kDrumProbes[4], kDrumProbes[5]}) {
                ask_drum(*gauge, c.drums[i], 1.0);
                EXPECT_EQ(first[i], bits(ask_drum(*gauge, c.drums[i], nan))) << "drum " << c.drums[i];
                EXPECT_EQ(first[i], bits(0.0)) << "drum " << c.drums[i];
            }
    }
}

// Two instances of the gauge share its records and the module's drums; each update, of either,
// and of the gauge installed anew after a kill, shows the values of its own update.
TEST_P(TapeInstrument, DrumsShowEachUpdatesValuesAcrossInstancesAndReinstalls) {
    bench::Gauge* instances[2] = {gauge, &host.start(*module, GetParam()->header.name)};
    const std::vector<DrumCase>& cases = GetParam()->drum_cases;
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 2 * cases.size(); ++i) {
            const DrumCase& c = cases[i < cases.size() ? i : 2 * cases.size() - 1 - i];
            bench::Gauge& g = *instances[(i + round) % 2];
            SCOPED_TRACE(testing::Message() << "round " << round << ", instance " << (i + round) % 2
                                            << ", token " << c.token << " at " << c.value);
            host.set(c.token, c.value);
            host.update(g);
            std::vector<double> shown;
            for (int drum : counter(c.token).drums)
                shown.push_back(g.element(drum)->value[1]);
            EXPECT_EQ(shown, c.drums);
        }
        host.kill(*instances[0]);
        instances[0] = &host.start(*module, GetParam()->header.name);
    }
}

TEST_P(TapeInstrument, KnobHalvesSendTheirEvents) {
    for (const ClickCase& c : GetParam()->knob_clicks) {
        host.clear_records();
        host.click(*gauge, c.x, c.y);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}})) << c.x << ", " << c.y;
    }
    host.clear_records();
    for (const Point& p : GetParam()->dead_clicks)
        host.click(*gauge, p.x, p.y);
    EXPECT_TRUE(host.key_events().empty()) << "clicks outside the knob halves send nothing";
    EXPECT_TRUE(host.calls().empty()) << "the host sends the events; no module code runs";
}

TEST_P(TapeInstrument, ClicksFollowTheDrawnSize) {
    const int width_px = 2 * static_cast<int>(GetParam()->header.nominal_width);
    bench::Gauge& wide = host.start(*module, GetParam()->header.name, {.width_px = width_px});
    ASSERT_EQ(wide.drawn_width(), 2 * gauge->drawn_width());
    for (const ClickCase& c : GetParam()->knob_clicks) {
        host.clear_records();
        // At twice the size each nominal pixel covers two by two drawn ones, and this is the far
        // corner of the four: x = 30 gives 61, which halves back to 30 when cut to a whole number.
        host.click(wide, 2 * c.x + 1, 2 * c.y + 1);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}})) << c.x << ", " << c.y;
    }
}

TEST_P(TapeInstrument, KnobClicksMoveTheCountersAndStopAtTheirLimits) {
    for (const KnobCase& c : GetParam()->knob_cases) {
        SCOPED_TRACE(testing::Message() << "token " << c.token << " from " << c.start << ", " << c.clicks
                                        << " clicks at " << c.x << ", " << c.y);
        host.set(c.token, c.start);
        for (int i = 0; i < c.clicks; ++i)
            host.click(*gauge, c.x, c.y);
        host.update(*gauge);
        // Repeated steps such as 0.01 gather rounding error, so the value gets a tolerance. The
        // drums get none: they must still stand exactly on their digits.
        EXPECT_NEAR(host.value(c.token), c.end, 1e-9);
        EXPECT_EQ(drums(c.token), c.drums);
    }
}

TEST_P(TapeInstrument, LabelsStandOnTheIndexLineOfTheirValue) {
    for (const LabelCase& c : GetParam()->labels) {
        host.set(c.token, c.value);
        host.update(*gauge);
        const bench::ElementState& strip = *gauge->element(c.element);
        // The picture is looked up after the update, from the bitmap the element's view names. Its
        // label is sought at the strip offset plus half the window: an offset of 200 and a window
        // of 60 put the line at 230.
        const bench::Picture* picture = module->picture(strip.view().bitmap());
        ASSERT_TRUE(picture);
        EXPECT_TRUE(label_on_line(*picture, centre_line_px(strip)))
            << "element " << c.element << " at " << c.value;
    }
}

} // namespace test
