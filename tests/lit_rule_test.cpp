// The panel module's lit rules and master caution lights under a host that leaves any hidden bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

#include "panel_support.h"

namespace {

using test::kPanelLightsToken;
using test::kPowerToken;

constexpr uint32_t kAttitudeLightToken = 773;
constexpr uint32_t kEngineRunningToken = 131;
constexpr uint32_t kGeneratorToken = 565;

// Every gauge with a lit rule and the elements it draws lit and unlit: an element in one set is
// the rule's, one in both is not. CFP's chain holds only its face.
struct LitGauge {
    const char* name;
    std::vector<int> lit, unlit;
};
const LitGauge kLitGauges[] = {
    {"Attitude", {0, 2, 4, 6, 8, 9}, {0, 1, 3, 5, 7, 9}},
    {"Airspeed", {0, 1, 3, 5, 7}, {0, 2, 4, 6}},
    {"Altimeter", {0, 1, 3, 5, 7, 9, 10}, {0, 2, 4, 6, 8, 10}},
    {"Roll_Dive", {0, 1, 3, 5}, {0, 2, 4}},
    {"VSI", {0, 1, 3}, {0, 2}},
    {"Gyro", {0, 1, 3}, {0, 2}},
    {"Hydraulic_Indicator", {0, 1, 3, 4, 5}, {0, 2, 4, 5}},
    {"Turn_Coordinator", {0, 1, 3, 4}, {0, 2, 4}},
    {"Mach_indicator", {0, 1, 3}, {0, 2}},
    {"Fuel_Flow", {0, 1, 3}, {0, 2}},
    {"Fuel_Qty", {0, 1, 3}, {0, 2}},
    {"EGT", {0, 1, 3, 4}, {0, 2, 4}},
    {"RPM", {0, 1, 3, 5}, {0, 2, 4}},
    {"Oil_Press", {0, 1, 3}, {0, 2}},
    {"Oil_Temp", {0, 1, 3}, {0, 2}},
    {"Voltmeter", {0, 1, 3}, {0, 2}},
    {"Ammeter", {0, 1, 3}, {0, 2}},
    {"Panel_control", {0, 1}, {0}},
    {"Lower_pnl_ctl", {0, 1}, {0}},
    {"CFP", {0}, {0}},
};

bool has(const std::vector<int>& set, int i) { return std::find(set.begin(), set.end(), i) != set.end(); }

bool toggled(const LitGauge& g, int i) { return has(g.lit, i) != has(g.unlit, i); }

// The hidden bits an update leaves: the rule's elements as the rule says, the others as `before`.
std::vector<bool> after_rule(const LitGauge& g, bool lit, const std::vector<bool>& before) {
    std::vector<bool> hidden = before;
    for (size_t i = 0; i < hidden.size(); ++i)
        if (toggled(g, static_cast<int>(i)))
            hidden[i] = !has(lit ? g.lit : g.unlit, static_cast<int>(i));
    return hidden;
}

// The draw flags with the hidden bit left out: what nothing but a host may change.
std::vector<uint32_t> flags_but_hidden(const bench::Gauge& g) {
    std::vector<uint32_t> flags = test::draw_flags(g);
    for (uint32_t& f : flags)
        f &= ~bench::kHiddenBit;
    return flags;
}

class LitRule : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    // Lit: every condition exactly 1.0; unlit: the panel lights off.
    void set_lit(bool lit) {
        host.set(kPowerToken, 1.0);
        host.set(kPanelLightsToken, lit ? 1.0 : 0.0);
        host.set(kAttitudeLightToken, 1.0);
    }

    bench::Host host;
    const bench::Module* module = nullptr;
};

// Whatever the hidden bits hold before an update (left by the rule, reset by a host that
// installs the gauge again, set by a tool), the update leaves each of the rule's elements as the
// rule says and every other element as it found it; with the lit state the same as at the update
// before and different from it.
TEST_F(LitRule, EveryUpdateSetsEachHiddenBitOfTheRuleWhateverItHeld) {
    enum Before { Installed, Lit, Unlit };
    const char* const before_names[] = {"installed afresh", "after a lit update", "after an unlit update"};
    enum Pattern { AllShown, AllHidden, Opposite, Same, EvenHidden, OddHidden };
    const char* const pattern_names[] = {"all shown",   "all hidden",       "the opposite of the rule",
                                         "as the rule", "even ones hidden", "odd ones hidden"};
    for (const LitGauge& lg : kLitGauges) {
        SCOPED_TRACE(lg.name);
        bench::Gauge* g = &host.start(*module, lg.name);
        const std::vector<uint32_t> defined = test::draw_flags(*g);
        for (Before before : {Installed, Lit, Unlit})
            for (bool lit : {true, false})
                for (Pattern pattern : {AllShown, AllHidden, Opposite, Same, EvenHidden, OddHidden}) {
                    SCOPED_TRACE(testing::Message() << (lit ? "lit" : "unlit") << " " << before_names[before]
                                                    << ", the hidden bits " << pattern_names[pattern]);
                    if (before == Installed) {
                        host.kill(*g);
                        g = &host.start(*module, lg.name);
                    } else {
                        set_lit(before == Lit);
                        host.update(*g);
                    }
                    const size_t n = g->elements().size();
                    std::vector<bool> written(n);
                    for (size_t i = 0; i < n; ++i) {
                        const bool rule_hides = !has(lit ? lg.lit : lg.unlit, static_cast<int>(i));
                        switch (pattern) {
                        case AllShown: written[i] = false; break;
                        case AllHidden: written[i] = true; break;
                        case Opposite: written[i] = toggled(lg, static_cast<int>(i)) ? !rule_hides : true; break;
                        case Same: written[i] = rule_hides; break;
                        case EvenHidden: written[i] = i % 2 == 0; break;
                        case OddHidden: written[i] = i % 2 == 1; break;
                        }
                    }
                    test::write_hidden_bits(*g, written);
                    set_lit(lit);
                    host.update(*g);
                    EXPECT_EQ(test::hidden_bits(*g), after_rule(lg, lit, written));
                    EXPECT_EQ(flags_but_hidden(*g), defined) << "only hidden bits change";
                }
        test::write_hidden_bits(*g, std::vector<bool>(g->elements().size(), false));
        host.kill(*g);
    }
}

// With the conditions as they were, one hidden bit changed by another component between two
// updates: the next update mends it if it is the rule's, and leaves it if it is not.
TEST_F(LitRule, AnUpdateThatChangesNoConditionMendsABitFlippedSince) {
    for (const LitGauge& lg : kLitGauges) {
        bench::Gauge& g = host.start(*module, lg.name);
        for (bool lit : {true, false}) {
            set_lit(lit);
            host.update(g);
            for (size_t i = 0; i < g.elements().size(); ++i) {
                SCOPED_TRACE(testing::Message() << lg.name << (lit ? " lit" : " unlit") << ", element " << i
                                                << "'s hidden bit flipped");
                std::vector<bool> flipped = test::hidden_bits(g);
                flipped[i] = !flipped[i];
                test::write_hidden_bits(g, flipped);
                host.update(g);
                EXPECT_EQ(test::hidden_bits(g), after_rule(lg, lit, flipped));
                flipped[i] = !flipped[i];
                test::write_hidden_bits(g, flipped);
            }
        }
        host.kill(g);
    }
}

// Each condition of each rule lights the gauge at exactly 1.0 alone, whichever state the update
// before left; Attitude's own light is a third.
TEST_F(LitRule, EachConditionLightsOnlyAtExactlyOne) {
    std::vector<double> values = test::kNotOne;
    values.push_back(1.0);
    for (const LitGauge& lg : kLitGauges) {
        bench::Gauge& g = host.start(*module, lg.name);
        std::vector<uint32_t> conditions = {kPowerToken, kPanelLightsToken};
        if (std::string(lg.name) == "Attitude")
            conditions.push_back(kAttitudeLightToken);
        for (uint32_t token : conditions)
            for (double v : values)
                for (bool lit_before : {true, false}) {
                    SCOPED_TRACE(testing::Message() << std::setprecision(17) << lg.name << ", token " << token
                                                    << " at " << v << (lit_before ? " after lit" : " after unlit"));
                    set_lit(lit_before);
                    host.update(g);
                    set_lit(true);
                    host.set(token, v);
                    host.update(g);
                    EXPECT_EQ(test::drawn_depths(g), v == 1.0 ? lg.lit : lg.unlit);
                }
        host.kill(g);
    }
    bench::Gauge& roll_dive = host.start(*module, "Roll_Dive");
    set_lit(true);
    host.set(kAttitudeLightToken, 0.0);
    host.update(roll_dive);
    EXPECT_EQ(test::drawn_depths(roll_dive), (std::vector<int>{0, 1, 3, 5})) << "Attitude's light is its own";
}

// Each light of "Master_caution" from its own condition and the power, at every pair of the values
// about 1.0 and from either hidden bit: hidden at no power (0.0 or -0.0) or the condition at
// exactly 1.0; else shown with the power at exactly 1.0 and the condition at 0; else as it was.
TEST_F(LitRule, MasterCautionLightsFollowTheirConditionsWhateverTheirHiddenBits) {
    constexpr int kCaution = 1, kWarning = 2;
    std::vector<double> values = test::kNotOne;
    values.push_back(1.0);
    bench::Gauge& g = host.start(*module, "Master_caution");
    const std::vector<uint32_t> defined = test::draw_flags(g);
    auto expected = [](double power, double condition, bool hidden_before) {
        if (power == 0.0 || condition == 1.0)
            return true;
        if (power == 1.0 && condition == 0.0)
            return false;
        return hidden_before;
    };
    for (size_t p = 0; p < values.size(); ++p)
        for (size_t c = 0; c < values.size(); ++c)
            for (bool warning_hidden : {false, true}) {
                const double power = values[p], engine = values[c], generator = values[(c + 5) % values.size()];
                SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << power << ", engine "
                                                << engine << ", generator " << generator);
                test::write_hidden_bits(g, {false, !warning_hidden, warning_hidden});
                host.set(kPowerToken, power);
                host.set(kEngineRunningToken, engine);
                host.set(kGeneratorToken, generator);
                host.update(g);
                EXPECT_EQ(g.element(kWarning)->view().hidden(), expected(power, engine, warning_hidden)) << "WARNING";
                EXPECT_EQ(g.element(kCaution)->view().hidden(), expected(power, generator, !warning_hidden))
                    << "CAUTION";
                EXPECT_FALSE(g.element(0)->view().hidden()) << "the face is no light";
                EXPECT_EQ(flags_but_hidden(g), defined);
            }
}

} // namespace
