// The HxVarn panel module's shared mechanisms as a host sees them: lifecycle, lit rule, shared variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <vector>

#include "bench/draw/lighting.h"
#include "hxvarn_gauges.h"
#include "panel_support.h"
#include "rows.h"

namespace {

// A token names one host variable: host.set() writes by it, and the record passed to
// refresh_variable starts with it, which is how the tests below tell which variable a gauge asked
// for.
constexpr uint32_t kPowerToken = 364;
constexpr uint32_t kLightsToken = 10;
constexpr uint32_t kAttitudeLightToken = 773;

// Chain indices drawn in each state. Indices 0 and 9 belong to both sets; between them the lit
// twins are the even indices and the unlit twins the odd ones. Roll_Dive below is the other way
// round: odd indices are lit, so the two gauges' sets cannot be swapped or derived from one
// another.
const std::vector<int> kAttitudeLit = {0, 2, 4, 6, 8, 9};
const std::vector<int> kAttitudeUnlit = {0, 1, 3, 5, 7, 9};
const std::vector<int> kRollDiveLit = {0, 1, 3, 5};
const std::vector<int> kRollDiveUnlit = {0, 2, 4};

using test::draw_flags;
using test::drawn_depths;

// Names of the recorded service calls, oldest first. The host keeps adding to its record, so a
// test that wants the calls of one action alone runs clear_records() before it.
std::vector<std::string> services_called(const bench::Host& host) {
    std::vector<std::string> names;
    for (const auto& call : host.calls())
        names.emplace_back(call.service);
    return names;
}

// Gives each test its own host with the module newly loaded, so variable values, hidden bits and
// call records left by one test do not reach the next.
class Panel : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    // Sets all three conditions together so that no step inherits a value from the step before.
    // This changes the host's values only; a gauge's elements follow at that gauge's next update.
    void set_lit_conditions(double power, double lights, double attitude_light) {
        host.set(kPowerToken, power);
        host.set(kLightsToken, lights);
        host.set(kAttitudeLightToken, attitude_light);
    }

    bench::Host host;
    const bench::Module* module = nullptr;
};

// Names in the order the module lists them, repeats included, so callers can check both order and
// uniqueness.
std::vector<std::string> listed_names(const bench::Module& module) {
    std::vector<std::string> names;
    for (const bench::GaugeInfo& info : module.gauges())
        names.push_back(info.name);
    return names;
}

// Gauges land group by group: whatever the module lists comes from the aircraft's list, once
// each and in that list's order.
TEST_F(Panel, LinkageListsGaugesOfTheGaugeListInItsOrder) {
    const std::vector<std::string> names = listed_names(*module);
    ASSERT_FALSE(names.empty());
    // Starts below every valid index so that a first gauge at index 0 passes. Requiring each index
    // to be strictly greater than the last checks order and repeats at once: indices 0, 3, 3 fail
    // at the third name because 3 is not greater than 3.
    ptrdiff_t previous = -1;
    for (const std::string& name : names) {
        const auto at = std::find(test::kHxVarnGauges.begin(), test::kHxVarnGauges.end(), name);
        // Must stop the test here: the index computed next would mean nothing for a name that was
        // not found.
        ASSERT_NE(at, test::kHxVarnGauges.end()) << "\"" << name << "\" is not on the gauge list";
        const ptrdiff_t index = at - test::kHxVarnGauges.begin();
        EXPECT_GT(index, previous) << "\"" << name << "\" is listed out of order or twice";
        previous = index;
    }

    const bench::DescriptorView linkage{module->linkage()};
    EXPECT_EQ(linkage.signature(), bench::kDescriptorSignature);
    // Names are counted from 0, so index names.size() is the slot just past the last gauge, where
    // the terminator must be.
    EXPECT_EQ(linkage.gauge(static_cast<uint32_t>(names.size())), 0u) << "the list ends with null";
    EXPECT_NE(linkage.module_open(), 0u);
    EXPECT_NE(linkage.module_close(), 0u);
    EXPECT_NE(linkage.module_open(), linkage.module_close()) << "two routines, not one";
    // Covers the three words at bytes 12, 16 and 20.
    for (uint32_t word = 12; word < 24; word += 4)
        EXPECT_EQ(bench::read_u32(module->linkage() + word), 0u) << "Linkage byte " << word;

    // There is a first gauge to take, since the test has already stopped if the list was empty.
    // Its routines are the reference every header is compared with.
    const bench::GaugeHeaderView first = module->gauges()[0].header;
    for (const bench::GaugeInfo& info : module->gauges()) {
        SCOPED_TRACE(info.name);
        const bench::GaugeHeaderView header = info.header;
        EXPECT_EQ(header.version(), 0x2bcu);
        EXPECT_NE(header.mouse_areas(), 0u);
        EXPECT_NE(header.callback(), 0u);
        for (uint32_t r = 0; r < bench::RoutineCount; ++r)
            EXPECT_EQ(header.routine(r), first.routine(r)) << "every header names the one shared set";
        EXPECT_EQ(bench::read_u32(header.at + 40), 0u);
        // Words at bytes 48 to 76 here and 88 to 116 below must be zero. Bytes 44 and 80 to 87 lie
        // between the checked ranges and are left out of the zero check on purpose of neither loop
        // reaching them.
        for (uint32_t byte = 48; byte < 80; byte += 4)
            EXPECT_EQ(bench::read_u32(header.at + byte), 0u) << "header byte " << byte;
        for (uint32_t byte = 88; byte < 120; byte += 4)
            EXPECT_EQ(bench::read_u32(header.at + byte), 0u) << "header byte " << byte;
    }
}

// All 34 gauges, in the gauge list's order; a missing one is named.
TEST_F(Panel, LinkageListsEveryGaugeOfTheGaugeList) {
    // Collects every absent name before failing, so one run reports them all. The whole-list
    // comparison at the end then also catches extra, repeated or reordered names, which the search
    // alone would let through.
    const std::vector<std::string> names = listed_names(*module);
    std::string missing;
    int missing_count = 0;
    for (const std::string& name : test::kHxVarnGauges)
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            missing += (missing.empty() ? "\"" : ", \"") + name + "\"";
            ++missing_count;
        }
    ASSERT_EQ(missing_count, 0) << "missing: " << missing;
    EXPECT_EQ(names, test::kHxVarnGauges);
}

TEST_F(Panel, SharedRoutinesPassTheFirstGaugesRootWhicheverGaugeRuns) {
    // Attitude's root is the expected argument although only Roll_Dive is started: the shared
    // routines hand over the same root for whichever gauge runs, and the host has to work out the
    // running gauge itself.
    const bench::Address attitude_root = module->find("Attitude")->header.root();
    bench::Gauge& g =
        host.start(*module, "Roll_Dive", {.install_parameter = 0x51, .generate_parameter = 0x77});
    EXPECT_EQ(services_called(host),
              (std::vector<std::string>{"query_elements", "install_elements", "initialize_elements"}))
        << "no mouse-list or bind calls: the header hands the list to the host";
    for (const auto& call : host.calls())
        EXPECT_EQ(call.args[0], attitude_root) << call.service;
    // Call 1 is install_elements, as the list above established; its second argument carries the
    // install parameter through unchanged.
    EXPECT_EQ(host.calls()[1].args[1], 0x51u);
    // Six tells the chains apart: Attitude's has ten elements, so a host that followed the root it
    // was passed would have counted 10.
    EXPECT_EQ(g.query_result(), 6u) << "the host counted Roll_Dive's own chain";
    EXPECT_EQ(g.elements().size(), 6u);
    EXPECT_TRUE(g.mouse_registered());

    // Drops the calls made by the start so that the indices below count from the update: 0 and 1
    // are the refreshes, 2 is update_elements and 3 is generate_elements.
    host.clear_records();
    host.update(g);
    EXPECT_EQ(services_called(host),
              (std::vector<std::string>{"refresh_variable", "refresh_variable", "update_elements",
                                        "generate_elements", "draw_elements"}));
    EXPECT_EQ(host.calls()[2].args[0], attitude_root);
    EXPECT_EQ(host.calls()[3].args[1], 0x77u);

    host.clear_records();
    host.kill(g);
    EXPECT_EQ(services_called(host), (std::vector<std::string>{"release_elements"}));
    EXPECT_EQ(host.calls()[0].args[0], attitude_root);
    EXPECT_FALSE(g.mouse_registered());
}

TEST_F(Panel, ServiceUpdateRefreshesBeforeTheElementsAreRead) {
    bench::Gauge& g = host.start(*module, "Attitude");
    host.clear_records();
    host.update(g);
    // Guards the indexing below, which reads calls 0 to 3.
    ASSERT_GE(host.calls().size(), 4u);
    const uint32_t tokens[] = {kPowerToken, kLightsToken, kAttitudeLightToken};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.calls()[i].service, "refresh_variable");
        EXPECT_EQ(bench::read_u32(host.calls()[i].args[0]), tokens[i]) << "refresh " << i + 1;
    }
    EXPECT_EQ(host.calls()[3].service, "update_elements");
}

TEST_F(Panel, BothTwinsAreDrawnBeforeTheFirstUpdate) {
    // The lit conditions already hold before either gauge starts, so the full chains seen next
    // show that starting a gauge does not apply the rule; only an update does.
    set_lit_conditions(1.0, 1.0, 1.0);
    bench::Gauge& attitude = host.start(*module, "Attitude");
    bench::Gauge& roll_dive = host.start(*module, "Roll_Dive");
    EXPECT_EQ(drawn_depths(attitude), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(drawn_depths(roll_dive), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    host.update(attitude);
    EXPECT_EQ(drawn_depths(attitude), kAttitudeLit);
    EXPECT_EQ(drawn_depths(roll_dive), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "until its own update";
}

// Gauges whose rules toggle the same indices each switch their own chain, from their own first
// update on, whether that update finds the panel lit or unlit and whatever the others last did.
TEST_F(Panel, EachGaugeSwitchesItsOwnTwinsFromItsFirstUpdate) {
    const struct {
        const char* gauge;
        std::vector<int> lit, unlit;
    } groups[][3] = {
        {{"EGT", {0, 1, 3, 4}, {0, 2, 4}}, {"Fuel_Flow", {0, 1, 3}, {0, 2}}, {"Fuel_Qty", {0, 1, 3}, {0, 2}}},
        {{"Panel_control", {0, 1}, {0}}, {"Lower_pnl_ctl", {0, 1}, {0}}, {"Oil_Temp", {0, 1, 3}, {0, 2}}},
        {{"Airspeed", {0, 1, 3, 5, 7}, {0, 2, 4, 6}},
         {"Voltmeter", {0, 1, 3}, {0, 2}},
         {"Oil_Press", {0, 1, 3}, {0, 2}}},
    };
    // Each step updates one gauge; then each gauge shows its lit set (l), its unlit set (u) or,
    // not yet updated, every element (*).
    const struct {
        // Traced on the first group: step one updates EGT with the lights off, giving "u**". Step
        // two turns the lights on but updates Fuel_Flow alone, so EGT stays unlit and Fuel_Qty
        // still shows everything: "ul*".
        double power, lights;
        int updated;
        const char* shown;
    } steps[] = {
        {1.0, 0.0, 0, "u**"}, {1.0, 1.0, 1, "ul*"}, {1.0, 1.0, 2, "ull"},
        {1.0, 1.0, 0, "lll"}, {0.0, 1.0, 1, "lul"}, {0.0, 1.0, 0, "uul"},
    };
    for (const auto& group : groups) {
        std::vector<bench::Gauge*> gauges;
        for (const auto& g : group)
            gauges.push_back(&host.start(*module, g.gauge));
        for (const auto& step : steps) {
            // The attitude light stays at 0.0 throughout, so the lit sets expected here also show
            // that these gauges do not depend on it.
            set_lit_conditions(step.power, step.lights, 0.0);
            host.update(*gauges[step.updated]);
            // Looks at all three gauges after each step, not just the updated one, because a
            // hidden bit written into a neighbour's chain would show up only there.
            for (size_t i = 0; i < 3; ++i) {
                SCOPED_TRACE(testing::Message() << group[i].gauge << " after updating "
                                                << group[step.updated].gauge << " to " << step.shown);
                std::vector<int> every(gauges[i]->elements().size());
                for (size_t e = 0; e < every.size(); ++e)
                    every[e] = static_cast<int>(e);
                const char shown = step.shown[i];
                EXPECT_EQ(drawn_depths(*gauges[i]), shown == 'l'   ? group[i].lit
                                                    : shown == 'u' ? group[i].unlit
                                                                   : every);
            }
        }
        for (bench::Gauge* g : gauges)
            host.kill(*g);
    }
}

// Each row follows the one before on the same gauges, so lit and unlit alternate update by update.
TEST_F(Panel, LitRuleNeedsEveryConditionExactlyOne) {
    // Two distances from 1.0 catch different mistakes. A comparison with a tolerance such as 1e-6
    // would accept 0.9999999, while one narrowed to float would reject that value but accept the
    // neighbouring doubles, which round to 1.0f.
    const double below = 0.9999999, above = 1.0000001;
    const double next_below = std::nextafter(1.0, 0.0), next_above = std::nextafter(1.0, 2.0);
    // Attitude needs all three values, Roll_Dive only power and panel lights, so {1.0, 1.0, 0.0}
    // leaves Attitude unlit and Roll_Dive lit. The rows with 2.0 and -1.0 rule out a test for
    // merely nonzero.
    const struct {
        double power, lights, attitude_light;
        bool attitude_lit, roll_dive_lit;
    } cases[] = {
        {1.0, 1.0, 1.0, true, true},          {0.0, 0.0, 0.0, false, false},
        {1.0, 1.0, 1.0, true, true},          {1.0, 1.0, 0.0, false, true},  // Attitude's own light
        {1.0, 1.0, 1.0, true, true},          {1.0, 0.0, 1.0, false, false}, // powered but unlit
        {0.0, 1.0, 1.0, false, false},        {below, 1.0, 1.0, false, false},
        {1.0, 1.0, 1.0, true, true},          {above, 1.0, 1.0, false, false},
        {1.0, below, 1.0, false, false},      {1.0, above, 1.0, false, false},
        {1.0, 1.0, below, false, true},       {1.0, 1.0, above, false, true},
        {next_below, 1.0, 1.0, false, false}, {1.0, next_above, 1.0, false, false},
        {1.0, 1.0, 2.0, false, true},         {-1.0, 1.0, 1.0, false, false},
        {1.0, 1.0, 1.0, true, true},
    };
    bench::Gauge& attitude = host.start(*module, "Attitude");
    bench::Gauge& roll_dive = host.start(*module, "Roll_Dive");
    for (const auto& c : cases) {
        // Seventeen significant digits keep the doubles next to 1.0 distinguishable in a failure
        // message; the default six would print them, and 0.9999999 too, as 1.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << c.power << ", lights "
                                        << c.lights << ", attitude light " << c.attitude_light);
        set_lit_conditions(c.power, c.lights, c.attitude_light);
        host.update(attitude);
        host.update(roll_dive);
        EXPECT_EQ(drawn_depths(attitude), c.attitude_lit ? kAttitudeLit : kAttitudeUnlit);
        EXPECT_EQ(drawn_depths(roll_dive), c.roll_dive_lit ? kRollDiveLit : kRollDiveUnlit);
    }
}

TEST_F(Panel, ServiceIdsOtherThanUpdateChangeNothing) {
    set_lit_conditions(1.0, 1.0, 1.0);
    bench::Gauge& attitude = host.start(*module, "Attitude");
    bench::Gauge& roll_dive = host.start(*module, "Roll_Dive");
    host.update(attitude);
    host.update(roll_dive);
    // Both gauges are now in the lit state while the host's values call for unlit, so a service id
    // that wrongly applied the rule would change the flags.
    set_lit_conditions(0.0, 0.0, 0.0);
    for (bench::Gauge* g : {&attitude, &roll_dive}) {
        SCOPED_TRACE(g->info().name);
        const std::vector<uint32_t> before = draw_flags(*g);
        host.clear_records();
        // Includes the neighbours 5 and 7, and 0x106, whose low byte is 6 and which a comparison
        // of one byte would mistake for the update. The extra argument 6 would expose a callback
        // that took its id from the wrong parameter.
        for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 16u, 0x106u, 0xffffffffu})
            host.deliver_service(*g, id, 6);
        EXPECT_TRUE(host.calls().empty()) << "no refresh, no element service";
        EXPECT_EQ(draw_flags(*g), before);
        // The counterpart to the loop: the same gauge under the same values does change on id 6,
        // so the unchanged flags above were not just a rule with nothing to do.
        host.deliver_service(*g, 6);
        EXPECT_NE(draw_flags(*g), before) << "while service id 6 applies the rule";
    }
}

TEST_F(Panel, GaugesShareTheModuleVariables) {
    bench::Gauge& attitude = host.start(*module, "Attitude");
    bench::Gauge& roll_dive = host.start(*module, "Roll_Dive");
    // Runs the gauge's service callback with the update id and returns the addresses of the
    // records it refreshes. Comparing addresses rather than tokens is what distinguishes one
    // shared record from two records for the same variable.
    auto refreshed = [&](bench::Gauge& g) {
        host.clear_records();
        host.deliver_service(g, 6);
        std::vector<bench::Address> records;
        for (const auto& call : host.calls())
            if (call.service == "refresh_variable")
                records.push_back(call.args[0]);
        return records;
    };
    const std::vector<bench::Address> by_attitude = refreshed(attitude);
    const std::vector<bench::Address> by_roll_dive = refreshed(roll_dive);
    ASSERT_EQ(by_attitude.size(), 3u);
    ASSERT_EQ(by_roll_dive.size(), 2u);
    EXPECT_EQ(by_roll_dive[0], by_attitude[0]) << "one MasterPowerVar";
    EXPECT_EQ(by_roll_dive[1], by_attitude[1]) << "one PanelLightsVar";

    // A refresh by one gauge is the value the other's record holds.
    host.set(kPowerToken, 1.0);
    // Only Roll_Dive refreshes, yet the value is read through the address Attitude used. The
    // second half repeats this in the other direction with 0.5, so the 1.0 already stored cannot
    // satisfy it.
    host.deliver_service(roll_dive, 6);
    EXPECT_EQ(bench::HostVariableView{by_attitude[0]}.value(), 1.0);
    host.set(kPowerToken, 0.5);
    host.deliver_service(attitude, 6);
    EXPECT_EQ(bench::HostVariableView{by_roll_dive[0]}.value(), 0.5);
}

TEST_F(Panel, NightDimsAllButTheLuminousElements) {
    bench::Gauge& g = host.start(*module, "Attitude");
    // Pairs each element drawn at night with whether it is dimmed. It reads the gauge as it stands
    // at the call, so it is called again after every update.
    auto night = [&] {
        std::vector<std::pair<int, bool>> seen;
        for (const bench::DrawnElement& e : bench::drawn_elements(g, bench::Lighting::Night))
            seen.push_back({e.element->depth, e.dimmed});
        return seen;
    };
    const bool dim = true, lit = false;
    EXPECT_EQ(night(), (std::vector<std::pair<int, bool>>{
                           {0, dim}, {1, dim}, {2, lit}, {3, dim}, {4, lit}, {5, dim}, {6, lit}, {7, dim}, {8, lit}, {9, dim}}))
        << "before the first update both twins are drawn";

    set_lit_conditions(1.0, 1.0, 1.0);
    host.update(g);
    EXPECT_EQ(night(), (std::vector<std::pair<int, bool>>{{0, dim}, {2, lit}, {4, lit}, {6, lit}, {8, lit}, {9, dim}}));
    // With the panel lights off the luminous twins are hidden, so nothing undimmed is left to
    // draw.
    set_lit_conditions(1.0, 0.0, 1.0);
    host.update(g);
    EXPECT_EQ(night(), (std::vector<std::pair<int, bool>>{{0, dim}, {1, dim}, {3, dim}, {5, dim}, {7, dim}, {9, dim}}));
    // Day lighting dims nothing, checked on the same gauge state that was dimmed throughout at
    // night.
    for (const bench::DrawnElement& e : bench::drawn_elements(g, bench::Lighting::Day))
        EXPECT_FALSE(e.dimmed) << "element " << e.element->depth;
}

// The fixture's lit rules name chain indices past the end of their chains, which end in both ways.
TEST(PanelChainEnds, ShowAndHideBeyondTheEndChangeNothing) {
    using bench::Kind;
    using test::kNone;
    bench::Host host;
    const bench::Module& module = host.load(test::fixture_path("fixture_chain_end"));
    // clang-format off
    const test::ElementRow face          = {Kind::StaticImage, 200, {0, 0},   {0, 0}, 0x1, nullptr, test::unmoved()};
    // The two lamps differ only in 0x7 against 0x3. Short Chain shows its lamp when lit and Empty
    // Child List shows its lamp when unlit, so both directions of the switch are tried next to a
    // chain end.
    const test::ElementRow luminous_lamp = {Kind::Icon,       300, {10, 10}, {0, 0}, 0x7, nullptr, test::icon(0, kNone, 1)};
    const test::ElementRow unlit_lamp    = {Kind::Icon,       300, {10, 10}, {0, 0}, 0x3, nullptr, test::icon(0, kNone, 1)};
    const struct {
        const char* gauge;
        std::vector<test::ElementRow> chain;
        test::ChainEnd end;
        std::vector<int> lit, unlit;
    } cases[] = {
        {"Short Chain",      {face, luminous_lamp}, test::ChainEnd::NullList,  {0, 1}, {0}},
        {"Empty Child List", {face, unlit_lamp},    test::ChainEnd::EmptyList, {0},    {0, 1}},
        {"Face Only",        {face},                test::ChainEnd::NullList,  {0},    {0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        bench::Gauge& g = host.start(module, c.gauge);
        test::expect_chain(g, c.chain, c.end);
        // Has to be read before the first update, while no rule has yet touched the flags; it is
        // the baseline for the comparison after the rounds.
        const std::vector<uint32_t> defined = draw_flags(g);
        // The second round goes from unlit back to lit, showing that an element once hidden is
        // shown again.
        for (int round = 0; round < 2; ++round) {
            host.set(kPowerToken, 1.0);
            host.set(kLightsToken, 1.0);
            host.update(g);
            EXPECT_EQ(drawn_depths(g), c.lit);
            host.set(kLightsToken, 0.0);
            host.update(g);
            EXPECT_EQ(drawn_depths(g), c.unlit);
        }
        // The rounds end unlit, so Short Chain's lamp is hidden at this point. Masking the hidden
        // bit out must give back the baseline exactly; any other changed bit would remain and fail
        // the comparison.
        std::vector<uint32_t> visible = draw_flags(g);
        for (uint32_t& f : visible)
            f &= ~bench::kHiddenBit;
        EXPECT_EQ(visible, defined) << "only the hidden bit ever changes";
        host.kill(g);
    }
}

} // namespace
