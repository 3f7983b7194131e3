// What the altimeter and the airspeed meter share, run over each instrument's table of cases.
#include "tape_instrument.h"

#include <cmath>
#include <stdexcept>

namespace test {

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
