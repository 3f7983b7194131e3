// HxVarn direct controls: the "Throttle" lever and the panel window buttons "Panel_control", "Lower_pnl_ctl",
// "CFP".
#include "framework/values.h"
#include "panel/gauge.h"
#include "panel/throttle_table.h"

using namespace gauge;

namespace panel {

inline constexpr uint32_t kLowerPanelEvent = 0x10173;
inline constexpr uint32_t kSidePanelEvent = 0x10174;

namespace throttle {

inline constexpr uint32_t kHelpId = 0xab6c;
inline constexpr uint32_t kThrottleToken = 558;
inline constexpr uint32_t kThrottleEvent = 0x1011c;

// The face, kept at ServiceInitialize: its HostImage tells how tall the host draws it.
constinit ElementHead* ThrottleBackground = nullptr;

// The drawn height of the face, or 0 when there is none to read.
int32_t face_height_px() {
    if (!ThrottleBackground)
        return 0;
    const HostImage* image = element_record<StaticImage2bc>(ThrottleBackground).image;
    return image ? image->height : 0;
}

// The click's height in the slot as a throttle setting from 0 (bottom) to 16383 (top). The
// click's y is taken off once more after the division, as the lever has always been read.
int32_t throttle_setting(int32_t face_px, int32_t y_px) {
    const double slot_px = face_px * kThrottleSlotShare;
    const int64_t travel_px = truncate_i32(slot_px);
    const double from_bottom_px = double(travel_px - y_px);
    const int32_t scaled = truncate_i32(from_bottom_px * kThrottleFull);
    const int32_t setting = truncate_i32(scaled / slot_px - y_px);
    return static_cast<int32_t>(limit(setting, 0, kThrottleFull));
}

// Without a drawn face to measure the click against, the click sets nothing.
uint32_t GAUGE_CALL throttle_set(int32_t* point, uint32_t) {
    const int32_t face_px = face_height_px();
    if (face_px > 0)
        services()->raise_key_event(kThrottleEvent,
                                    static_cast<uint32_t>(throttle_setting(face_px, point[1])));
    return 0;
}

void GAUGE_CALL callback(GaugeHeader* header, uint32_t service_id, uint32_t) {
    if (service_id == ServiceInitialize)
        ThrottleBackground = *header->root;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr SliderDrive lever_drive = {{kThrottleToken, kThrottleRight_px}, {kThrottleToken, kThrottleUp_px}};

// clang-format off
constinit Chain chain{
    static_image_2bc(kThrottleFace, {0, 0},          {self, nullptr,   kFlagsFace}),
    slider_2bc(kThrottleKnob,       kThrottleKnobAt, {self, fail_20_0, kFlagsOver80}, lever_drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 43, 93, 115, 94, kCursorSwitch, 0, kDragMouseFlags, 0, throttle_set),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Throttle", &root, kThrottleNominalWidth, mouse_areas, callback);

} // namespace throttle

// The buttons' luminous copy at index 1 follows power and panel lights.
constexpr uint32_t kButtonsToggled[] = {1};
constexpr LitRule kButtonsLitRule = lit_rule(kButtonsToggled);

namespace panel_control {

inline constexpr uint32_t kNominalWidth = 39;

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;

// clang-format off
constinit Chain chain{
    static_image_2bc(kPanelControlFace, {0, 0},             {self, nullptr,   kFlagsFace}),
    icon_2bc(kPanelControlLit,          kPanelControlLitAt, {self, fail_20_3, kFlagsOverLit}, kOneState),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 7,  7, 18, 18, kCursorSwitch, 0, kSwitchMouseFlags, kLowerPanelEvent, nullptr),
    area(AreaChild, 30, 7, 18, 18, kCursorSwitch, 0, kSwitchMouseFlags, kSidePanelEvent,  nullptr),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Panel_control", &root, kNominalWidth, mouse_areas, lit_rule_callback<kButtonsLitRule>);

} // namespace panel_control

namespace lower_pnl_ctl {

inline constexpr uint32_t kNominalWidth = 43;

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;

// clang-format off
constinit Chain chain{
    static_image_2bc(kLowerPanelControlFace, {0, 0},                  {self, nullptr,   kFlagsFace}),
    icon_2bc(kLowerPanelControlLit,          kLowerPanelControlLitAt, {self, fail_20_3, kFlagsOverLit}, kOneState),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 13, 5, 18, 18, kCursorSwitch, 0, kSwitchMouseFlags, kLowerPanelEvent, nullptr),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Lower_pnl_ctl", &root, kNominalWidth, mouse_areas, lit_rule_callback<kButtonsLitRule>);

} // namespace lower_pnl_ctl

namespace cfp {

inline constexpr uint32_t kNominalWidth = 18;

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;

// clang-format off
constinit Chain chain{
    static_image_2bc(kCloseButtonFace, {0, 0}, {self, nullptr, kFlagsFace}),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 0, 0, 18, 18, kCursorSwitch, 0, kSwitchMouseFlags, kSidePanelEvent, nullptr),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The lit rule of a gauge with nothing luminous: it keeps the shared values fresh and shows nothing.
constinit GaugeHeader2bc header =
    panel_header("CFP", &root, kNominalWidth, mouse_areas, lit_rule_callback<kButtonsLitRule>);

} // namespace cfp

} // namespace panel
