// The multifunction altimeter as a host sees it: records, tapes, stepped drums, knobs and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "strip_support.h"

namespace {

constexpr uint32_t kAltitude = 0x4a, kVerticalSpeed = 0x41, kSetting = 0x4c, kCommand = 0x6d;
constexpr const char* kName = "Pellan Altimeter";
constexpr int kVerticalSpeedTape = 10, kHundredsTape = 11, kAltitudeTape = 12, kAltitudeBar = 13;
constexpr int kSettingDrums[] = {1, 2, 3, 4}, kCommandDrums[] = {5, 6, 7, 8, 9};

class Altimeter : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::module_path("pellan_altimeter"));
        gauge = &host.start(*module, kName);
    }
    const bench::ElementState& element(int index) { return *gauge->element(index); }
    double position(int index) { return element(index).value[1]; }
    double offset_px(int index) { return element(index).strip_offset_px[1]; }
    template <size_t N> std::vector<double> positions(const int (&indices)[N]) {
        std::vector<double> shown;
        for (int i : indices)
            shown.push_back(position(i));
        return shown;
    }

    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

TEST_F(Altimeter, RecordsAreThoseOfTheInstrument) {
    const bench::GaugeInfo& info = gauge->info();
    EXPECT_EQ(info.version, 0x262u);
    EXPECT_EQ(info.name, kName);
    EXPECT_EQ(info.header.nominal_width(), 210u);
    EXPECT_EQ(info.header.mouse_areas(), 0u);
    EXPECT_EQ(info.header.callback(), 0u);
    const bench::DescriptorView linkage{module->linkage()};
    EXPECT_EQ(linkage.module_open(), linkage.module_close());
    EXPECT_EQ(linkage.gauge(1), 0u);

    ASSERT_EQ(gauge->elements().size(), 14u);
    const bench::ElementView face = element(0).view();
    EXPECT_EQ(face.kind(), bench::Kind::StaticImage);
    EXPECT_EQ(face.bitmap(), 100u);
    EXPECT_EQ(face.x(), 0);
    EXPECT_EQ(face.y(), 0);
    EXPECT_EQ(face.draw_flags(), 0x1u);
    test::expect_failures(face.failures(), {{7, 1}, {3, 1}});

    const test::StripRow chain[] = {
        {150, 7, 256, kSetting, 0, 100, false},    {150, 20, 256, kSetting, 0, 100, false},
        {150, 37, 256, kSetting, 0, 100, false},   {150, 50, 256, kSetting, 0, 100, false},
        {150, 98, 256, kCommand, 0, 100, false},   {150, 111, 256, kCommand, 0, 100, false},
        {150, 124, 256, kCommand, 0, 100, false},  {150, 137, 256, kCommand, 0, 100, false},
        {150, 150, 256, kCommand, 0, 100, false},  {140, 5, 35, kVerticalSpeed, 0, 20000, true},
        {130, 69, 3, kAltitude, 0, 999, true},     {120, 107, 3, kAltitude, 0, 100000, true},
        {110, 171, 3, kAltitude, 0, 100000, true},
    };
    for (int i = 1; i <= 13; ++i)
        test::expect_strip(element(i), chain[i - 1], face.failures());
    EXPECT_EQ(element(13).view().children(), 0u) << "the altitude bar ends the chain";

    test::expect_pictures(*module, {{100, 210, 350},
                                    {110, 10, 504},
                                    {113, 35, 264},
                                    {120, 60, 4620},
                                    {123, 60, 220},
                                    {130, 32, 660},
                                    {133, 32, 220},
                                    {140, 40, 1156},
                                    {143, 40, 156},
                                    {150, 13, 231},
                                    {153, 13, 21}});
}

TEST_F(Altimeter, MouseListHasTwoKnobsOfTwoHalves) {
    using bench::AreaChild, bench::AreaEnd, bench::AreaEndParent, bench::AreaParent;
    test::expect_mouse_list(gauge->mouse_areas(), {
                                                      {AreaParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaParent, 0, 286, 64, 64, -1, 0xa034, 0, 0},
                                                      {AreaChild, 0, 0, 64, 32, 1, 0, 0x20200000, 0x1015b},
                                                      {AreaChild, 0, 32, 64, 32, 2, 0, 0x20200000, 0x1015c},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaParent, 98, 286, 64, 64, -1, 0xa034, 0, 0},
                                                      {AreaChild, 0, 0, 64, 32, 1, 0, 0x20200000, 0x10164},
                                                      {AreaChild, 0, 32, 64, 32, 2, 0, 0x20200000, 0x10165},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0},
                                                      {AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0},
                                                  });
}

TEST_F(Altimeter, AltitudeTapesAndBar) {
    // Host travel: bar 504 - 264 = 240 px, altitude tape 4620 - 220 = 4400, hundreds 660 - 220 = 440.
    const struct {
        double altitude_ft, bar, tape, hundreds;
    } cases[] = {
        {-50, 0, 100000, 1000},    {150000, 100000, 0, 1000},        {12345.5, 12345.5, 87654.5, 654.5},
        {5000, 5000, 95000, 1000}, {999.75, 999.75, 99000.25, 0.25}, {0, 0, 100000, 1000},
        {100000, 100000, 0, 1000}, {50500, 50500, 49500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude_ft);
        host.set(kAltitude, c.altitude_ft);
        host.update(*gauge);
        EXPECT_DOUBLE_EQ(position(kAltitudeBar), c.bar);
        EXPECT_DOUBLE_EQ(position(kAltitudeTape), c.tape);
        EXPECT_DOUBLE_EQ(position(kHundredsTape), c.hundreds);
        EXPECT_NEAR(offset_px(kAltitudeBar), c.bar / 100000 * 240, 1e-9);
        EXPECT_NEAR(offset_px(kAltitudeTape), c.tape / 100000 * 4400, 1e-9);
        // The hundreds tape's 1000 lies one above its range: the host holds it at the strip's end.
        EXPECT_NEAR(offset_px(kHundredsTape), std::min(c.hundreds, 999.0) / 999 * 440, 1e-9);
        for (int i : {kAltitudeBar, kAltitudeTape, kHundredsTape})
            EXPECT_EQ(element(i).strip_offset_px[0], 0.0) << "element " << i << " does not move on x";
    }
}

TEST_F(Altimeter, VerticalSpeedTape) {
    const struct {
        double raw, position;
    } cases[] = {
        {20000, 0},
        {-20000, 20000},
        {0, 10000},
        {1000, 10000 - 797.194},
        {-1000, 10000 + 797.194},
        {10000 / 0.797194 + 1, 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        host.set(kVerticalSpeed, c.raw);
        host.update(*gauge);
        EXPECT_NEAR(position(kVerticalSpeedTape), c.position, 1e-9);
        EXPECT_NEAR(offset_px(kVerticalSpeedTape), c.position / 20000 * 1000, 1e-9)
            << "1156 - 156 px of travel";
    }
}

TEST_F(Altimeter, SteppedDrumsShowWholeDigits) {
    const struct {
        double setting;
        std::vector<double> drums;
    } settings[] = {
        {29.92, {20, 90, 90, 20}},
        {30.01, {30, 0, 0, 10}},
        {28.5, {20, 80, 50, 0}},
        {129.92, {20, 90, 90, 20}},
        {29.999, {20, 90, 90, 90}},
        {-29.92, {-20, -90, -90, -20}},
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0}},
    };
    for (const auto& c : settings) {
        host.set(kSetting, c.setting);
        host.update(*gauge);
        EXPECT_EQ(positions(kSettingDrums), c.drums) << "setting " << c.setting;
    }
    const struct {
        double command;
        std::vector<double> drums;
    } commands[] = {
        {12345, {10, 20, 30, 40, 50}},
        {123456, {20, 30, 40, 50, 60}},
        {1200, {0, 10, 20, 0, 0}},
        {99900, {90, 90, 90, 0, 0}},
        {-12345, {-10, -20, -30, -40, -50}},
        {4294979641.0, {70, 90, 60, 40, 10}},
        {1e300, {0, 0, 0, 0, 0}},
        {-std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0}},
    };
    for (const auto& c : commands) {
        host.set(kCommand, c.command);
        host.update(*gauge);
        EXPECT_EQ(positions(kCommandDrums), c.drums) << "command " << c.command;
    }
}

TEST_F(Altimeter, EveryStepOfTheKnobsShowsItsOwnDigits) {
    // Decimals and scales such as 0.01 and 0.00001 are not exact in floating point; the counters
    // still show what the pilot set, not the digit below it.
    for (int hundredths = 2800; hundredths <= 3100; ++hundredths) {
        host.set(kSetting, hundredths / 100.0);
        host.update(*gauge);
        const std::vector<double> want = {10.0 * (hundredths / 1000), 10.0 * (hundredths / 100 % 10),
                                          10.0 * (hundredths / 10 % 10), 10.0 * (hundredths % 10)};
        ASSERT_EQ(positions(kSettingDrums), want) << "setting " << hundredths / 100.0;
    }
    for (int feet = 0; feet < 100000; feet += 100) {
        host.set(kCommand, feet);
        host.update(*gauge);
        const std::vector<double> want = {10.0 * (feet / 10000), 10.0 * (feet / 1000 % 10),
                                          10.0 * (feet / 100 % 10), 0, 0};
        ASSERT_EQ(positions(kCommandDrums), want) << "command " << feet;
    }
}

TEST_F(Altimeter, DrumsStandOnTheirDigitsCells) {
    host.set(kCommand, 12345);
    host.update(*gauge);
    // 231 - 21 = 210 px of travel over 0 to 100: the cell of digit n starts at 21 n.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(offset_px(kCommandDrums[i]), 21.0 * (i + 1), 1e-9);
    host.set(kCommand, -12345);
    host.update(*gauge);
    for (int i : kCommandDrums)
        EXPECT_EQ(offset_px(i), 0.0) << "negative positions lie below the drum's range";
}

TEST_F(Altimeter, KnobHalvesSendTheirEvents) {
    const struct {
        int x, y;
        uint32_t event;
    } clicks[] = {
        {32, 300, 0x1015b},  {0, 286, 0x1015b},  {63, 317, 0x1015b},  {32, 318, 0x1015c},  {63, 349, 0x1015c},
        {130, 290, 0x10164}, {98, 317, 0x10164}, {161, 330, 0x10165}, {130, 349, 0x10165},
    };
    for (const auto& c : clicks) {
        host.clear_records();
        host.click(*gauge, c.x, c.y);
        EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{c.event, 0}})) << c.x << "," << c.y;
    }
    host.clear_records();
    for (auto [x, y] :
         {std::pair{64, 300}, {97, 330}, {162, 300}, {32, 285}, {130, 200}, {200, 340}, {5, 100}})
        host.click(*gauge, x, y);
    EXPECT_TRUE(host.key_events().empty()) << "clicks outside the knob halves send nothing";
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(Altimeter, KnobClicksMoveTheCounters) {
    host.set(kSetting, 29.92);
    host.set(kCommand, 9900);
    host.click(*gauge, 32, 300);
    host.update(*gauge);
    EXPECT_EQ(positions(kSettingDrums), (std::vector<double>{20, 90, 90, 30}));
    host.click(*gauge, 32, 340);
    host.click(*gauge, 32, 340);
    host.update(*gauge);
    EXPECT_EQ(positions(kSettingDrums), (std::vector<double>{20, 90, 90, 10}));
    EXPECT_NEAR(host.value(kSetting), 29.91, 1e-9);

    host.click(*gauge, 130, 300);
    host.update(*gauge);
    EXPECT_EQ(positions(kCommandDrums), (std::vector<double>{10, 0, 0, 0, 0}));
    host.click(*gauge, 130, 330);
    host.update(*gauge);
    EXPECT_EQ(positions(kCommandDrums), (std::vector<double>{0, 90, 90, 0, 0}));
}

TEST_F(Altimeter, KnobsStopAtTheirLimits) {
    const struct {
        uint32_t token;
        double start;
        int x, y;
        double end;
    } cases[] = {
        {kSetting, 31.0, 32, 300, 31.0},    {kSetting, 28.0, 32, 340, 28.0}, {kSetting, 0, 32, 300, 28.0},
        {kCommand, 99900, 130, 300, 99900}, {kCommand, 0, 130, 330, 0},
    };
    for (const auto& c : cases) {
        host.set(c.token, c.start);
        host.click(*gauge, c.x, c.y);
        EXPECT_NEAR(host.value(c.token), c.end, 1e-9) << "token " << c.token << " from " << c.start;
    }
}

TEST_F(Altimeter, ClicksFollowTheDrawnSize) {
    bench::Gauge& wide = host.start(*module, kName, {.width_px = 420});
    host.clear_records();
    host.click(wide, 2 * 130, 2 * 300);
    host.click(wide, 2 * 32, 2 * 340);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x10164, 0}, {0x1015c, 0}}));
}

TEST_F(Altimeter, LabelsStandOnTheIndexLineOfTheirValue) {
    const struct {
        uint32_t token;
        double value;
        int element;
    } cases[] = {
        {kAltitude, 12000, kAltitudeTape},
        {kAltitude, 0, kAltitudeTape},
        {kAltitude, 100000, kAltitudeTape},
        {kAltitude, 12300, kHundredsTape},
        {kAltitude, 4900, kHundredsTape},
        {kAltitude, 999.99, kHundredsTape},
        {kAltitude, 7000, kHundredsTape},
        {kVerticalSpeed, 0, kVerticalSpeedTape},
        {kVerticalSpeed, 20000, kVerticalSpeedTape},
        {kVerticalSpeed, -2000 / 0.797194, kVerticalSpeedTape},
        {kCommand, 12345, 9},
        {kCommand, 12345, 5},
        {kCommand, 0, 7},
    };
    for (const auto& c : cases) {
        host.set(c.token, c.value);
        host.update(*gauge);
        const bench::ElementState& strip = element(c.element);
        const bench::Picture* picture = module->picture(strip.view().bitmap());
        EXPECT_TRUE(test::label_on_line(*picture, test::centre_line_px(strip)))
            << "element " << c.element << " at " << c.value;
    }
}

} // namespace
