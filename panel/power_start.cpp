// HxVarn power and start switches: "Power_switches" (BATT, GEN), "Start_switches" (ignition, starter),
// "Inv_lights".
#include "panel/gauge.h"
#include "panel/power_start_table.h"

using namespace gauge;

namespace panel {

namespace power_switches {

inline constexpr uint32_t kBatteryHelpId = 0xab4b;
inline constexpr uint32_t kGeneratorHelpId = 0xab7f;
inline constexpr uint32_t kBatteryEvent = 0x102c1;
inline constexpr uint32_t kGeneratorEvent = 0x102c2;

// The switches show the host's own states, whatever was clicked.
double GAUGE_CALL battery_state(ElementHead*) { return MasterPowerVar.value; }
double GAUGE_CALL generator_state(ElementHead*) { return GeneratorVar.value; }

// Sends the event and leaves MasterPowerVar alone, so the rocker turns only once a refresh brings
// back a changed value.
uint32_t GAUGE_CALL battery_click(int32_t*, uint32_t) {
    play_sound(kClickSound);
    services()->raise_key_event(kBatteryEvent, 0);
    return 0;
}

uint32_t GAUGE_CALL generator_click(int32_t*, uint32_t) {
    play_sound(kClickSound);
    services()->raise_key_event(kGeneratorEvent, 0);
    return 0;
}

void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    // These variables are shared, so this refresh also decides what powered() answers in the mouse
    // functions of other gauges.
    refresh(MasterPowerVar);
    refresh(GeneratorVar);
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive battery_drive = {kSwitchStates, 0, battery_state};
constexpr IconDrive generator_drive = {kSwitchStates, 0, generator_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kPowerSwitchesFace, {0, 0},       {self, nullptr, kFlagsFace}),
    icon_2bc(kRockerOff,                 kBatteryAt,   {self, nullptr, kFlagsOver}, battery_drive),
    icon_2bc(kRockerOff,                 kGeneratorAt, {self, nullptr, kFlagsOver}, generator_drive),
};
constinit ElementHead* root = chain.root();

// Each parent repeats its rocker's position and size, 40, 13 and 35 by 80 for the battery, and its
// child covers it from 0, 0. Moving a rocker in the table header means changing these numbers too.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area_parent(40, 13, 35, 80, kBatteryHelpId),
    area(AreaChild, 0, 0, 35, 80, kCursorSwitch, 0, kSwitchMouseFlags, 0, battery_click),
    kAreaEndParent,
    area_parent(109, 13, 35, 80, kGeneratorHelpId),
    area(AreaChild, 0, 0, 35, 80, kCursorSwitch, 0, kSwitchMouseFlags, 0, generator_click),
    kAreaEndParent,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Power_switches", &root, kPowerSwitchesNominalWidth, mouse_areas, callback);

} // namespace power_switches

namespace start_switches {

inline constexpr uint32_t kHelpId = 0xab65;
inline constexpr uint32_t kStartEvent = 0x102b0;
inline constexpr double kFallBackTicks = 9.0;

constinit int32_t IgnitionSwitchOn = 0;
constinit int32_t StarterSwitchOn = 0;
constinit int32_t IgnitionDropTick = 0;
constinit int32_t StarterDropTick = 0;

double GAUGE_CALL ignition_state(ElementHead*) { return IgnitionSwitchOn; }
double GAUGE_CALL starter_state(ElementHead*) { return StarterSwitchOn; }

// What both switches need before they start anything: power, the engine at rest, the pump on.
bool ready_to_start() { return powered() && EngineRunningVar.value == 0.0 && FuelPumpOn == 1; }

// A refused press shows the switch on, with a buzz, until it falls back 9 ticks later.
void refuse(int32_t& switch_on, int32_t& drop_tick) {
    switch_on = 1;
    // Counted from the last refreshed tick: a press at tick 100 gives 109. Another refused press
    // before then moves the end further out.
    drop_tick = tick_after(kFallBackTicks);
    play_sound(kBuzzerSound);
}

uint32_t GAUGE_CALL ignition_press(int32_t*, uint32_t) {
    // A press while the ignition is already on fails this test as well, so it buzzes and the
    // switch drops 9 ticks later, which is how it is turned off by hand.
    if (ready_to_start() && IgnitionSwitchOn == 0) {
        play_sound(kIgnitionSound);
        IgnitionSwitchOn = 1;
    } else {
        refuse(IgnitionSwitchOn, IgnitionDropTick);
    }
    return 0;
}

uint32_t GAUGE_CALL starter_press(int32_t*, uint32_t) {
    // The starter needs the ignition switch on first. An accepted press sets no drop tick, so the
    // starter stays on until the engine runs, unless a later refused press times it out.
    if (ready_to_start() && IgnitionSwitchOn == 1) {
        services()->raise_key_event(kStartEvent, 0);
        StarterSwitchOn = 1;
    } else {
        refuse(StarterSwitchOn, StarterDropTick);
    }
    return 0;
}

// Both switches return once the engine runs; a switch that is on falls back at the update that
// reads its drop tick, and stays on while no update reads a tick that truncates to it.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(EngineRunningVar);
    refresh(TickVar);
    const bool running = holds_one(EngineRunningVar);
    if (running && IgnitionSwitchOn == 1)
        IgnitionSwitchOn = 0;
    const int32_t now = current_tick();
    if (IgnitionSwitchOn != 0 && now == IgnitionDropTick)
        IgnitionSwitchOn = 0;
    if (running)
        StarterSwitchOn = 0;
    if (StarterSwitchOn != 0 && now == StarterDropTick)
        StarterSwitchOn = 0;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive ignition_drive = {kSwitchStates, 0, ignition_state};
constexpr IconDrive starter_drive = {kSwitchStates, 0, starter_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kStartSwitchesFace, {0, 0},      {self, nullptr, kFlagsFace}),
    icon_2bc(kToggleOff,                 kIgnitionAt, {self, nullptr, kFlagsOver}, ignition_drive),
    icon_2bc(kToggleOff,                 kStarterAt,  {self, nullptr, kFlagsOver}, starter_drive),
};
constinit ElementHead* root = chain.root();

// The children's rectangles repeat kIgnitionAt and kStarterAt with the toggle's 30 by 56 size, so
// they must change together with the table header.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 118, 37, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, ignition_press),
    area(AreaChild, 19,  37, 30, 56, kCursorSwitch, 0, kSwitchMouseFlags, 0, starter_press),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Start_switches", &root, kStartSwitchesNominalWidth, mouse_areas, callback);

} // namespace start_switches

namespace inv_lights {

// The lamps never light: the gauge is its picture alone.
void GAUGE_CALL callback(GaugeHeader*, uint32_t, uint32_t) {}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;

// clang-format off
constinit Chain chain{
    static_image_2bc(kInverterLightsFace, {0, 0}, {self, nullptr, kFlagsFace}),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Inv_lights", &root, kInverterLightsNominalWidth, mouse_areas, callback);

} // namespace inv_lights

} // namespace panel
