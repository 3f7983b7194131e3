// What tests of HxVarn instruments read off a running gauge: drawn elements, refreshes, lit rules.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "bench/draw/lighting.h"
#include "support.h"

namespace test {

inline constexpr uint32_t kPowerToken = 364;
inline constexpr uint32_t kPanelLightsToken = 10;

// Values a condition that holds at exactly 1.0 must take for not 1.0: its neighbouring doubles,
// values plainly near it, 0.5, both zeros, values that are no number and values out of range.
inline const std::vector<double> kNotOne = {
    std::nextafter(1.0, 0.0),
    std::nextafter(1.0, 2.0),
    0.9999999,
    1.0000001,
    0.5,
    0.0,
    -0.0,
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -1.0,
    2.0,
};

// The byte of an element record that holds its draw flags.
inline constexpr uint32_t kDrawFlagsByte = 48;

// The draw flags of each element, by chain index.
inline std::vector<uint32_t> draw_flags(const bench::Gauge& gauge) {
    std::vector<uint32_t> flags;
    for (const bench::ElementState& e : gauge.elements())
        flags.push_back(e.view().draw_flags());
    return flags;
}

// The hidden bit of each element, by chain index.
inline std::vector<bool> hidden_bits(const bench::Gauge& gauge) {
    std::vector<bool> hidden;
    for (uint32_t flags : draw_flags(gauge))
        hidden.push_back((flags & bench::kHiddenBit) != 0);
    return hidden;
}

// Sets or clears each element's hidden bit, as a host or a tool may between updates; the other
// draw flags stay as they are.
inline void write_hidden_bits(const bench::Gauge& gauge, const std::vector<bool>& hidden) {
    for (size_t i = 0; i < hidden.size(); ++i) {
        const bench::Address at = gauge.elements()[i].record + kDrawFlagsByte;
        const uint32_t flags = bench::read_u32(at) & ~bench::kHiddenBit;
        bench::write_u32(at, hidden[i] ? flags | bench::kHiddenBit : flags);
    }
}

// The chain indices the gauge draws now.
inline std::vector<int> drawn_depths(const bench::Gauge& gauge) {
    std::vector<int> depths;
    for (const bench::DrawnElement& e : bench::drawn_elements(gauge, bench::Lighting::Day))
        depths.push_back(e.element->depth);
    return depths;
}

// The tokens the gauge's ServiceUpdate refreshes, in order; nothing else may run before the
// host reads the elements.
inline std::vector<uint32_t> refreshed_tokens(bench::Host& host, bench::Gauge& gauge) {
    host.clear_records();
    host.update(gauge);
    std::vector<uint32_t> tokens;
    for (const bench::ServiceCall& call : host.calls()) {
        if (call.service == "update_elements")
            break;
        EXPECT_EQ(call.service, "refresh_variable");
        tokens.push_back(bench::read_u32(call.args[0]));
    }
    return tokens;
}

// Both sets are drawn until the first update; from then on each update shows the luminous set
// when power and panel lights both hold exactly 1.0 and the unlit set otherwise.
inline void expect_lit_rule(bench::Host& host, bench::Gauge& gauge, const std::vector<int>& lit,
                            const std::vector<int>& unlit) {
    SCOPED_TRACE(gauge.info().name);
    std::vector<int> every(gauge.elements().size());
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<int>(i);
    EXPECT_EQ(drawn_depths(gauge), every) << "before the first update";
    const double below = std::nextafter(1.0, 0.0), above = std::nextafter(1.0, 2.0);
    const struct {
        double power, lights;
        bool lit;
    } steps[] = {
        {1.0, 1.0, true},   {1.0, 0.0, false},       {1.0, 1.0, true},    {0.0, 1.0, false},
        {1.0, 1.0, true},   {below, 1.0, false},     {1.0, above, false}, {1.0, 1.0, true},
        {-0.0, 1.0, false}, {1.0, 0.9999999, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << std::setprecision(17) << "power " << s.power << ", lights " << s.lights);
        host.set(kPowerToken, s.power);
        host.set(kPanelLightsToken, s.lights);
        host.update(gauge);
        EXPECT_EQ(drawn_depths(gauge), s.lit ? lit : unlit);
    }
}

} // namespace test
