// HxVarn hydraulic, de-ice and flight control levers: "Hydraulic_Indicator", "Deice", "Control_surfaces".
#include "framework/values.h"
#include "panel/gauge.h"
#include "panel/hydraulics_table.h"

using namespace gauge;

namespace panel {

namespace hydraulic_indicator {

inline constexpr uint32_t kNominalWidth = kHydraulicNominalWidth;
inline constexpr uint32_t kPressureToken = 732;
inline constexpr int kRotationLimit_deg = 0;

// The ALTERNATE switch and the HYD. PRESS. lamp beside it are the module's own: the host hears
// nothing of them.
constinit int32_t AlternateHydraulicOn = 0;

// Clamps the needle's reading to 0 through kHydraulicMax before it is used, so a reading below 0
// rests at 0 and one above the maximum stops at the maximum.
double GAUGE_CALL pressure(ElementHead* element) { return limit(needle_value(element), 0.0, kHydraulicMax); }
// Both the ALTERNATE switch and its lamp take their picture from this, so the two change together;
// the element is ignored because the state is held here, not in a host value.
double GAUGE_CALL alternate_state(ElementHead*) { return AlternateHydraulicOn; }

uint32_t GAUGE_CALL alternate_click(int32_t*, uint32_t) {
    powered_toggle(AlternateHydraulicOn, 0);
    return 0;
}

// Declared ahead of its definition to break a circle: the chain's elements hold the header's
// address through self, while the header needs root, which comes from the chain.
extern GaugeHeader2bc header;

// Filled in at compile time, as constinit demands, so no start-up code has to run before the
// needles can use it.
constinit CalibrationTable<4> table = calibration(kHydraulicTable);

constexpr GaugeHeader* self = &header.header;
// The unlit and the luminous needle share this one drive, so they stand at the same angle and
// swapping one for the other does not move the pointer.
constexpr NeedleDrive pressure_drive = needle_drive(kPressureToken, pressure, table, kRotationLimit_deg);
// The token is 0 because alternate_state never reads the element; a drive that follows the host
// names a real token here, as engine_drive does below.
constexpr IconDrive alternate_drive = {kSwitchStates, 0, alternate_state};

// The luminous needle carries 0x7, not its unlit twin's 0x83 with the luminous bit: two rows.
// clang-format off
constinit Chain chain{
    static_image_2bc(kHydraulicFace, {0, 0},                                  {self, nullptr,   kFlagsFace}),
    icon_2bc(kHydraulicDialLit,      kHydraulicDialLitAt,                     {self, nullptr,   kFlagsOverLit},   kOneState),
    needle_2bc(kEgtPointer,          kHydraulicPivot,     kEgtPointerPivot,   {self, fail_20_1, kFlagsOver80},    pressure_drive),
    needle_2bc(kEgtPointerLit,       kHydraulicPivot,     kEgtPointerPivot,   {self, fail_20_1, kFlagsOverLit},   pressure_drive),
    icon_2bc(kGuardedToggleOff,      kAlternateAt,                            {self, nullptr,   kFlagsOver},      alternate_drive),
    icon_2bc(kLampDark,              kHydraulicLampAt,                        {self, fail_20_3, kFlagsOverLit},   alternate_drive),
};
// A named variable and not a temporary, since the header is given its address.
constinit ElementHead* root = chain.root();

// kAreaWholeGauge opens a parent just as area_parent does, so it needs its own kAreaEndParent
// after the child; kAreaEnd then closes the list.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 185, 74, 32, 58, kCursorSwitch, 0, kSwitchMouseFlags, 0, alternate_click),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The luminous dial 1 and needle 3 against the unlit needle 2; the switch and lamp stay.
constexpr uint32_t kToggled[] = {1, 2, 3};
// The numbers are places in the chain counted from 0: face 0, dial 1, needles 2 and 3, switch 4,
// lamp 5. A row added or moved above the last needle means changing kToggled too.
constexpr LitRule kLitRule = lit_rule(kToggled);

constinit GaugeHeader2bc header =
    panel_header("Hydraulic_Indicator", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace hydraulic_indicator

namespace deice {

inline constexpr uint32_t kHelpId = 0xab1a;
inline constexpr uint32_t kEngineDeiceToken = 742;
inline constexpr uint32_t kEngineDeiceEvent = 0x10023;
inline constexpr uint32_t kFuselageDeiceEvent = 0x10321; // one toggle event, both ways

constinit int32_t FuselageDeiceOn = 0;

// Follows the host's value, so a press alone does not change this picture; it changes when token
// 742 does.
double GAUGE_CALL engine_deice_state(ElementHead* element) { return icon_value(element); }
double GAUGE_CALL fuselage_deice_state(ElementHead*) { return FuselageDeiceOn; }

// Without power the button is silent, but the host still hears it.
uint32_t GAUGE_CALL engine_deice_press(int32_t*, uint32_t) {
    if (powered())
        play_sound(kClickSound);
    services()->raise_key_event(kEngineDeiceEvent, 0);
    return 0;
}

uint32_t GAUGE_CALL fuselage_deice_press(int32_t*, uint32_t) {
    powered_toggle(FuselageDeiceOn, kFuselageDeiceEvent);
    return 0;
}

// Acts on the update service alone; other service ids pass without effect.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id == ServiceUpdate)
        refresh(MasterPowerVar);
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive engine_drive = {kSwitchStates, kEngineDeiceToken, engine_deice_state};
// Token 0, as the state comes from FuselageDeiceOn and not from the host, unlike the engine
// button's.
constexpr IconDrive fuselage_drive = {kSwitchStates, 0, fuselage_deice_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kDeiceFace,  {0, 0},           {self, nullptr,   kFlagsFace}),
    icon_2bc(kEngineDeiceDark,    kEngineDeiceAt,   {self, fail_20_1, kFlagsOver}, engine_drive),
    icon_2bc(kFuselageDeiceDark,  kFuselageDeiceAt, {self, fail_20_1, kFlagsOver}, fuselage_drive),
};
constinit ElementHead* root = chain.root();

// The two buttons' areas share some columns, 74 to 94, but no rows: the upper ends before 86 + 46
// = 132 and the lower starts at 135, so a click falls in one at most.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 74, 86,  44, 46, kCursorSwitch, 0, kSwitchMouseFlags, 0, engine_deice_press),
    area(AreaChild, 51, 135, 44, 46, kCursorSwitch, 0, kSwitchMouseFlags, 0, fuselage_deice_press),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header = panel_header("Deice", &root, kDeiceNominalWidth, mouse_areas, callback);

} // namespace deice

namespace control_surfaces {

// The gauge holds two separate levers, so each has a help id, given to its own parent area.
inline constexpr uint32_t kSpoilerHelpId = 0xab62;
inline constexpr uint32_t kFlapsHelpId = 0xab25;
inline constexpr uint32_t kFlapToken = 328;
inline constexpr uint32_t kSpoilerToken = 325;
inline constexpr uint32_t kSpoilerEvent = 0x10035;
// One event for each band of the flap slot, in order from the top.
inline constexpr uint32_t kFlapsUpEvent = 0x1003b;
inline constexpr uint32_t kFlapsMiddleEvent = 0x1003d;
inline constexpr uint32_t kFlapsDownEvent = 0x10043;

// Reduces the reading to two states: anything but exactly 0 counts as out, so a spoiler part way,
// say at 0.3, already shows the out picture.
double GAUGE_CALL spoiler_out(ElementHead* element) { return icon_value(element) != 0.0 ? 1.0 : 0.0; }

// Every click here is a key event the host sends itself.
void GAUGE_CALL callback(GaugeHeader*, uint32_t, uint32_t) {}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
// Both axes name the flap token, but the scale of 0.0 across holds the knob in line with its slot,
// and only kFlapScale_px moves it along.
constexpr SliderDrive flap_drive = {{kFlapToken, 0.0}, {kFlapToken, kFlapScale_px}};
constexpr IconDrive spoiler_drive = {kSwitchStates, kSpoilerToken, spoiler_out};

// clang-format off
constinit Chain chain{
    static_image_2bc(kControlSurfacesFace, {0, 0},      {self, nullptr,   kFlagsFace}),
    slider_2bc(kFlapKnob,                  kFlapKnobAt, {self, fail_20_0, kFlagsOver80}, flap_drive),
    icon_2bc(kSpoilerIn,                   kSpoilerAt,  {self, nullptr,   kFlagsOver},   spoiler_drive),
};
constinit ElementHead* root = chain.root();

// The flap slot in three bands, up, middle and down, with a pixel between them.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area_parent(65, 19, 23, 98, kSpoilerHelpId),
    area(AreaChild, 0, 0,   23, 98, kCursorSwitch, 0, kSwitchMouseFlags, kSpoilerEvent,     nullptr),
    kAreaEndParent,
    area_parent(28, 10, 32, 160, kFlapsHelpId),
    area(AreaChild, 0, 0,   32, 53, kCursorSwitch, 0, kSwitchMouseFlags, kFlapsUpEvent,     nullptr),
    area(AreaChild, 0, 54,  32, 53, kCursorSwitch, 0, kSwitchMouseFlags, kFlapsMiddleEvent, nullptr),
    area(AreaChild, 0, 108, 32, 53, kCursorSwitch, 0, kSwitchMouseFlags, kFlapsDownEvent,   nullptr),
    kAreaEndParent,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Control_surfaces", &root, kControlSurfacesNominalWidth, mouse_areas, callback);

} // namespace control_surfaces

} // namespace panel
