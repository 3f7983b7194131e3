// The tape-and-drum instruments as tables of cases, one table per instrument, run by one set of tests.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "strip_support.h"

namespace test {

// A counter of stepped drums: the token it shows and its drums' chain indices, highest digit first.
struct Counter {
    uint32_t token;
    std::vector<int> drums;
};

struct DrumCase {
    uint32_t token;
    double value;
    std::vector<double> drums; // positions, highest digit first
};

// Every step of a knob from `first` to `last` (whole steps of `step`): the value n / divisor
// shows the digits of n on the counter's drums.
struct DrumSweep {
    uint32_t token;
    int first, last, step;
    double divisor;
};

struct ClickCase {
    int x, y;
    uint32_t event;
};

// Set the token to `start`, click at (x, y) `clicks` times: the token holds `end` and the
// counter's drums show `drums`.
struct KnobCase {
    uint32_t token;
    double start;
    int x, y, clicks;
    double end;
    std::vector<double> drums;
};

struct LabelCase {
    uint32_t token;
    double value;
    int element;
};

struct TapeInstrumentCase {
    const char* test_name;
    const char* module;
    HeaderRow header;
    std::vector<ElementRow> chain;
    std::vector<PictureRow> pictures;
    std::vector<AreaRow> mouse_areas;
    std::vector<Counter> counters;
    std::vector<DrumCase> drum_cases;
    std::vector<DrumSweep> sweeps;
    std::vector<ClickCase> knob_clicks;
    std::vector<Point> dead_clicks; // outside every knob half
    std::vector<KnobCase> knob_cases;
    std::vector<LabelCase> labels;
};

class TapeInstrument : public ::testing::TestWithParam<const TapeInstrumentCase*> {
protected:
    void SetUp() override {
        module = &host.load(module_path(GetParam()->module));
        gauge = &host.start(*module, GetParam()->header.name);
    }
    const Counter& counter(uint32_t token) const;
    std::vector<double> drums(uint32_t token) const;

    SystemsHost host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

inline void PrintTo(const TapeInstrumentCase* instrument, std::ostream* os) { *os << instrument->test_name; }

inline std::string instrument_name(const ::testing::TestParamInfo<const TapeInstrumentCase*>& info) {
    return info.param->test_name;
}

} // namespace test
