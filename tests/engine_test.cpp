// The engine instruments as a host sees them: RPM, EGT, fuel flow and quantity, oil pressure and temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "panel_support.h"
#include "rows.h"

namespace {

// Loads one gauge module into a host, starts its engine gauges and checks them from outside. One
// test compares each gauge's fixed records with expected tables, from header to pictures. The
// others set host variables, update a gauge and read the values its pointers then hold, covering
// scale factors, limits and odd input. The last two check which variables a gauge refreshes and
// which elements it shows lit or unlit. A variable set on the host reaches a pointer only through
// an update, so set, update and read keep that order.
constexpr uint32_t kRpmToken = 624;
constexpr uint32_t kExhaustToken = 567;
constexpr uint32_t kFuelFlowToken = 638;
constexpr uint32_t kTankAToken = 291;
constexpr uint32_t kTankBToken = 297;
constexpr uint32_t kOilPressureToken = 562;
constexpr uint32_t kOilTemperatureToken = 561;

using bench::Kind;
using test::kNone;

// Throughout these tests a reading that is not a number must put a pointer at the low end of its
// range, the same place as a value that is too small.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinities must stop at the ends of the range like other values beyond them: the high end for
// plus, the low end for minus.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Googletest builds a new fixture for each test, so no variable or gauge state carries over from
// one to the next.
class EngineGroup : public ::testing::Test {
protected:
    // The gauges come from this module, so it has to be loaded before start is called.
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    bench::Gauge& start(const char* name) { return host.start(*module, name); }

    // What the pointer at chain index 2 (and its twin at 3) shows after one update at value v.
    double shown(bench::Gauge& gauge, uint32_t token, double v) {
        // Only an update carries the new variable to the pointers. The unlit pointer at 2 and the
        // lit one at 3 must hold the same value, or the reading would jump when the lights change.
        // RPM has two such pairs and is checked in its own test.
        host.set(token, v);
        host.update(gauge);
        EXPECT_EQ(gauge.element(3)->value[0], gauge.element(2)->value[0]) << "the twins agree";
        return gauge.element(2)->value[0];
    }

    bench::Host host;
    // Set by SetUp from the reference the host returns; the fixture does not delete it.
    const bench::Module* module = nullptr;
};

// The last number in a row is the pointer's value there. The first and last rows give the ends of
// the scale, and the tests below expect readings held to the same ends: 0 to 50 for the short RPM
// pointer.
const test::Table kTableJ = {{146, 89, 0}, {134, 132, 10}, {94, 149, 20}, {56, 125, 30}, {68, 62, 50}};
// Begins at 50, where the short pointer's table ends, so the two share the split value.
const test::Table kTableK = {{78, 8, 50}, {191, 118, 70}, {45, 180, 90}, {3, 101, 100}, {45, 20, 110}};
// Runs to 10 because the gauge shows hundreds of degrees Celsius.
const test::Table kTableL = {{109, 178, 0}, {84, 153, 2}, {67, 122, 4}, {78, 52, 8}, {103, 24, 10}};
// Thousands of pounds an hour. The rows are one unit apart up to 4 and two apart above it, so the
// scale is not even.
const test::Table kTableM = {{98, 7, 0},  {191, 87, 1}, {131, 188, 2}, {23, 147, 3}, {12, 135, 4},
                             {5, 104, 6}, {7, 72, 8},   {25, 42, 10},  {50, 21, 12}};
// Hundreds of pounds for both tanks together; the last step, from 30 to 32, is the short one.
const test::Table kTableN = {{47, 171, 0}, {11, 56, 10}, {150, 21, 20}, {162, 158, 30}, {137, 177, 32}};
const test::Table kTableO = {{102, 195, 0}, {16, 150, 50},  {18, 50, 70},
                             {101, 3, 90},  {186, 58, 130}, {175, 160, 150}};
const test::Table kTableP = {{21, 158, 0},    {3, 109, 20},    {11, 57, 40},  {47, 18, 50},
                             {96, 2, 60},     {145, 13, 70},   {182, 47, 80}, {196, 99, 90},
                             {183, 149, 100}, {143, 186, 125}, {94, 194, 150}};

// A gauge of the group as its tables give it.
struct GaugeRecords {
    // The name in the header also picks which gauge the Records test starts.
    test::HeaderRow header;
    // In drawing order. The index in this list is the one the other tests pass to element.
    std::vector<test::ElementRow> chain;
    // Expected in the gauge's parent mouse area.
    uint32_t help_id;
    std::vector<test::PictureRow> pictures;
};

TEST_F(EngineGroup, Records) {
    // The element rows keep pointers to these two lists, so both must live as long as the table of
    // gauges. The list with two entries belongs to Fuel_Qty's pointers alone.
    const test::FailureList f20_1 = {{{20, 1}}};
    const test::FailureList f20_2_10_1 = {{{20, 2}, {10, 1}}};
    const test::Drive face_lit = test::icon(0, kNone, 1);
    // Both RPM drives read the same token and differ in name and table; the split between the
    // pointers comes from the tables' ranges.
    const test::Drive low = test::needle(kRpmToken, "low range", 0, kTableJ);
    const test::Drive high = test::needle(kRpmToken, "high range", 0, kTableK);
    const test::Drive egt = test::needle(kExhaustToken, "exhaust temperature", 0, kTableL);
    const test::Drive flow = test::needle(kFuelFlowToken, "fuel flow", 0, kTableM);
    // Token 0, since no single host variable holds the total: the gauge adds its two tanks at its
    // own update.
    const test::Drive total = test::needle(0, "fuel total", 0, kTableN);
    const test::Drive pressure = test::needle(kOilPressureToken, "oil pressure", 0, kTableO);
    const test::Drive temperature = test::needle(kOilTemperatureToken, "oil temperature", 0, kTableP);
    // Five of the six gauges share these two pictures; EGT has a pointer pair of its own.
    const test::PictureRow long_pointers[] = {{0x110e, 132, 15}, {0x1110, 132, 15}};
    // clang-format off
    const GaugeRecords gauges[] = {
        {{"RPM", 0x2bc, 75, true, "lit rule"}, {
            // kind                bitmap  position     offset   flags  failures  drive
            {Kind::StaticImage,    0x2800, {0, 0},      {0, 0},  0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           0x2802, {0, 0},      {0, 0},  0x7,   nullptr,  face_lit},
            {Kind::Needle,         0x1304, {100, 98},   {2, 3},  0x83,  &f20_1,   low},
            {Kind::Needle,         0x1306, {100, 98},   {2, 3},  0x87,  &f20_1,   low},
            {Kind::Needle,         0x110e, {100, 98},   {36, 7}, 0x83,  &f20_1,   high},
            {Kind::Needle,         0x1110, {100, 98},   {36, 7}, 0x87,  &f20_1,   high},
         }, 0xab21, {{0x2800, 200, 200}, {0x2802, 200, 200}, {0x1304, 55, 7}, {0x1306, 55, 7}, long_pointers[0], long_pointers[1]}},
        {{"EGT", 0x2bc, 75, true, "lit rule"}, {
            {Kind::StaticImage,    0x2700, {0, 0},      {0, 0},  0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           0x2702, {57, 15},    {0, 0},  0x7,   nullptr,  face_lit},
            {Kind::Needle,         0x1804, {127, 98},   {4, 4},  0x83,  &f20_1,   egt},
            {Kind::Needle,         0x1806, {127, 98},   {4, 4},  0x87,  &f20_1,   egt},
            {Kind::Icon,           0x2704, {0, 0},      {0, 0},  0x3,   nullptr,  test::icon(0, kNone, 1)},
         }, 0xab1d, {{0x2700, 200, 200}, {0x2702, 69, 166}, {0x2704, 200, 200}, {0x1804, 66, 8}, {0x1806, 66, 8}}},
        {{"Fuel_Flow", 0x2bc, 75, true, "lit rule"}, {
            {Kind::StaticImage,    0x2500, {0, 0},      {0, 0},  0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           0x2502, {0, 0},      {0, 0},  0x7,   nullptr,  face_lit},
            {Kind::Needle,         0x110e, {98, 100},   {36, 7}, 0x83,  &f20_1,   flow},
            {Kind::Needle,         0x1110, {98, 100},   {36, 7}, 0x87,  &f20_1,   flow},
         }, 0xab28, {{0x2500, 200, 200}, {0x2502, 200, 200}, long_pointers[0], long_pointers[1]}},
        {{"Fuel_Qty", 0x2bc, 75, true, "tanks and lit rule"}, {
            {Kind::StaticImage,    0x2600, {0, 0},      {0, 0},  0x1,   nullptr,      test::unmoved()},
            {Kind::Icon,           0x2602, {0, 0},      {0, 0},  0x7,   nullptr,      face_lit},
            {Kind::Needle,         0x110e, {95, 96},    {36, 7}, 0x83,  &f20_2_10_1,  total},
            {Kind::Needle,         0x1110, {95, 96},    {36, 7}, 0x87,  &f20_2_10_1,  total},
         }, 0xab26, {{0x2600, 191, 191}, {0x2602, 191, 191}, long_pointers[0], long_pointers[1]}},
        {{"Oil_Press", 0x2bc, 75, true, "lit rule"}, {
            {Kind::StaticImage,    0x2900, {0, 0},      {0, 0},  0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           0x2902, {0, 0},      {0, 0},  0x7,   nullptr,  face_lit},
            {Kind::Needle,         0x110e, {103, 98},   {36, 7}, 0x83,  &f20_1,   pressure},
            {Kind::Needle,         0x1110, {103, 98},   {36, 7}, 0x87,  &f20_1,   pressure},
         }, 0xab4e, {{0x2900, 200, 200}, {0x2902, 200, 200}, long_pointers[0], long_pointers[1]}},
        {{"Oil_Temp", 0x2bc, 75, true, "lit rule"}, {
            {Kind::StaticImage,    0x3000, {0, 0},      {0, 0},  0x1,   nullptr,  test::unmoved()},
            {Kind::Icon,           0x3002, {0, 0},      {0, 0},  0x7,   nullptr,  face_lit},
            {Kind::Needle,         0x110e, {103, 98},   {36, 7}, 0x83,  &f20_1,   temperature},
            {Kind::Needle,         0x1110, {103, 98},   {36, 7}, 0x87,  &f20_1,   temperature},
         }, 0xab4f, {{0x3000, 200, 200}, {0x3002, 200, 200}, long_pointers[0], long_pointers[1]}},
    };
    // clang-format on
    for (const GaugeRecords& g : gauges) {
        // Names the gauge in a failure, as the same checks run for all six.
        SCOPED_TRACE(g.header.name);
        bench::Gauge& gauge = start(g.header.name);
        test::expect_header(gauge.info(), g.header);
        test::expect_chain(gauge, g.chain, test::ChainEnd::EmptyList);
        // Only a parent with the help id and the two end marks: these gauges have no area to
        // click.
        test::expect_mouse_areas(gauge, {
                                            {bench::AreaParent, 0, 0, 0, 0, -1, g.help_id, 0, 0, kNone},
                                            {bench::AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0, kNone},
                                            {bench::AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0, kNone},
                                        });
        test::expect_pictures(*module, g.pictures);
    }
}

// The speed is split at 50 between two pointers. The short one is held within 0 to 50 and the long
// one within 50 to 110, so at 85 they show 50 and 85, and at 30 they show 30 and 50. At exactly 50
// both stand at the split, and a hair to either side moves just one of them. The comparisons are
// exact because no factor is applied.
TEST_F(EngineGroup, RpmShortPointerBelowTheSplitLongPointerAbove) {
    bench::Gauge& rpm = start("RPM");
    const struct {
        double rpm, short_shows, long_shows;
    } cases[] = {
        {30, 30, 50},         {85, 50, 85},  {120, 50, 110},  {50, 50, 50},
        {0, 0, 50},           {-5, 0, 50},   {110, 50, 110},  {49.999, 49.999, 50},
        {50.001, 50, 50.001}, {kNaN, 0, 50}, {kInf, 50, 110}, {-kInf, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rpm " << c.rpm);
        host.set(kRpmToken, c.rpm);
        host.update(rpm);
        // Chain indexes 2 and 3 are the short pointer unlit and lit; 4 and 5 are the long one.
        for (int pointer : {2, 3})
            EXPECT_EQ(rpm.element(pointer)->value[0], c.short_shows);
        for (int pointer : {4, 5})
            EXPECT_EQ(rpm.element(pointer)->value[0], c.long_shows);
    }
}

// Both temperatures use the factor 0.55555, so 100 degrees above freezing reads a little under.
TEST_F(EngineGroup, TemperaturesFromRankineWithTheInstrumentsFactor) {
    // The exhaust gauge divides the degrees by a further 100 and the oil gauge does not. For
    // 671.67 the difference from freezing is 180, times 0.55555 is 99.999: the oil pointer shows
    // that and the exhaust pointer 0.99999.
    bench::Gauge& egt = start("EGT");
    bench::Gauge& oil = start("Oil_Temp");
    const struct {
        // The rows at 2291.67 and 2291.7 sit on either side of the exhaust limit: 1800 degrees
        // give 9.9999, while 1800.03 give just over 10 and are cut to 10. The oil pointer reached
        // its own limit of 150 long before.
        double rankine, egt_shows, oil_shows;
    } cases[] = {
        {491.67, 0, 0},
        {1931.67, 7.99992, 150},
        {671.67, 0.99999, 99.999},
        {2500, 10, 150},
        {400, 0, 0},
        {491.66, 0, 0},
        {761.67, 1.499985, 149.9985},
        {2291.67, 9.9999, 150},
        {2291.7, 10, 150},
        {kNaN, 0, 0},
        {kInf, 10, 150},
        {-kInf, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rankine << " R");
        EXPECT_NEAR(shown(egt, kExhaustToken, c.rankine), c.egt_shows, 1e-9);
        EXPECT_NEAR(shown(oil, kOilTemperatureToken, c.rankine), c.oil_shows, 1e-9);
    }
    // An exact 5/9 would turn 1440 degrees into 800 and show 8; the instrument's factor gives
    // 7.99992.
    EXPECT_NE(shown(egt, kExhaustToken, 1931.67), 8.0) << "not 5/9";
    EXPECT_LT(shown(oil, kOilTemperatureToken, 671.67), 100.0) << "not 5/9";
}

TEST_F(EngineGroup, FuelFlowAndOilPressureScaleAndLimit) {
    bench::Gauge& flow = start("Fuel_Flow");
    bench::Gauge& pressure = start("Oil_Press");
    const struct {
        // Pounds an hour are divided by 1000 and held within 0 to 12, so 7500 shows 7.5 and 15000
        // stops at 12.
        double pph, flow_shows;
    } flows[] = {
        {7500, 7.5}, {15000, 12}, {-20, 0}, {12000, 12}, {0, 0}, {450, 0.45}, {kNaN, 0}, {kInf, 12},
    };
    for (const auto& c : flows) {
        SCOPED_TRACE(testing::Message() << c.pph << " pounds an hour");
        EXPECT_NEAR(shown(flow, kFuelFlowToken, c.pph), c.flow_shows, 1e-12);
    }
    const struct {
        // The factor is 0.00694: 14400 gives 99.936. The limit falls between the rows 21600, which
        // gives 149.904, and 21614, which gives 150.00116 and is cut to 150.
        double units, pressure_shows;
    } pressures[] = {
        {14400, 99.936}, {30000, 150}, {-1, 0}, {0, 0}, {21600, 149.904}, {21614, 150}, {kNaN, 0},
    };
    for (const auto& c : pressures) {
        SCOPED_TRACE(testing::Message() << "oil pressure " << c.units);
        EXPECT_NEAR(shown(pressure, kOilPressureToken, c.units), c.pressure_shows, 1e-9);
    }
}

TEST_F(EngineGroup, FuelQuantityTotalsBothTanksAtTheGaugesOwnUpdate) {
    bench::Gauge& quantity = start("Fuel_Qty");
    // Without an update the pointer holds its starting value, whatever the tanks contain.
    EXPECT_EQ(quantity.element(2)->value[0], 0.0) << "nothing shown before an update";
    const struct {
        // The sum is multiplied by 1.9e-6: 1500000 units give 2.85. The row that sums to 16842105
        // gives 31.9999995, just under the limit of 32, and two tanks of 10000000 would give 38
        // and stop there. A negative sum shows 0. So does infinity minus infinity, which is not a
        // number.
        double tank_a, tank_b, shows;
    } cases[] = {
        {1000000, 500000, 2.85},   {10000000, 10000000, 32}, {0, 0, 0},    {8421052, 8421053, 31.9999995},
        {5400000, 5400000, 20.52}, {-3000000, 1000000, 0},   {kNaN, 1, 0}, {kInf, -kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tanks " << c.tank_a << " and " << c.tank_b);
        host.set(kTankAToken, c.tank_a);
        host.set(kTankBToken, c.tank_b);
        host.update(quantity);
        for (int pointer : {2, 3})
            EXPECT_NEAR(quantity.element(pointer)->value[0], c.shows, 1e-9);
    }
    // The total is taken at the gauge's update: a later change of the tanks shows at the next one.
    host.set(kTankAToken, 1000000);
    host.set(kTankBToken, 500000);
    host.update(quantity);
    host.set(kTankAToken, 0);
    bench::Gauge& other = start("RPM");
    // Another gauge of the same module updates in between, and the fuel gauge must still take its
    // total from the tanks when its own turn comes.
    host.update(other);
    host.update(quantity);
    // With the first tank at zero, 500000 units times 1.9e-6 leave 0.95.
    EXPECT_NEAR(quantity.element(2)->value[0], 0.95, 1e-12);
}

// The lists are compared whole, so order counts and an extra or repeated token fails. The battery,
// 364, and the panel lights, 10, come first on each gauge; only Fuel_Qty goes on to refresh its
// two tanks.
TEST_F(EngineGroup, EachGaugeRefreshesItsConditionsThenItsTanks) {
    const struct {
        const char* gauge;
        std::vector<uint32_t> tokens;
    } cases[] = {
        {"RPM", {364, 10}},       {"EGT", {364, 10}},
        {"Fuel_Flow", {364, 10}}, {"Fuel_Qty", {364, 10, 291, 297}},
        {"Oil_Press", {364, 10}}, {"Oil_Temp", {364, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        bench::Gauge& g = start(c.gauge);
        EXPECT_EQ(test::refreshed_tokens(host, g), c.tokens);
    }
}

TEST_F(EngineGroup, LitRulesShowTheLuminousFaceAndPointers) {
    const struct {
        // Elements drawn with the lights on and with them off. The face at 0 is in both lists, the
        // luminous face at 1 only in the lit one, and a pointer pair swaps its even index for the
        // odd one. EGT's element 4 is a cover and not a pointer, so it stays in both.
        const char* gauge;
        std::vector<int> lit, unlit;
    } cases[] = {
        {"RPM", {0, 1, 3, 5}, {0, 2, 4}}, // both pointers
        {"EGT", {0, 1, 3, 4}, {0, 2, 4}}, // the cover stays over the pointer
        {"Fuel_Flow", {0, 1, 3}, {0, 2}}, {"Fuel_Qty", {0, 1, 3}, {0, 2}},
        {"Oil_Press", {0, 1, 3}, {0, 2}}, {"Oil_Temp", {0, 1, 3}, {0, 2}},
    };
    for (const auto& c : cases)
        test::expect_lit_rule(host, start(c.gauge), c.lit, c.unlit);
}

} // namespace
