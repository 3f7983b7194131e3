// The master caution lights and the annunciator lamps as a host sees them, update by update.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "panel_support.h"
#include "rows.h"

namespace {

// Checks two gauges that warn in different ways. Master_caution has a callback that keeps two
// lights shown or hidden from one update to the next, so its tests run sequences in which the
// earlier steps matter. The Annunciators lamps are worked out anew from their own tokens at each
// update, so their test can take its cases in any order. Both follow the same path: set the
// tokens, update the gauge, then read the elements. Values beside the limits, -0.0, NaN and
// infinity show which comparison decides.
constexpr uint32_t kEngineRunningToken = 131;
constexpr uint32_t kGeneratorToken = 565;
constexpr uint32_t kFuelFlowToken = 638;
constexpr uint32_t kAmmunitionToken = 357;

using bench::Kind;
using test::kNone;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Element numbers in the Master_caution chain; element 0 is the face, so the lights begin at 1.
constexpr int kCaution = 1;
constexpr int kWarning = 2;

class CautionGroup : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }

    // Only stores the three tokens. The lights follow when the gauge is next updated or receives
    // the service that runs its rule, and one test depends on that delay.
    void set(double power, double engine, double generator) {
        host.set(test::kPowerToken, power);
        host.set(kEngineRunningToken, engine);
        host.set(kGeneratorToken, generator);
    }
    bench::Host host;
    const bench::Module* module = nullptr;
};

// Fits the Master_caution lights, which go dark by being hidden. The annunciator lamps stay drawn
// when they are out and are read through icon_state instead.
bool shown(const bench::Gauge& g, int light) { return !g.element(light)->view().hidden(); }

struct LightStep {
    double power, engine, generator;
    bool caution, warning;
};

// GoogleTest finds this function by its name and argument type, and PrintToString uses it for the
// trace; without it a step would appear as raw bytes. Seventeen digits tell neighbouring doubles
// apart, so the value just below 1.0 is not printed as 1.
void PrintTo(const LightStep& s, std::ostream* os) {
    *os << std::setprecision(17) << "power " << s.power << ", engine " << s.engine << ", generator "
        << s.generator;
}

// Each sequence starts on a freshly installed gauge, both lights shown, and each row follows
// the one before: values that are neither 0 nor exactly 1.0 leave a light as it was.
TEST(MasterCaution, LightsAcrossUpdates) {
    // The largest double below 1.0: it shows that the comparison with 1.0 is exact and has no
    // tolerance.
    const double below = std::nextafter(1.0, 0.0);
    // The rule behind the rows: a light comes on when power is exactly 1.0 and its input is 0, and
    // goes out when power is 0 or its input is exactly 1.0; otherwise it stays. The generator is
    // the input of CAUTION, the engine that of WARNING. With (0.5, 1.0, 0.0) the engine puts
    // WARNING out, while CAUTION, already dark, cannot come on at power 0.5. NaN equals neither 0
    // nor 1.0, so it changes nothing.
    const std::vector<std::vector<LightStep>> sequences = {
        {
            {1.0, 0.0, 0.0, true, true},   // battery on, engine stopped, generator off
            {1.0, 1.0, 1.0, false, false}, // running on the generator
            {1.0, 0.5, 0.5, false, false}, // in between: nothing changes
            {1.0, 0.0, 1.0, false, true},
            {0.5, 1.0, 0.0, false, false}, // WARNING out with the engine; CAUTION needs power to light
            {1.0, 0.0, 0.5, false, true},
            {0.0, 0.0, 0.0, false, false}, // no power: both dark
            {1.0, -0.0, -0.0, true, true}, // -0.0 is 0
            {-0.0, 0.0, 0.0, false, false},
            {1.0, 0.0, 0.0, true, true},
            {below, 0.0, 0.0, true, true}, // not powered, not off: nothing changes
            {0.9999999, 1.0, 1.0, false, false},
            {1.0000001, 0.0, 0.0, false, false},
            {1.0, 0.0, 0.0, true, true},
            {kNaN, 0.0, 0.0, true, true},
            {1.0, kNaN, kNaN, true, true},
            {1.0, 1.0000001, 1.0, false, true},
            {kInf, 0.0, 1.0, false, true},
        },
        {{1.0, 1.0, 0.0, true, false}},  // the first update: WARNING out, CAUTION stays
        {{0.5, 0.0, 0.0, true, true}},   // the first update changes nothing in between
        {{0.0, 0.0, 0.0, false, false}}, //
        {{1.0, 0.0, 1.0, false, true}},  //
        {{1.0, 0.5, 0.5, true, true},    // the lights from installation stay
         {0.5, 1.0, 1.0, false, false}}, // the engine and generator put them out without power
    };
    for (size_t i = 0; i < sequences.size(); ++i) {
        bench::Host fresh; // the module loaded afresh: its lights as defined
        const bench::Module& m = fresh.load(test::module_path("HxVarn"));
        bench::Gauge& g = fresh.start(m, "Master_caution");
        EXPECT_EQ(test::drawn_depths(g), (std::vector<int>{0, 1, 2})) << "from installation";
        for (const LightStep& s : sequences[i]) {
            SCOPED_TRACE(testing::Message() << "sequence " << i + 1 << ", " << testing::PrintToString(s));
            // All three tokens are set before the one update, so a light is not judged on a mix of
            // two rows.
            fresh.set(test::kPowerToken, s.power);
            fresh.set(kEngineRunningToken, s.engine);
            fresh.set(kGeneratorToken, s.generator);
            fresh.update(g);
            EXPECT_EQ(shown(g, kCaution), s.caution) << "CAUTION";
            EXPECT_EQ(shown(g, kWarning), s.warning) << "WARNING";
        }
    }
}

TEST_F(CautionGroup, MasterCautionRefreshesItsConditionsAndIgnoresPanelLights) {
    bench::Gauge& g = host.start(*module, "Master_caution");
    // Comparing vectors takes order and repeats into account, so the same tokens refreshed in
    // another order would fail.
    EXPECT_EQ(test::refreshed_tokens(host, g), (std::vector<uint32_t>{364, 131, 565}));
    set(1.0, 0.0, 0.0);
    // Power is on and both inputs are 0, so both lights are due; if the panel lights mattered, the
    // two rounds would differ.
    for (double lights : {0.0, 1.0}) {
        host.set(test::kPanelLightsToken, lights);
        host.update(g);
        EXPECT_EQ(test::drawn_depths(g), (std::vector<int>{0, 1, 2})) << "panel lights " << lights;
    }
    // Both lights burn by their own light at night.
    for (const bench::DrawnElement& e : bench::drawn_elements(g, bench::Lighting::Night))
        EXPECT_EQ(e.dimmed, e.element->depth == 0) << "element " << e.element->depth;
    set(0.0, 0.0, 0.0);
    // The tokens now call for dark lights, but the gauge has not been updated since. An id that
    // ran the rule would therefore drop depths 1 and 2 at once. None of these does; 6, left out of
    // the list, is delivered on its own below and does.
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 0xffffffffu}) {
        host.clear_records();
        host.deliver_service(g, id);
        EXPECT_TRUE(host.calls().empty()) << "service id " << id;
        EXPECT_EQ(test::drawn_depths(g), (std::vector<int>{0, 1, 2})) << "service id " << id;
    }
    host.deliver_service(g, 6);
    EXPECT_EQ(test::drawn_depths(g), (std::vector<int>{0}));
}

TEST_F(CautionGroup, Records) {
    bench::Gauge& caution = host.start(*module, "Master_caution");
    bench::Gauge& lamps = host.start(*module, "Annunciators");
    // The two lights are icons with one state, no token and no callback label, so nothing in their
    // own drive can put them out. That is the work of the gauge's callback.
    test::expect_header(caution.info(), {"Master_caution", 0x2bc, 58, true, "caution and warning"});
    test::expect_header(lamps.info(), {"Annunciators", 0x2bc, 78, true, "nothing"});
    const test::FailureList f20_3 = {{{20, 3}}};
    // clang-format off
    test::expect_chain(caution, {
        // kind                bitmap  position   offset  flags  failures  drive
        {Kind::StaticImage,    0x3900, {0, 0},    {0, 0}, 0x1,   nullptr,  test::unmoved()},
        {Kind::Icon,           0x3902, {7, 6},    {0, 0}, 0x7,   &f20_3,   test::icon(0, kNone, 1)},
        {Kind::Icon,           0x3904, {7, 53},   {0, 0}, 0x7,   &f20_3,   test::icon(0, kNone, 1)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(caution, {
        // kind                 box           cursor  help    flags  event  function
        {bench::AreaParent,     0, 0, 0, 0,   -1,     0xab4c, 0,     0,     kNone},
        {bench::AreaEndParent,  0, 0, 0, 0,   -1,     0,      0,     0,     kNone},
        {bench::AreaEnd,        0, 0, 0, 0,   -1,     0,      0,     0,     kNone},
    });
    test::expect_chain(lamps, {
        {Kind::StaticImage,    0x1900, {0, 0},    {0, 0}, 0x1,   nullptr,  test::unmoved()},
        {Kind::Icon,           0x1808, {25, 43},  {0, 0}, 0x7,   &f20_3,   test::icon(kEngineRunningToken, "lit when zero", 2)},
        {Kind::Icon,           0x1808, {68, 117}, {0, 0}, 0x7,   &f20_3,   test::icon(kFuelFlowToken, "lit below 25", 2)},
        {Kind::Icon,           0x1808, {99, 224}, {0, 0}, 0x7,   &f20_3,   test::icon(kAmmunitionToken, "lit below 100", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(lamps, {
        {bench::AreaParent,     0, 0, 0, 0,   -1,     0,      0,     0,     kNone},
        {bench::AreaEndParent,  0, 0, 0, 0,   -1,     0,      0,     0,     kNone},
        {bench::AreaEnd,        0, 0, 0, 0,   -1,     0,      0,     0,     kNone},
    });
    // A two-state icon takes two pictures with consecutive ids: the lamp records name 0x1808, and
    // 0x1809 has to exist beside it in the same size.
    test::expect_pictures(*module, {
        // id    width height
        {0x3900, 116,  90},
        {0x3902, 104,  31},
        {0x3904, 105,  31},
        {0x1900, 156,  300},
        {0x1808, 31,   31},
        {0x1809, 31,   31},
    });
    // clang-format on
}

// The lamps follow their own variables at every update, powered or not; the comparison decides
// -0.0 (equal to 0, below each limit) and values that are not numbers (equal to nothing, below
// nothing).
TEST_F(CautionGroup, AnnunciatorLampsAtTheirThresholds) {
    // The closest values under each limit, which must still light the lamp; 25 and 100 themselves
    // must not.
    const double below_25 = std::nextafter(25.0, 0.0), below_100 = std::nextafter(100.0, 0.0);
    // The engine lamp tests for equality with 0, so 1e-300 and -1 leave it out. The other two test
    // for less than their limit, so -20 and minus infinity light the fuel flow lamp.
    const struct {
        int lamp;
        uint32_t token;
        double value;
        int state;
    } cases[] = {
        {1, kEngineRunningToken, 0.0, 1},  {1, kEngineRunningToken, 1.0, 0},
        {1, kEngineRunningToken, -0.0, 1}, {1, kEngineRunningToken, kNaN, 0},
        {1, kEngineRunningToken, 0.5, 0},  {1, kEngineRunningToken, 1e-300, 0},
        {1, kEngineRunningToken, -1.0, 0}, {2, kFuelFlowToken, 24.9, 1},
        {2, kFuelFlowToken, 25.0, 0},      {2, kFuelFlowToken, below_25, 1},
        {2, kFuelFlowToken, -20.0, 1},     {2, kFuelFlowToken, -0.0, 1},
        {2, kFuelFlowToken, kNaN, 0},      {2, kFuelFlowToken, -kInf, 1},
        {2, kFuelFlowToken, 1300.0, 0},    {3, kAmmunitionToken, 99.0, 1},
        {3, kAmmunitionToken, 100.0, 0},   {3, kAmmunitionToken, below_100, 1},
        {3, kAmmunitionToken, 400.0, 0},   {3, kAmmunitionToken, kNaN, 0},
        {3, kAmmunitionToken, -0.0, 1},
    };
    bench::Gauge& g = host.start(*module, "Annunciators");
    for (double power : {0.0, 1.0})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << "power " << power << ", lamp "
                                            << c.lamp << " at " << c.value);
            host.set(test::kPowerToken, power);
            // At these resting values all three lamps are out. The case's own token is set after
            // them and overwrites one; in the other order its value would be lost.
            host.set(kEngineRunningToken, 1.0);
            host.set(kFuelFlowToken, 1000.0);
            host.set(kAmmunitionToken, 400.0);
            host.set(c.token, c.value);
            host.update(g);
            for (int lamp : {1, 2, 3}) {
                // Just the lamp of the case may light: fuel flow at 24.9 gives states 0, 1, 0 for
                // lamps 1, 2, 3.
                const int want = lamp == c.lamp ? c.state : 0;
                EXPECT_EQ(g.element(lamp)->value[0], want) << "lamp " << lamp;
                EXPECT_EQ(g.element(lamp)->icon_state, want) << "lamp " << lamp;
            }
            // A change of state picks another picture and hides nothing, so the drawn depths are
            // the same for each case.
            EXPECT_EQ(test::drawn_depths(g), (std::vector<int>{0, 1, 2, 3}));
        }
}

TEST_F(CautionGroup, AnnunciatorsCallbackDoesNothing) {
    bench::Gauge& g = host.start(*module, "Annunciators");
    // The list includes 6, the id at which the callback of Master_caution acts; here it must have
    // no effect either.
    for (uint32_t id : {4u, 6u, 0u, 5u, 0xffffffffu}) {
        host.clear_records();
        host.deliver_service(g, id);
        EXPECT_TRUE(host.calls().empty()) << "service id " << id;
    }
    host.clear_records();
    host.update(g);
    // ASSERT ends the test here on an empty list, because the next line reads its first entry.
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(host.calls()[0].service, "update_elements") << "no refresh before the lamps are read";
}

} // namespace
