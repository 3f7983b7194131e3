// The records of the HxVarn switches, timers and controls: headers, chains, mouse lists, pictures.
#include <gtest/gtest.h>

#include "rows.h"

namespace {

using bench::AreaChild;
using bench::AreaEnd;
using bench::AreaEndParent;
using bench::AreaParent;
using bench::Kind;
using test::kNone;
using test::kStill;

// Pins the fixed data of the module's switch and control gauges: header, element chain, mouse list
// and picture sizes, with no token set and no update made. Each test starts the gauges of one
// group and compares them row by row, in order. A clickable child row names either an event or a
// function, not both, while help ids stand on parent rows. Pictures are shared between gauges, so
// the size of one used here may be checked in another gauge's test. When a record of the module
// changes on purpose, its row here has to change with it.
constexpr uint32_t kSwitch = 0x20000000; // mouse flags of switches and buttons
// The failure lists live at file scope because chain rows refer to them by address; nullptr in
// that column stands for an element without a list.
const test::FailureList f20_0 = {{{20, 0}}};
const test::FailureList f20_1 = {{{20, 1}}};
const test::FailureList f20_3 = {{{20, 3}}};

// An outermost parent without a box or help id. Gauges that have one help id for the whole face
// write out their own first row instead.
const test::AreaRow kWhole = {AreaParent, 0, 0, 0, 0, -1, 0, 0, 0, kNone};
// Closes the latest open parent, so a list needs one of these for each parent row, nested ones
// included, before the final kEnd.
const test::AreaRow kEndParent = {AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0, kNone};
const test::AreaRow kEnd = {AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0, kNone};

class ControlsRecords : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("HxVarn")); }
    // Each gauge is started by the test that needs it, on the one module loaded in SetUp, so a
    // test may hold several at once.
    bench::Gauge& start(const char* name) { return host.start(*module, name); }

    bench::Host host;
    const bench::Module* module = nullptr;
};

// clang-format off
TEST_F(ControlsRecords, ElectricalPowerAndEngineStartSwitches) {
    // Each switch has a parent of its own because the two have different help ids. A child's box
    // counts from its parent's corner: the BATT child at (0, 0) inside the parent at (40, 13) lies
    // at (40, 13) on the face, exactly over its 35 by 80 icon. A switch that moves needs a new
    // icon position and a new parent box, but no new child box.
    bench::Gauge& power = start("Power_switches");
    test::expect_header(power.info(), {"Power_switches", 0x2bc, 115, true, "refresh"});
    test::expect_chain(power, {
        // kind              bitmap  position    offset  flags failures drive
        {Kind::StaticImage,  0x3400, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3402, {40, 13},   {0, 0}, 0x3,  nullptr, test::icon(0, "battery", 2)},
        {Kind::Icon,         0x3402, {109, 13},  {0, 0}, 0x3,  nullptr, test::icon(0, "generator", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(power, {
        // kind        box                 cursor help    flags    event function
        kWhole,
        {AreaParent,   40,  13, 35, 80,    -1,    0xab4b, 0,       0,    kNone},
        {AreaChild,    0,   0,  35, 80,    5,     0,      kSwitch, 0,    "BATT click"},
        kEndParent,
        {AreaParent,   109, 13, 35, 80,    -1,    0xab7f, 0,       0,    kNone},
        {AreaChild,    0,   0,  35, 80,    5,     0,      kSwitch, 0,    "GEN click"},
        kEndParent,
        kEndParent,
        kEnd,
    });

    // One help id serves both switches here, so both children sit directly in the outermost parent
    // and their boxes are face positions, equal to those of the icons: (118, 37) and (19, 37).
    bench::Gauge& starting = start("Start_switches");
    test::expect_header(starting.info(), {"Start_switches", 0x2bc, 91, true, "start switches"});
    test::expect_chain(starting, {
        {Kind::StaticImage,  0x3500, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3502, {118, 37},  {0, 0}, 0x3,  nullptr, test::icon(0, "ignition", 2)},
        {Kind::Icon,         0x3502, {19, 37},   {0, 0}, 0x3,  nullptr, test::icon(0, "starter", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(starting, {
        {AreaParent,   0,   0,  0,  0,     -1,    0xab65, 0,       0,    kNone},
        {AreaChild,    118, 37, 30, 56,    5,     0,      kSwitch, 0,    "ignition press"},
        {AreaChild,    19,  37, 30, 56,    5,     0,      kSwitch, 0,    "starter press"},
        kEndParent,
        kEnd,
    });

    // A plain face: no element besides the background and no child row, so there is nothing to
    // drive or click.
    bench::Gauge& inverters = start("Inv_lights");
    test::expect_header(inverters.info(), {"Inv_lights", 0x2bc, 76, true, "nothing"});
    test::expect_chain(inverters, {
        {Kind::StaticImage,  0x2100, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(inverters, {kWhole, kEndParent, kEnd});

    test::expect_pictures(*module, {
        {0x3400, 195, 117}, {0x3402, 35, 80}, {0x3403, 35, 80},
        {0x3500, 182, 116}, {0x3502, 30, 56}, {0x3503, 30, 56},
        {0x2100, 176, 116},
    });
}

TEST_F(ControlsRecords, FireControlPanel) {
    // The lamp and the button share one callback label, \"test state\", so the two change
    // together. Only the lamp has a failure list.
    bench::Gauge& fire = start("Fire_control");
    test::expect_header(fire.info(), {"Fire_control", 0x2bc, 141, true, "fire test"});
    test::expect_chain(fire, {
        {Kind::StaticImage,  0x2000, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x1808, {147, 27},  {0, 0}, 0x7,  &f20_3,  test::icon(0, "test state", 2)},
        {Kind::Icon,         0x2002, {17, 38},   {0, 0}, 0x7,  nullptr, test::icon(0, "test state", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(fire, {
        kWhole,
        {AreaChild,    17,  38, 24, 24,    5,     0,      kSwitch, 0,    "TEST press"},
        kEndParent,
        kEnd,
    });
    test::expect_pictures(*module, {
        {0x2000, 197, 71}, {0x1808, 31, 31}, {0x1809, 31, 31}, {0x2002, 23, 24}, {0x2003, 23, 24},
    });
}

TEST_F(ControlsRecords, LandingGearHandleAndLights) {
    // The handle's click row carries an event and no function, and its icon reads token 331. The
    // picture thus follows the token, not the click itself.
    bench::Gauge& handle = start("Gear_Handle");
    test::expect_header(handle.info(), {"Gear_Handle", 0x2bc, 42, true, "nothing"});
    test::expect_chain(handle, {
        {Kind::StaticImage,  0x3100, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3102, {0, 0},     {0, 0}, 0x3,  nullptr, test::icon(331, "handle down", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(handle, {
        {AreaParent,   0,   0,  0,  0,     -1,    0xab30, 0,       0,       kNone},
        {AreaChild,    0,   0,  42, 97,    5,     0,      kSwitch, 0x10022, kNone},
        kEndParent,
        kEnd,
    });

    // Three lamps share a callback and a picture base and differ only in token, 332 to 334, and
    // position. Three states need three consecutive pictures, 0x2202 to 0x2204.
    bench::Gauge& lights = start("Gear_lights");
    test::expect_header(lights.info(), {"Gear_lights", 0x2bc, 47, true, "nothing"});
    test::expect_chain(lights, {
        {Kind::StaticImage,  0x2200, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x2202, {36, 21},   {0, 0}, 0x7,  &f20_3,  test::icon(332, "gear lamp", 3)},
        {Kind::Icon,         0x2202, {12, 56},   {0, 0}, 0x7,  &f20_3,  test::icon(333, "gear lamp", 3)},
        {Kind::Icon,         0x2202, {59, 56},   {0, 0}, 0x7,  &f20_3,  test::icon(334, "gear lamp", 3)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(lights, {
        {AreaParent,   0,   0,  0,  0,     -1,    0xab31, 0,       0,    kNone},
        kEndParent,
        kEnd,
    });
    // Compares the two callback pointers themselves, so a separate callback with the same
    // behaviour would fail here.
    EXPECT_EQ(handle.info().header.callback(), lights.info().header.callback()) << "both do nothing";
    test::expect_pictures(*module, {
        {0x3100, 42, 97}, {0x3102, 42, 97}, {0x3103, 42, 97},
        {0x2200, 94, 96}, {0x2202, 23, 23}, {0x2203, 23, 23}, {0x2204, 23, 23},
    });
}

TEST_F(ControlsRecords, FuelSystemControls) {
    // The pump switch borrows picture 0x3402 from the electrical switches. Its size is checked in
    // their test, which is why the list below leaves it out; the click box, 35 by 80, still has to
    // match it.
    bench::Gauge& pump = start("Fuel_pump_switch");
    test::expect_header(pump.info(), {"Fuel_pump_switch", 0x2bc, 32, true, "pump on at start"});
    test::expect_chain(pump, {
        {Kind::StaticImage,  0x3800, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3402, {12, 5},    {0, 0}, 0x3,  nullptr, test::icon(0, "pump", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(pump, {
        {AreaParent,   0,   0,  0,  0,     -1,    0xab67, 0,       0,    kNone},
        {AreaChild,    12,  5,  35, 80,    5,     0,      kSwitch, 0,    "pump click"},
        kEndParent,
        kEnd,
    });

    // The click box is 32 by 58 around a 30 by 56 picture, so it reaches two pixels past the right
    // and lower edges. The hydraulic panel uses the same picture with a box of the same size.
    bench::Gauge& emergency = start("Emer_Fuel");
    test::expect_header(emergency.info(), {"Emer_Fuel", 0x2bc, 23, true, "refresh"});
    test::expect_chain(emergency, {
        {Kind::StaticImage,  0x1700, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x1702, {8, 55},    {0, 0}, 0x3,  nullptr, test::icon(0, "emergency", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(emergency, {
        {AreaParent,   0,   0,  0,  0,     -1,    0xab67, 0,       0,    kNone},
        {AreaChild,    8,   55, 32, 58,    5,     0,      kSwitch, 0,    "emergency click"},
        kEndParent,
        kEnd,
    });
    test::expect_pictures(*module, {{0x3800, 60, 125}, {0x1700, 46, 114}, {0x1702, 30, 56}, {0x1703, 30, 56}});
}

TEST_F(ControlsRecords, HydraulicDeiceAndControlSurfaces) {
    // Rows are x, y, value. The steps are not equal: 300000, 300000, then 360000 up to 960000, so
    // the scale on the face cannot be taken as one straight rule from 0 to the top.
    const test::Table pressure_table = {{415, 129, 0}, {318, 164, 300000}, {284, 80, 600000}, {413, 82, 960000}};
    const test::Drive needle = test::needle(732, "pressure clamp", 0, pressure_table);
    // The switch and the lamp share the \"alternate\" callback label, so they show the same state.
    // Both pictures come from other ids' ranges: 0x1702 is the emergency fuel switch, 0x1808 the
    // annunciator lamp.
    bench::Gauge& hydraulic = start("Hydraulic_Indicator");
    test::expect_header(hydraulic.info(), {"Hydraulic_Indicator", 0x2bc, 201, true, "lit rule"});
    test::expect_chain(hydraulic, {
        {Kind::StaticImage,  0x1800, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x1802, {276, 33},  {0, 0}, 0x7,  nullptr, test::icon(0, kNone, 1)},
        {Kind::Needle,       0x1804, {349, 105}, {4, 4}, 0x83, &f20_1,  needle},
        {Kind::Needle,       0x1806, {349, 105}, {4, 4}, 0x7,  &f20_1,  needle},
        {Kind::Icon,         0x1702, {185, 74},  {0, 0}, 0x3,  nullptr, test::icon(0, "alternate", 2)},
        {Kind::Icon,         0x1808, {223, 87},  {0, 0}, 0x7,  &f20_3,  test::icon(0, "alternate", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(hydraulic, {
        kWhole,
        {AreaChild,    185, 74, 32, 58,    5,     0,      kSwitch, 0,    "ALTERNATE click"},
        kEndParent,
        kEnd,
    });

    // The two buttons get their state differently: the engine one reads token 742, the fuselage
    // one has no token and relies on its callback alone. Their click boxes equal the icons in
    // position and size, 44 by 46.
    bench::Gauge& deice = start("Deice");
    test::expect_header(deice.info(), {"Deice", 0x2bc, 85, true, "refresh"});
    test::expect_chain(deice, {
        {Kind::StaticImage,  0x1600, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x1602, {74, 86},   {0, 0}, 0x3,  &f20_1,  test::icon(742, "pass through", 2)},
        {Kind::Icon,         0x1605, {51, 135},  {0, 0}, 0x3,  &f20_1,  test::icon(0, "fuselage", 2)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(deice, {
        {AreaParent,   0,   0,   0,  0,    -1,    0xab1a, 0,       0,    kNone},
        {AreaChild,    74,  86,  44, 46,   5,     0,      kSwitch, 0,    "engine de-ice press"},
        {AreaChild,    51,  135, 44, 46,   5,     0,      kSwitch, 0,    "fuselage de-ice press"},
        kEndParent,
        kEnd,
    });

    // The x scale of the slider is 0.0, so token 328 moves it in y only: a value of 10000 would
    // give 10000 * 0.007935 = 79.35 pixels.
    bench::Gauge& surfaces = start("Control_surfaces");
    test::expect_header(surfaces.info(), {"Control_surfaces", 0x2bc, 125, true, "nothing"});
    test::expect_chain(surfaces, {
        {Kind::StaticImage,  0x4100, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Slider,       0x4102, {35, 16},   {0, 0}, 0x83, &f20_0,  test::slider({328, kNone, 0.0}, {328, kNone, 0.007935})},
        {Kind::Icon,         0x4104, {65, 19},   {0, 0}, 0x3,  nullptr, test::icon(325, "on when not zero", 2)},
    }, test::ChainEnd::EmptyList);
    // The three boxes over the slider start at 0, 54 and 108 and are 53 high, so rows 53 and 107
    // inside their parent belong to none of them. Each box sends its own event, and their order
    // from top to bottom decides which event a click gives.
    test::expect_mouse_areas(surfaces, {
        kWhole,
        {AreaParent,   65,  19,  23, 98,   -1,    0xab62, 0,       0,       kNone},
        {AreaChild,    0,   0,   23, 98,   5,     0,      kSwitch, 0x10035, kNone},
        kEndParent,
        {AreaParent,   28,  10,  32, 160,  -1,    0xab25, 0,       0,       kNone},
        {AreaChild,    0,   0,   32, 53,   5,     0,      kSwitch, 0x1003b, kNone},
        {AreaChild,    0,   54,  32, 53,   5,     0,      kSwitch, 0x1003d, kNone},
        {AreaChild,    0,   108, 32, 53,   5,     0,      kSwitch, 0x10043, kNone},
        kEndParent,
        kEndParent,
        kEnd,
    });
    test::expect_pictures(*module, {
        {0x1800, 462, 241}, {0x1802, 148, 145}, {0x1804, 66, 8}, {0x1806, 66, 8},
        {0x1600, 186, 266}, {0x1602, 44, 46}, {0x1603, 44, 46}, {0x1605, 44, 46}, {0x1606, 44, 46},
        {0x4100, 89, 188}, {0x4102, 26, 29}, {0x4104, 23, 98}, {0x4105, 23, 98},
    });
}

TEST_F(ControlsRecords, ThrottleAndPanelWindowButtons) {
    // One token drives both axes, so the lever moves along a slant: at a value of 1 it stands 77
    // pixels to the right of (45, 152) and 62 above it, at (122, 90). The two scales have to
    // change together, or the lever leaves its line.
    bench::Gauge& throttle = start("Throttle");
    test::expect_header(throttle.info(), {"Throttle", 0x2bc, 123, true, "store the face"});
    test::expect_chain(throttle, {
        {Kind::StaticImage,  0x4000, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Slider,       0x4002, {45, 152},  {0, 0}, 0x83, &f20_0,  test::slider({558, kNone, 77.0}, {558, kNone, -62.0})},
    }, test::ChainEnd::EmptyList);
    // The flags differ from kSwitch, and one box covers the lever's whole field instead of a
    // single position.
    test::expect_mouse_areas(throttle, {
        {AreaParent,   0,   0,  0,   0,    -1,    0xab6c, 0,        0,    kNone},
        {AreaChild,    43,  93, 115, 94,   5,     0,      0x800000, 0,    "throttle set"},
        kEndParent,
        kEnd,
    });

    // One picture lies under both buttons: 41 pixels wide from x 7, it ends at 47, just as the
    // second box does with 30 + 18 - 1. The boxes send different events, 0x10173 and 0x10174.
    bench::Gauge& panel = start("Panel_control");
    test::expect_header(panel.info(), {"Panel_control", 0x2bc, 39, true, "lit rule"});
    test::expect_chain(panel, {
        {Kind::StaticImage,  0x3600, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3602, {7, 7},     {0, 0}, 0x7,  &f20_3,  test::icon(0, kNone, 1)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(panel, {
        kWhole,
        {AreaChild,    7,   7,  18, 18,    5,     0,      kSwitch,  0x10173, kNone},
        {AreaChild,    30,  7,  18, 18,    5,     0,      kSwitch,  0x10174, kNone},
        kEndParent,
        kEnd,
    });

    bench::Gauge& lower = start("Lower_pnl_ctl");
    test::expect_header(lower.info(), {"Lower_pnl_ctl", 0x2bc, 43, true, "lit rule"});
    test::expect_chain(lower, {
        {Kind::StaticImage,  0x3700, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3702, {13, 5},    {0, 0}, 0x7,  &f20_3,  test::icon(0, kNone, 1)},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(lower, {
        kWhole,
        {AreaChild,    13,  5,  18, 18,    5,     0,      kSwitch,  0x10173, kNone},
        kEndParent,
        kEnd,
    });

    // Together with the lower panel this splits the pair above: that gauge sends 0x10173 and this
    // one 0x10174, here from a box that covers the face.
    bench::Gauge& close = start("CFP");
    test::expect_header(close.info(), {"CFP", 0x2bc, 18, true, "lit rule"});
    test::expect_chain(close, {
        {Kind::StaticImage,  0x4200, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
    }, test::ChainEnd::EmptyList);
    test::expect_mouse_areas(close, {
        kWhole,
        {AreaChild,    0,   0,  18, 18,    5,     0,      kSwitch,  0x10174, kNone},
        kEndParent,
        kEnd,
    });
    test::expect_pictures(*module, {
        {0x4000, 246, 220}, {0x4002, 40, 52}, {0x3600, 55, 35}, {0x3602, 41, 17},
        {0x3700, 43, 27}, {0x3702, 17, 17}, {0x4200, 18, 17},
    });
}

TEST_F(ControlsRecords, LightsAndPitotHeatSwitchBank) {
    // Five switches share the two-state picture of the start switches, so the list at the end has
    // only the new face. Their tokens, 10, 11, 368, 14 and 13, follow the order on the panel and
    // not the order of the numbers. The last one, at x 366, has no failure list, unlike the other
    // four.
    bench::Gauge& bank = start("Switchbank");
    test::expect_header(bank.info(), {"Switchbank", 0x2bc, 313, true, "refresh"});
    test::expect_chain(bank, {
        {Kind::StaticImage,  0x4300, {0, 0},     {0, 0}, 0x1,  nullptr, test::unmoved()},
        {Kind::Icon,         0x3502, {60, 26},   {0, 0}, 0x3,  &f20_0,  test::icon(10, "on when not zero", 2)},
        {Kind::Icon,         0x3502, {140, 26},  {0, 0}, 0x3,  &f20_0,  test::icon(11, "on when not zero", 2)},
        {Kind::Icon,         0x3502, {203, 26},  {0, 0}, 0x3,  &f20_0,  test::icon(368, "on when not zero", 2)},
        {Kind::Icon,         0x3502, {266, 26},  {0, 0}, 0x3,  &f20_0,  test::icon(14, "on when not zero", 2)},
        {Kind::Icon,         0x3502, {366, 20},  {0, 0}, 0x3,  nullptr, test::icon(13, "on when not zero", 2)},
    }, test::ChainEnd::EmptyList);
    // Each switch has its own help id and therefore its own parent, with the child filling it from
    // (0, 0). The parents keep the x of their icons but sit 19 pixels lower: 26 + 19 = 45, and 20
    // + 19 = 39 for the last one.
    test::expect_mouse_areas(bank, {
        kWhole,
        {AreaParent,   60,  45, 30, 56,    -1,    0xab40, 0,       0,    kNone},
        {AreaChild,    0,   0,  30, 56,    5,     0,      kSwitch, 0,    "INSTRUMENT PANEL click"},
        kEndParent,
        {AreaParent,   140, 45, 30, 56,    -1,    0xab42, 0,       0,    kNone},
        {AreaChild,    0,   0,  30, 56,    5,     0,      kSwitch, 0,    "NAVIGATION click"},
        kEndParent,
        {AreaParent,   203, 45, 30, 56,    -1,    0xab3d, 0,       0,    kNone},
        {AreaChild,    0,   0,  30, 56,    5,     0,      kSwitch, 0,    "STROBE click"},
        kEndParent,
        {AreaParent,   266, 45, 30, 56,    -1,    0xab3e, 0,       0,    kNone},
        {AreaChild,    0,   0,  30, 56,    5,     0,      kSwitch, 0,    "LANDING click"},
        kEndParent,
        {AreaParent,   366, 39, 30, 56,    -1,    0xab57, 0,       0,    kNone},
        {AreaChild,    0,   0,  30, 56,    5,     0,      kSwitch, 0,    "PITOT HEAT click"},
        kEndParent,
        kEndParent,
        kEnd,
    });
    test::expect_pictures(*module, {{0x4300, 438, 87}});
}
// clang-format on

} // namespace
