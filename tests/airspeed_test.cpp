// The airspeed, Mach and g meter as a host sees it: records, tapes, stepped drums, knobs and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "strip_support.h"

namespace {

constexpr uint32_t kLoadFactor = 0x15f, kMach = 0x40, kAirspeed = 0x3d, kMachCommand = 0x76,
                   kAirspeedCommand = 0x74;
constexpr const char* kName = "Pellan Airspeed Indicator";
constexpr int kAirspeedTape = 7, kMachTape = 8, kLoadFactorTape = 9;
constexpr int kMachDrums[] = {1, 2, 3}, kAirspeedDrums[] = {4, 5, 6};

class Airspeed : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("pellan_airspeed"));
        gauge = &host.start(*module, kName);
    }
    const bench::ElementState& element(int index) { return *gauge->element(index); }
    double position(int index) { return element(index).value[1]; }
    double offset_px(int index) { return element(index).strip_offset_px[1]; }
    std::vector<double> positions(const int (&indices)[3]) {
        return {position(indices[0]), position(indices[1]), position(indices[2])};
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

TEST_F(Airspeed, RecordsAreThoseOfTheInstrument) {
    const bench::GaugeInfo& info = gauge->info();
    EXPECT_EQ(info.version, 0x262u);
    EXPECT_EQ(info.name, kName);
    EXPECT_EQ(info.header.nominal_width(), 161u);
    EXPECT_EQ(info.header.mouse_areas(), 0u);
    EXPECT_EQ(info.header.callback(), 0u);
    const bench::DescriptorView linkage{module->linkage()};
    EXPECT_EQ(linkage.module_open(), linkage.module_close());
    EXPECT_EQ(linkage.gauge(1), 0u);

    ASSERT_EQ(gauge->elements().size(), 10u);
    const bench::ElementView face = element(0).view();
    EXPECT_EQ(face.kind(), bench::Kind::StaticImage);
    EXPECT_EQ(face.bitmap(), 100u);
    EXPECT_EQ(face.draw_flags(), 0x1u);
    test::expect_failures(face.failures(), {{6, 1}, {3, 1}});

    const test::StripRow chain[] = {
        {140, 54, 261, kMachCommand, 0, 100, false},
        {140, 71, 261, kMachCommand, 0, 100, false},
        {140, 84, 261, kMachCommand, 0, 100, false},
        {140, 115, 261, kAirspeedCommand, 0, 100, false},
        {140, 128, 261, kAirspeedCommand, 0, 100, false},
        {140, 141, 261, kAirspeedCommand, 0, 100, false},
        {130, 118, 3, kAirspeed, 40, 1000, true},
        {120, 64, 3, kMach, 0.4, 3.2, true},
        {110, 6, 3, kLoadFactor, 0, 18, true},
    };
    for (int i = 1; i <= 9; ++i)
        test::expect_strip(element(i), chain[i - 1], face.failures());
    EXPECT_EQ(element(9).view().children(), 0u) << "the load-factor tape ends the chain";

    test::expect_pictures(*module, {{100, 161, 350},
                                    {110, 50, 940},
                                    {113, 50, 220},
                                    {120, 46, 1900},
                                    {123, 46, 220},
                                    {130, 36, 1180},
                                    {133, 36, 220},
                                    {140, 13, 231},
                                    {143, 13, 21}});
}

TEST_F(Airspeed, MouseListHasTwoKnobsOfTwoHalves) {
    using bench::AreaChild, bench::AreaEnd, bench::AreaEndParent, bench::AreaParent;
    test::expect_mouse_list(gauge->mouse_areas(), {
                                                      {AreaParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaParent, 50, 286, 50, 64, -1, 0, 0, 0},
                                                      {AreaChild, 0, 0, 50, 32, 1, 0, 0x20200000, 0x1017c},
                                                      {AreaChild, 0, 32, 50, 32, 2, 0, 0x20200000, 0x1017d},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaParent, 110, 286, 50, 64, -1, 0, 0, 0},
                                                      {AreaChild, 0, 0, 50, 32, 1, 0, 0x20200000, 0x10168},
                                                      {AreaChild, 0, 32, 50, 32, 2, 0, 0x20200000, 0x10169},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0},
                                                  });
}

TEST_F(Airspeed, TapesLimitAndConvert) {
    // Host travel: load factor 940 - 220 = 720 px over 0..18, Mach 1900 - 220 = 1680 over
    // 0.4..3.2, airspeed 1180 - 220 = 960 over 40..1000.
    const struct {
        uint32_t token;
        double raw;
        int element;
        double position, offset_px;
    } cases[] = {
        {kLoadFactor, 617, kLoadFactorTape, 11, 11.0 / 18 * 720},
        {kLoadFactor, 0, kLoadFactorTape, 12, 480},
        {kLoadFactor, 8021, kLoadFactorTape, 0, 0},
        {kLoadFactor, -4319, kLoadFactorTape, 18, 720},
        {kLoadFactor, -617 * 6, kLoadFactorTape, 18, 720},
        {kLoadFactor, 617 * 12, kLoadFactorTape, 0, 0},
        {kMach, 20480, kMachTape, 1.0, 0.6 / 2.8 * 1680},
        {kMach, 0, kMachTape, 0.4, 0},
        {kMach, 81920, kMachTape, 3.2, 1680},
        {kMach, 8192, kMachTape, 0.4, 0},
        {kMach, 40960, kMachTape, 2.0, 1.6 / 2.8 * 1680},
        {kAirspeed, 30, kAirspeedTape, 40, 0},
        {kAirspeed, 1200, kAirspeedTape, 1000, 960},
        {kAirspeed, 250, kAirspeedTape, 250, 210},
        {kAirspeed, std::numeric_limits<double>::infinity(), kAirspeedTape, 1000, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "token " << c.token << " raw " << c.raw);
        host.set(c.token, c.raw);
        host.update(*gauge);
        EXPECT_NEAR(position(c.element), c.position, 1e-12);
        EXPECT_NEAR(offset_px(c.element), c.offset_px, 1e-9);
        EXPECT_EQ(element(c.element).strip_offset_px[0], 0.0);
    }
}

TEST_F(Airspeed, SteppedDrumsShowWholeDigits) {
    const struct {
        uint32_t token;
        double value;
        std::vector<double> drums;
    } cases[] = {
        {kMachCommand, 1.25, {10, 20, 50}},
        {kMachCommand, 0.85, {0, 80, 50}},
        {kMachCommand, 12.5, {20, 50, 0}},
        {kMachCommand, -1.25, {-10, -20, -50}},
        {kMachCommand, std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
        {kAirspeedCommand, 350, {30, 50, 0}},
        {kAirspeedCommand, 1350, {30, 50, 0}},
        {kAirspeedCommand, 11, {0, 10, 10}},
        {kAirspeedCommand, 999, {90, 90, 90}},
        {kAirspeedCommand, -350, {-30, -50, 0}},
        {kAirspeedCommand, 1e300, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        host.set(c.token, c.value);
        host.update(*gauge);
        EXPECT_EQ(positions(c.token == kMachCommand ? kMachDrums : kAirspeedDrums), c.drums)
            << "token " << c.token << " value " << c.value;
    }
}

TEST_F(Airspeed, EveryStepOfTheKnobsShowsItsOwnDigits) {
    for (int hundredths = 40; hundredths <= 320; ++hundredths) {
        host.set(kMachCommand, hundredths / 100.0);
        host.update(*gauge);
        const std::vector<double> want = {10.0 * (hundredths / 100), 10.0 * (hundredths / 10 % 10),
                                          10.0 * (hundredths % 10)};
        ASSERT_EQ(positions(kMachDrums), want) << "Mach " << hundredths / 100.0;
    }
    for (int kt = 0; kt < 1000; ++kt) {
        host.set(kAirspeedCommand, kt);
        host.update(*gauge);
        const std::vector<double> want = {10.0 * (kt / 100), 10.0 * (kt / 10 % 10), 10.0 * (kt % 10)};
        ASSERT_EQ(positions(kAirspeedDrums), want) << kt << " kt";
    }
}

TEST_F(Airspeed, KnobHalvesSendTheirEvents) {
    const struct {
        int x, y;
        uint32_t event;
    } clicks[] = {
        {75, 300, 0x1017c},  {50, 286, 0x1017c},  {99, 317, 0x1017c},
        {75, 318, 0x1017d},  {99, 349, 0x1017d},  {135, 290, 0x10168},
        {110, 317, 0x10168}, {159, 330, 0x10169}, {135, 349, 0x10169},
    };
    for (const auto& c : clicks) {
        host.clear_records();
        host.click(*gauge, c.x, c.y);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}})) << c.x << "," << c.y;
    }
    host.clear_records();
    for (auto [x, y] :
         {std::pair{49, 300}, {100, 330}, {109, 300}, {160, 300}, {75, 285}, {30, 320}, {80, 100}})
        host.click(*gauge, x, y);
    EXPECT_TRUE(host.key_events().empty()) << "clicks outside the knob halves send nothing";
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(Airspeed, KnobClicksMoveTheCounters) {
    host.set(kMachCommand, 0.85);
    host.set(kAirspeedCommand, 250);
    host.click(*gauge, 75, 300);
    host.update(*gauge);
    EXPECT_EQ(positions(kMachDrums), (std::vector<double>{0, 80, 60}));
    host.click(*gauge, 75, 340);
    host.click(*gauge, 75, 340);
    host.update(*gauge);
    EXPECT_EQ(positions(kMachDrums), (std::vector<double>{0, 80, 40}));

    host.click(*gauge, 135, 300);
    host.update(*gauge);
    EXPECT_EQ(positions(kAirspeedDrums), (std::vector<double>{20, 50, 10}));
    host.click(*gauge, 135, 340);
    host.click(*gauge, 135, 340);
    host.update(*gauge);
    EXPECT_EQ(positions(kAirspeedDrums), (std::vector<double>{20, 40, 90}));
}

TEST_F(Airspeed, KnobsStopAtTheirLimits) {
    const struct {
        uint32_t token;
        double start;
        int x, y;
        double end;
    } cases[] = {
        {kMachCommand, 3.2, 75, 300, 3.2},    {kMachCommand, 0.4, 75, 340, 0.4},
        {kMachCommand, 0, 75, 300, 0.4},      {kAirspeedCommand, 999, 135, 300, 999},
        {kAirspeedCommand, 40, 135, 340, 40}, {kAirspeedCommand, 0, 135, 300, 40},
    };
    for (const auto& c : cases) {
        host.set(c.token, c.start);
        host.click(*gauge, c.x, c.y);
        EXPECT_NEAR(host.value(c.token), c.end, 1e-9) << "token " << c.token << " from " << c.start;
    }
}

TEST_F(Airspeed, LabelsStandOnTheIndexLineOfTheirValue) {
    const struct {
        uint32_t token;
        double raw;
        int element;
    } cases[] = {
        {kLoadFactor, 617 * 3, kLoadFactorTape},
        {kLoadFactor, 0, kLoadFactorTape},
        {kLoadFactor, 617 * 12, kLoadFactorTape},
        {kLoadFactor, -617 * 6, kLoadFactorTape},
        {kLoadFactor, -617 * 2, kLoadFactorTape},
        {kMach, 20480, kMachTape},
        {kMach, 0, kMachTape},
        {kMach, 81920, kMachTape},
        {kMach, 2048 * 9, kMachTape},
        {kAirspeed, 40, kAirspeedTape},
        {kAirspeed, 260, kAirspeedTape},
        {kAirspeed, 1000, kAirspeedTape},
        {kMachCommand, 1.25, 3},
        {kAirspeedCommand, 350, 4},
    };
    for (const auto& c : cases) {
        host.set(c.token, c.raw);
        host.update(*gauge);
        const bench::ElementState& strip = element(c.element);
        const bench::Picture* picture = module->picture(strip.view().bitmap());
        EXPECT_TRUE(test::label_on_line(*picture, test::centre_line_px(strip)))
            << "element " << c.element << " at " << c.raw;
    }
}

// A mark at one edge of a tape or its mask: how far in it reaches on its middle row, how many
// rows it covers at the edge, and its ink, a pixel of full colour counting as one.
struct EdgeMark {
    int first_row, rows, length_px;
    double ink;
};

std::vector<EdgeMark> edge_marks(const bench::Picture& picture, bench::Rgb ground, bool right) {
    constexpr int kInk = 90; // summed channel difference from the ground that marks a pixel
    auto ink = [&](int x, int y) {
        const bench::Rgb c = picture.at(right ? picture.width - 1 - x : x, y);
        return std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b);
    };
    std::vector<EdgeMark> marks;
    for (int y = 0; y < picture.height; ++y) {
        if (ink(0, y) < kInk)
            continue;
        EdgeMark mark{y, 0, 0, 0};
        for (; y < picture.height && ink(0, y) >= kInk; ++y)
            ++mark.rows;
        const int middle = mark.first_row + (mark.rows - 1) / 2;
        while (mark.length_px < picture.width / 2 && ink(mark.length_px, middle) >= kInk)
            ++mark.length_px;
        for (int row = std::max(0, mark.first_row - 2); row < std::min(picture.height, y + 2); ++row)
            for (int x = 0; x < picture.width / 2; ++x)
                mark.ink += std::min(1.0, ink(x, row) / (3 * 255.0 - kInk));
        marks.push_back(mark);
    }
    return marks;
}

// The index at each side of the g and airspeed windows, centred on the window's middle, is no
// shape of a tape mark: longer or taller than every mark by 2 pixels or more. The airspeed
// window, too narrow beside its labels for long index lines, has as much index ink as the g one.
TEST_F(Airspeed, IndicesAreNoShapeOfATapeMark) {
    const struct {
        const char* name;
        int tape, mask;
    } windows[] = {{"g", 110, 113}, {"airspeed", 130, 133}};
    constexpr bench::Rgb kTapeGround = {0x22, 0x24, 0x27}, kMaskGround = {1, 1, 1};
    double g_index_ink = 0;
    for (const auto& w : windows)
        for (bool right : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (right ? ", right" : ", left"));
            const std::vector<EdgeMark> index = edge_marks(*module->picture(w.mask), kMaskGround, right);
            ASSERT_EQ(index.size(), 1u);
            EXPECT_NEAR(index[0].first_row + (index[0].rows - 1) / 2.0, 109.5, 0.5)
                << "centred on the middle";
            const std::vector<EdgeMark> ticks = edge_marks(*module->picture(w.tape), kTapeGround, right);
            ASSERT_GT(ticks.size(), 10u);
            const auto alike = std::find_if(ticks.begin(), ticks.end(), [&](const EdgeMark& tick) {
                return index[0].length_px < tick.length_px + 2 && index[0].rows < tick.rows + 2;
            });
            EXPECT_TRUE(alike == ticks.end())
                << "index " << index[0].length_px << "x" << index[0].rows << ", like the tape mark at row "
                << alike->first_row << ", " << alike->length_px << "x" << alike->rows;
            if (w.mask == 113)
                g_index_ink = index[0].ink;
            if (w.mask == 133) {
                EXPECT_GE(index[0].ink, g_index_ink);
            }
        }
}

} // namespace
