// Where the tests find the built modules, and small helpers shared by the test files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "bench/host.h"
#include "bench/lighting.h"

namespace test {

inline std::string module_path(const std::string& stem) {
    return std::string(GAUGE_MODULE_DIR) + "/" + stem + GAUGE_MODULE_SUFFIX;
}

inline std::string fixture_path(const std::string& stem) {
    return std::string(GAUGE_FIXTURE_DIR) + "/" + stem + GAUGE_MODULE_SUFFIX;
}

// Every module the build ships, so that checks over all of them take in modules as they are added.
inline std::vector<std::string> shipped_modules() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(GAUGE_MODULE_DIR))
        if (entry.path().extension() == GAUGE_MODULE_SUFFIX)
            paths.push_back(std::string(GAUGE_MODULE_DIR) + "/" + entry.path().filename().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

constexpr double kPi = 3.14159265358979323846;

// Degrees between the needle's pointing direction and the direction from (px, py) to (tx, ty).
inline double off_target_deg(double needle_deg, double px, double py, double tx, double ty) {
    const double want_deg = std::atan2(ty - py, tx - px) * 180.0 / kPi;
    return std::fabs(bench::fold_deg(needle_deg - want_deg));
}

// The chain indices of the elements a gauge draws, in chain order.
inline std::vector<int> drawn_depths(const bench::Gauge& gauge) {
    std::vector<int> depths;
    for (const bench::DrawnElement& e : bench::drawn_elements(gauge, bench::Lighting::Day))
        depths.push_back(e.element->depth);
    return depths;
}

// A gauge whose lit rule draws one set of its elements when lit and another when not.
struct LitSets {
    bench::Gauge* gauge;
    std::vector<int> lit, unlit;
};

// Master power (token 364) and panel lights (token 10) light the gauges when both hold exactly 1.0
// and leave them unlit when either is 0 or a hair off 1.0, from one update to the next. Every
// element is drawn until the gauge's first update.
inline void expect_lit_rule(bench::Host& host, const std::vector<LitSets>& gauges) {
    constexpr uint32_t kPowerToken = 364, kLightsToken = 10;
    for (const LitSets& g : gauges) {
        std::vector<int> every(g.gauge->elements().size());
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(drawn_depths(*g.gauge), every) << g.gauge->info().name << " before its first update";
    }
    const struct {
        double power, lights;
        bool lit;
    } cases[] = {
        {1, 1, true},          {1, 0, false},         {0, 1, false},         {0.9999999, 1, false},
        {1.0000001, 1, false}, {1, 0.9999999, false}, {1, 1.0000001, false}, {1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << c.power << ", lights " << c.lights);
        host.set(kPowerToken, c.power);
        host.set(kLightsToken, c.lights);
        for (const LitSets& g : gauges) {
            host.update(*g.gauge);
            EXPECT_EQ(drawn_depths(*g.gauge), c.lit ? g.lit : g.unlit) << g.gauge->info().name;
        }
    }
}

// What the ground speed drums of "Korvo Ground Speed and Drift Gauge" read, in knots, away
// from the moments their upper drums turn: thousands, hundreds, tens at elements 4 to 2, units at 1.
inline double drift_meter_reading_kt(const bench::Gauge& gauge) {
    auto drum = [&](int element) { return gauge.element(element)->value[1]; };
    return 1000 * std::floor(drum(4) / 10) + 100 * std::floor(drum(3) / 10) + 10 * std::floor(drum(2) / 10) +
           drum(1) / 10;
}

} // namespace test

namespace bench {
inline void PrintTo(const KeyEvent& e, std::ostream* os) { *os << "{0x" << std::hex << e.id << ", " << std::dec << e.value << "}"; }
} // namespace bench
