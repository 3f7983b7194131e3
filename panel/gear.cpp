// HxVarn landing gear: the gear lever "Gear_Handle" and the three gear lamps "Gear_lights".
#include "panel/gauge.h"
#include "panel/gear_table.h"

using namespace gauge;

namespace panel {

// Neither gauge does anything of its own: the pictures follow the host's gear values.
void GAUGE_CALL gear_callback(GaugeHeader*, uint32_t, uint32_t) {}

namespace gear_handle {

inline constexpr uint32_t kHelpId = 0xab30;
inline constexpr uint32_t kGearToken = 331;
inline constexpr uint32_t kGearEvent = 0x10022;

// The comparison is strict: a host value of exactly 16000 still gives 0.0 and shows the handle up,
// while 16383 gives 1.0. The result counts picture ids from kGearHandleUp, so 1.0 selects
// kGearHandleDown, the next id. There is no in-between picture, so a leg in transit shows the
// handle up.
double GAUGE_CALL handle_down(ElementHead* element) { return icon_value(element) > kGearDown ? 1.0 : 0.0; }

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive handle_drive = {kGearHandleStates, kGearToken, handle_down};

// clang-format off
constinit Chain chain{
    static_image_2bc(kGearHandleFace, {0, 0}, {self, nullptr, kFlagsFace}),
    icon_2bc(kGearHandleUp,           {0, 0}, {self, nullptr, kFlagsOver}, handle_drive),
};
constinit ElementHead* root = chain.root();

// The host itself sends the gear event for a click anywhere on the handle.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 0, 0, 42, 97, kCursorSwitch, 0, kSwitchMouseFlags, kGearEvent, nullptr),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Gear_Handle", &root, kGearHandleNominalWidth, mouse_areas, gear_callback);

} // namespace gear_handle

namespace gear_lights {

inline constexpr uint32_t kHelpId = 0xab31;
inline constexpr uint32_t kNoseGearToken = 332;
inline constexpr uint32_t kLeftGearToken = 333;
inline constexpr uint32_t kRightGearToken = 334;
// These count picture ids from kGearLampDark, so their order must stay that of the pictures in
// gear_table.h: dark, red, green.
inline constexpr double kLampDown = 2.0;
inline constexpr double kLampMoving = 1.0;
inline constexpr double kLampUp = 0.0;

// One routine serves all three lamps, since the value comes from the element passed in. The higher
// threshold has to be tested first, or a leg that is down would stop at the moving case. For
// example 10 gives dark, 5000 gives red and 16383 gives green.
double GAUGE_CALL gear_lamp(ElementHead* element) {
    const double leg = icon_value(element);
    return leg > kGearDown ? kLampDown : leg > kGearMoving ? kLampMoving : kLampUp;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
// The three drives differ only in their token, so each leg lights its own lamp independently of
// the others.
constexpr IconDrive nose_drive = {kGearLampStates, kNoseGearToken, gear_lamp};
constexpr IconDrive left_drive = {kGearLampStates, kLeftGearToken, gear_lamp};
constexpr IconDrive right_drive = {kGearLampStates, kRightGearToken, gear_lamp};

// clang-format off
constinit Chain chain{
    static_image_2bc(kGearLightsFace, {0, 0},       {self, nullptr,   kFlagsFace}),
    icon_2bc(kGearLampDark,           kNoseLampAt,  {self, fail_20_3, kFlagsOverLit}, nose_drive),
    icon_2bc(kGearLampDark,           kLeftLampAt,  {self, fail_20_3, kFlagsOverLit}, left_drive),
    icon_2bc(kGearLampDark,           kRightLampAt, {self, fail_20_3, kFlagsOverLit}, right_drive),
};
constinit ElementHead* root = chain.root();

// There is no child area here, so the lamps offer a help id but raise no event.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Gear_lights", &root, kGearLightsNominalWidth, mouse_areas, gear_callback);

} // namespace gear_lights

} // namespace panel
