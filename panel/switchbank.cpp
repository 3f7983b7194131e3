// HxVarn lights and pitot heat switch bank "Switchbank": five toggles that ask the host to switch.
#include "panel/gauge.h"
#include "panel/switchbank_table.h"

using namespace gauge;

namespace panel::switchbank {

// Tokens are what the toggles read and the events further down are what they send. A click sets no
// token here, so a toggle's picture changes only once the host's own value has changed.
inline constexpr uint32_t kInstrumentLightsToken = 10;
inline constexpr uint32_t kNavigationLightsToken = 11;
inline constexpr uint32_t kStrobeToken = 368;
inline constexpr uint32_t kLandingLightToken = 14;
inline constexpr uint32_t kPitotHeatToken = 13;

inline constexpr uint32_t kInstrumentLightsHelpId = 0xab40;
inline constexpr uint32_t kNavigationLightsHelpId = 0xab42;
inline constexpr uint32_t kStrobeHelpId = 0xab3d;
inline constexpr uint32_t kLandingLightHelpId = 0xab3e;
inline constexpr uint32_t kPitotHeatHelpId = 0xab57;

inline constexpr uint32_t kInstrumentLightsEvent = 0x100d6;
inline constexpr uint32_t kNavigationLightsEvent = 0x10018;
inline constexpr uint32_t kStrobeEvent = 0x102bf;
// A strobe click raises this after kStrobeEvent, so it sends two events where each of the other
// four switches sends one.
inline constexpr uint32_t kStrobeSecondEvent = 0x1034b;
inline constexpr uint32_t kLandingLightEvent = 0x100d7;
inline constexpr uint32_t kPitotHeatEvent = 0x10142;

// Folds the token's value to the two states a toggle has: 0 gives 0, and anything else, such as 1,
// -1 or 0.5, gives 1, so an unusual host value cannot ask for a third state.
double GAUGE_CALL switch_on(ElementHead* element) { return icon_value(element) != 0.0 ? 1.0 : 0.0; }

// Each switch: with power, the click sound and then its events in order; without, nothing.
template <uint32_t... Events> uint32_t GAUGE_CALL switch_click(int32_t*, uint32_t) {
    if (!powered())
        return 0;
    // The events below are a fold over the comma operator, which runs left to right, so the order
    // of the template arguments is the order of sending: 0x102bf and then 0x1034b for the strobe.
    play_sound(kClickSound);
    (services()->raise_key_event(Events, 0), ...);
    return 0;
}

// The elements and areas are initialised as constants, so no other service needs work here; only
// the shared power and panel lights values have to be renewed at each update.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(PanelLightsVar);
}

// Declared ahead of its definition because the references run in a circle: each element carries
// the header's address, while the header takes the addresses of root and the mouse areas.
extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
// The five drives differ only in their token. A further toggle needs a drive, an element in the
// chain and a click area of its own.
constexpr IconDrive instrument_drive = {kSwitchStates, kInstrumentLightsToken, switch_on};
constexpr IconDrive navigation_drive = {kSwitchStates, kNavigationLightsToken, switch_on};
constexpr IconDrive strobe_drive = {kSwitchStates, kStrobeToken, switch_on};
constexpr IconDrive landing_drive = {kSwitchStates, kLandingLightToken, switch_on};
constexpr IconDrive pitot_drive = {kSwitchStates, kPitotHeatToken, switch_on};

// clang-format off
constinit Chain chain{
    static_image_2bc(kSwitchbankFace, {0, 0},              {self, nullptr,   kFlagsFace}),
    icon_2bc(kToggleOff,              kInstrumentLightsAt, {self, fail_20_0, kFlagsOver}, instrument_drive),
    icon_2bc(kToggleOff,              kNavigationLightsAt, {self, fail_20_0, kFlagsOver}, navigation_drive),
    icon_2bc(kToggleOff,              kStrobeAt,           {self, fail_20_0, kFlagsOver}, strobe_drive),
    icon_2bc(kToggleOff,              kLandingLightAt,     {self, fail_20_0, kFlagsOver}, landing_drive),
    icon_2bc(kToggleOff,              kPitotHeatAt,        {self, nullptr,   kFlagsOver}, pitot_drive),
};
// The header is given the address of this pointer and not its value, so it has to be a named
// object that lives as long as the module.
constinit ElementHead* root = chain.root();

// Each click box lies 19 pixels below its switch picture.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area_parent(60, 45, 30, 56, kInstrumentLightsHelpId),
    area(AreaChild, 0, 0, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, switch_click<kInstrumentLightsEvent>),
    kAreaEndParent,
    area_parent(140, 45, 30, 56, kNavigationLightsHelpId),
    area(AreaChild, 0, 0, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, switch_click<kNavigationLightsEvent>),
    kAreaEndParent,
    area_parent(203, 45, 30, 56, kStrobeHelpId),
    area(AreaChild, 0, 0, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, switch_click<kStrobeEvent, kStrobeSecondEvent>),
    kAreaEndParent,
    area_parent(266, 45, 30, 56, kLandingLightHelpId),
    area(AreaChild, 0, 0, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, switch_click<kLandingLightEvent>),
    kAreaEndParent,
    area_parent(366, 39, 30, 56, kPitotHeatHelpId),
    area(AreaChild, 0, 0, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, switch_click<kPitotHeatEvent>),
    kAreaEndParent,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Switchbank", &root, kSwitchbankNominalWidth, mouse_areas, callback);

} // namespace panel::switchbank
