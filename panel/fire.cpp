// HxVarn fire control panel "Fire_control": the warning lamp, its TEST button, and the tick counter.
#include <cmath>

#include "framework/values.h"
#include "panel/fire_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

inline constexpr uint32_t kTickToken = 1;

constinit HostVariable TickVar = variable(kTickToken);

// A tick counter that is not a number counts as tick 0, in both.
int32_t current_tick() { return truncate_i32(TickVar.value); }
int32_t tick_after(double ticks) {
    const double now = TickVar.value;
    return truncate_i32((std::isnan(now) ? 0.0 : now) + ticks);
}

namespace fire_control {

inline constexpr double kTestTicks = 36.0;

constinit int32_t FireTestActive = 0;
constinit int32_t FireTestEndTick = 0;

double GAUGE_CALL test_state(ElementHead*) { return FireTestActive; }

uint32_t GAUGE_CALL test_press(int32_t*, uint32_t) {
    if (powered() && FireTestActive != 1) {
        FireTestActive = 1;
        FireTestEndTick = tick_after(kTestTicks);
        play_sound(kFireTestSound);
    }
    return 0;
}

// A running test ends at the update that reads its end tick, whether or not the panel still has
// power; if no update reads a tick that truncates to it, the test goes on.
void GAUGE_CALL callback(GaugeHeader*, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(TickVar);
    if (FireTestActive != 0 && current_tick() == FireTestEndTick)
        FireTestActive = 0;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive lamp_drive = {kLampStates, 0, test_state};
constexpr IconDrive button_drive = {kSwitchStates, 0, test_state};

// clang-format off
constinit Chain chain{
    static_image_2bc(kFireControlFace, {0, 0},        {self, nullptr,   kFlagsFace}),
    icon_2bc(kLampDark,                kFireLampAt,   {self, fail_20_3, kFlagsOverLit}, lamp_drive),
    icon_2bc(kTestButtonUp,            kTestButtonAt, {self, nullptr,   kFlagsOverLit}, button_drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 17, 38, 24, 24, kCursorSwitch, 0, kSwitchMouseFlags, 0, test_press),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Fire_control", &root, kFireControlNominalWidth, mouse_areas, callback);

} // namespace fire_control

} // namespace panel
