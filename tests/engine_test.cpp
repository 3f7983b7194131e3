// The engine instruments as a host sees them: RPM, EGT, fuel flow and quantity, oil pressure and temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "panel_support.h"

namespace {

constexpr uint32_t kRpmToken = 624;
constexpr uint32_t kExhaustToken = 567;
constexpr uint32_t kFuelFlowToken = 638;
constexpr uint32_t kTankAToken = 291;
constexpr uint32_t kTankBToken = 297;
constexpr uint32_t kOilPressureToken = 562;
constexpr uint32_t kOilTemperatureToken = 561;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class EngineGroup : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    bench::Gauge& start(const char* name) { return host.start(*module, name); }

    // What the pointer at chain index 2 (and its twin at 3) shows after one update at value v.
    double shown(bench::Gauge& gauge, uint32_t token, double v) {
        host.set(token, v);
        host.update(gauge);
        EXPECT_EQ(gauge.element(3)->value[0], gauge.element(2)->value[0]) << "the twins agree";
        return gauge.element(2)->value[0];
    }

    bench::Host host;
    const bench::Module* module = nullptr;
};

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
        for (int pointer : {2, 3})
            EXPECT_EQ(rpm.element(pointer)->value[0], c.short_shows);
        for (int pointer : {4, 5})
            EXPECT_EQ(rpm.element(pointer)->value[0], c.long_shows);
    }
}

// Both temperatures use the factor 0.55555, so 100 degrees above freezing reads a little under.
TEST_F(EngineGroup, TemperaturesFromRankineWithTheInstrumentsFactor) {
    bench::Gauge& egt = start("EGT");
    bench::Gauge& oil = start("Oil_Temp");
    const struct {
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
    EXPECT_NE(shown(egt, kExhaustToken, 1931.67), 8.0) << "not 5/9";
    EXPECT_LT(shown(oil, kOilTemperatureToken, 671.67), 100.0) << "not 5/9";
}

TEST_F(EngineGroup, FuelFlowAndOilPressureScaleAndLimit) {
    bench::Gauge& flow = start("Fuel_Flow");
    bench::Gauge& pressure = start("Oil_Press");
    const struct {
        double pph, flow_shows;
    } flows[] = {
        {7500, 7.5}, {15000, 12}, {-20, 0}, {12000, 12}, {0, 0}, {450, 0.45}, {kNaN, 0}, {kInf, 12},
    };
    for (const auto& c : flows) {
        SCOPED_TRACE(testing::Message() << c.pph << " pounds an hour");
        EXPECT_NEAR(shown(flow, kFuelFlowToken, c.pph), c.flow_shows, 1e-12);
    }
    const struct {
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
    EXPECT_EQ(quantity.element(2)->value[0], 0.0) << "nothing shown before an update";
    const struct {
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
    host.update(other);
    host.update(quantity);
    EXPECT_NEAR(quantity.element(2)->value[0], 0.95, 1e-12);
}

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
