// HxVarn fuel switches: the PRIMARY FUEL PUMP rocker "Fuel_pump_switch" and the EMER FUEL toggle "Emer_Fuel".
#include "panel/fuel_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

inline constexpr uint32_t kFuelHelpId = 0xab67; // both switches'

namespace fuel_pump_switch {

// On and off are separate events, so the host is told the position wanted and not merely that the
// switch moved.
inline constexpr uint32_t kPumpOnEvent = 0x101bf;
inline constexpr uint32_t kPumpOffEvent = 0x101c3;

// The rocker's picture follows the panel's own flag, not a value read back from the host.
double GAUGE_CALL pump_state(ElementHead*) { return FuelPumpOn; }

// The pump switch works without power.
uint32_t GAUGE_CALL pump_click(int32_t*, uint32_t) {
    // Each branch tests for its exact value, so a flag that is neither 0 nor 1 stays as it is,
    // with no sound and no event. The flag is changed before the event is raised.
    if (FuelPumpOn == 0) {
        FuelPumpOn = 1;
        play_sound(kClickSound);
        services()->raise_key_event(kPumpOnEvent, 0);
    } else if (FuelPumpOn == 1) {
        FuelPumpOn = 0;
        play_sound(kClickSound);
        services()->raise_key_event(kPumpOffEvent, 0);
    }
    return 0;
}

// Each start of the gauge turns the pump switch on again, without telling the host.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    // Other services are ignored; with no power condition on the click, there is no host variable
    // to refresh at updates.
    if (service_id == ServiceInitialize)
        FuelPumpOn = 1;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive pump_drive = {kSwitchStates, 0, pump_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kFuelPumpFace, {0, 0},      {self, nullptr, kFlagsFace}),
    icon_2bc(kRockerOff,            kFuelPumpAt, {self, nullptr, kFlagsOver}, pump_drive),
};
constinit ElementHead* root = chain.root();

// The child area is the part that takes clicks, 35 wide and 80 high from (12, 5); the parent
// around it carries the help id.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kFuelHelpId),
    area(AreaChild, 12, 5, 35, 80, kCursorSwitch, 0, kSwitchMouseFlags, 0, pump_click),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Fuel_pump_switch", &root, kFuelPumpNominalWidth, mouse_areas, callback);

} // namespace fuel_pump_switch

namespace emer_fuel {

inline constexpr uint32_t kEmergencyFuelEvent = 0x10323; // one toggle event, both ways

// Starts off, and unlike the pump flag it is not set again when the gauge initialises, so it keeps
// its last position.
constinit int32_t EmergencyFuelOn = 0;

double GAUGE_CALL emergency_state(ElementHead*) { return EmergencyFuelOn; }

uint32_t GAUGE_CALL emergency_click(int32_t*, uint32_t) {
    // The helper receives the flag itself along with the event, as the one event serves both
    // directions and the flag alone records which way the switch stands.
    powered_toggle(EmergencyFuelOn, kEmergencyFuelEvent);
    return 0;
}

// Master power is the one host value this gauge refreshes, at each update; the toggle's picture
// needs none, since it comes from EmergencyFuelOn.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id == ServiceUpdate)
        refresh(MasterPowerVar);
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive emergency_drive = {kSwitchStates, 0, emergency_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kEmergencyFuelFace, {0, 0},            {self, nullptr, kFlagsFace}),
    icon_2bc(kGuardedToggleOff,          kEmergencyFuelAt,  {self, nullptr, kFlagsOver}, emergency_drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kFuelHelpId),
    area(AreaChild, 8, 55, 32, 58, kCursorSwitch, 0, kSwitchMouseFlags, 0, emergency_click),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Emer_Fuel", &root, kEmergencyFuelNominalWidth, mouse_areas, callback);

} // namespace emer_fuel

} // namespace panel
