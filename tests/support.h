// Where the tests find the built modules, and small helpers shared by the test files.
#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bench/aircraft/systems.h"
#include "bench/host/host.h"

namespace test {

// A host whose key events the aircraft's systems model answers, as the bench's flights and live
// panel run it.
class SystemsHost : public bench::Host {
public:
    SystemsHost() { connect(&systems); }
    ~SystemsHost() { connect(nullptr); }
    bench::Systems systems;
};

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

// What a bench call that should fail says: its one-line fault, or "(accepted)".
inline std::string fault_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const bench::BenchError& e) {
        return e.what();
    }
    return "(accepted)";
}

constexpr double kPi = 3.14159265358979323846;

// Degrees between the needle's pointing direction and the direction from (px, py) to (tx, ty).
inline double off_target_deg(double needle_deg, double px, double py, double tx, double ty) {
    const double want_deg = std::atan2(ty - py, tx - px) * 180.0 / kPi;
    return std::fabs(bench::fold_deg(needle_deg - want_deg));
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
