// Pellan altimeter: altitude and vertical-speed tapes, stepped counters of setting and command.
#include "altimeter/altimeter_table.h"
#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/knobs.h"
#include "framework/strips.h"

using namespace gauge;

namespace altimeter {

// Shows altitude, vertical speed, a setting and a command by moving picture strips at fixed places
// on the face. Each strip in the chain pairs a host token with a callback, which turns the token's
// value into a position within that strip's y range. The altitude strips read one token through
// separate callbacks, so no state passes between them. The linkage table leads to the header, the
// header to the chain and the mouse areas, and every element points back to the header.
inline constexpr uint32_t kAltitudeToken = 0x4a;
inline constexpr uint32_t kVerticalSpeedToken = 0x41;
inline constexpr uint32_t kSettingToken = 0x4c;
inline constexpr uint32_t kCommandToken = 0x6d;

inline constexpr uint32_t kSettingIncreaseEvent = 0x1015b;
inline constexpr uint32_t kSettingDecreaseEvent = 0x1015c;
inline constexpr uint32_t kCommandIncreaseEvent = 0x10164;
inline constexpr uint32_t kCommandDecreaseEvent = 0x10165;
inline constexpr uint32_t kKnobHelpId = 0xa034;

inline constexpr uint32_t kBackgroundFlags = 0x1;
inline constexpr uint32_t kElementFlags = 0x4003;

// The limited altitude is itself the bar's position: 25000 ft stands a quarter of the way along
// the 0 to 100000 range of kBarAxis.
double GAUGE_CALL altitude_bar(HostVariable* variable) {
    return limit(variable->value, kAltitudeMin_ft, kAltitudeMax_ft);
}

// The span between the two limits equals kAltitudeRangeMax, so the limits and the range of
// kAltitudeAxis have to change together.
double GAUGE_CALL altitude_tape(HostVariable* variable) {
    return tape_from_top(variable->value, kAltitudeMin_ft, kAltitudeMax_ft);
}

// 1000 minus the part of the altitude below a whole thousand: above 0 and at most 1000.
double GAUGE_CALL hundreds_tape(HostVariable* variable) {
    // Limiting comes first: it keeps the cast below within int32_t and the remainder from going
    // negative.
    const double altitude_ft = limit(variable->value, kAltitudeMin_ft, kAltitudeMax_ft);
    const int32_t whole_ft = static_cast<int32_t>(altitude_ft);
    // The integer division drops everything below a whole thousand: 12345.6 ft gives 12, a
    // remainder of 345.6 and a result of 654.4. Subtracting from altitude_ft and not from whole_ft
    // keeps the fraction of a foot.
    return kThousand_ft - (altitude_ft - kThousand_ft * (whole_ft / kThousand_ft));
}

// The limits apply after scaling, so a host value of about 12544 already reaches the 10000 end.
// From -10000 to 10000 is a span of 20000, which is kVerticalSpeedRangeMax.
double GAUGE_CALL vertical_speed_tape(HostVariable* variable) {
    return tape_from_top(variable->value * kVerticalSpeedFactor, -kVerticalSpeedLimit, kVerticalSpeedLimit);
}

// clang-format off
constexpr VariableCallback setting_tens          = counter_drum_callback<kSettingScale, 1, kSettingDrums>;
// The second template argument numbers the drums from 1 at the left, while the places in
// kSettingDrumsAt count from 0.
constexpr VariableCallback setting_units         = counter_drum_callback<kSettingScale, 2, kSettingDrums>;
constexpr VariableCallback setting_tenths        = counter_drum_callback<kSettingScale, 3, kSettingDrums>;
constexpr VariableCallback setting_hundredths    = counter_drum_callback<kSettingScale, 4, kSettingDrums>;
constexpr VariableCallback command_ten_thousands = counter_drum_callback<kCommandScale, 1, kCommandDrums>;
constexpr VariableCallback command_thousands     = counter_drum_callback<kCommandScale, 2, kCommandDrums>;
constexpr VariableCallback command_hundreds      = counter_drum_callback<kCommandScale, 3, kCommandDrums>;
constexpr VariableCallback command_tens          = counter_drum_callback<kCommandScale, 4, kCommandDrums>;
constexpr VariableCallback command_units         = counter_drum_callback<kCommandScale, 5, kCommandDrums>;
// clang-format on

extern GaugeHeader header;

// Failure list A: the face and the four tapes carry it, the drums none.
constinit FailureRecord failures_a[] = {{7, 1, 0}, {3, 1, 0}, kFailureEnd};

constexpr ElementCommon background = {&header, failures_a, kBackgroundFlags};
// The drums pass no failure list at all, so a record added to failures_a reaches the face and the
// tapes but not the counters.
constexpr ElementCommon drum_element = {&header, nullptr, kElementFlags};
constexpr ElementCommon tape_element = {&header, failures_a, kElementFlags};

// All counter drums share the kDrum picture and differ only in place and y axis; x stays fixed.
constexpr MovingImage262 drum_262(PixelPoint at, const StripAxis& y) {
    return moving_image_262(kDrum, at, drum_element, kFixedAxis, y);
}
constexpr MovingImage262 tape_262(const PictureSize& strip, PixelPoint at, const StripAxis& y) {
    return moving_image_262(strip, at, tape_element, kFixedAxis, y);
}

// The range 0 to 100 covers eleven cells of the drum, as the picture is 231 px high and its window
// 21 px.
constexpr StripAxis setting(VariableCallback callback) { return {kSettingToken, callback, 0, kDrumRangeMax}; }
constexpr StripAxis command(VariableCallback callback) { return {kCommandToken, callback, 0, kDrumRangeMax}; }

// clang-format off
constexpr StripAxis kVerticalSpeedAxis = {kVerticalSpeedToken, vertical_speed_tape, 0, kVerticalSpeedRangeMax};
constexpr StripAxis kHundredsAxis      = {kAltitudeToken,      hundreds_tape,       0, kHundredsRangeMax};
constexpr StripAxis kAltitudeAxis      = {kAltitudeToken,      altitude_tape,       0, kAltitudeRangeMax};
constexpr StripAxis kBarAxis           = {kAltitudeToken,      altitude_bar,        0, kAltitudeRangeMax};

constinit Chain chain{
    static_image_262(kFace, {0, 0}, background),
    drum_262(kSettingDrumsAt[0],                        setting(setting_tens)),
    drum_262(kSettingDrumsAt[1],                        setting(setting_units)),
    drum_262(kSettingDrumsAt[2],                        setting(setting_tenths)),
    drum_262(kSettingDrumsAt[3],                        setting(setting_hundredths)),
    drum_262(kCommandDrumsAt[0],                        command(command_ten_thousands)),
    drum_262(kCommandDrumsAt[1],                        command(command_thousands)),
    drum_262(kCommandDrumsAt[2],                        command(command_hundreds)),
    drum_262(kCommandDrumsAt[3],                        command(command_tens)),
    drum_262(kCommandDrumsAt[4],                        command(command_units)),
    tape_262(kVerticalSpeedTape, kVerticalSpeedAt,      kVerticalSpeedAxis),
    tape_262(kHundredsTape,      kHundredsAt,           kHundredsAxis),
    tape_262(kAltitudeTape,      kAltitudeTapeAt,       kAltitudeAxis),
    tape_262(kAltitudeBar,       kAltitudeBarAt,        kBarAxis),
};
// The binding stores the address of this pointer, not its value, so it must be an object that
// lives as long as the gauge.
constinit ElementHead* root = chain.root();

// Areas nest: each knob opens a parent that holds its two halves and is closed by its own
// kAreaEndParent. The third kAreaEndParent closes the whole-gauge area, and kAreaEnd ends the
// list.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    knob(kSettingKnob, kKnobHelpId),
    knob_top_half(kSettingKnob, kSettingIncreaseEvent),
    knob_bottom_half(kSettingKnob, kSettingDecreaseEvent),
    kAreaEndParent,
    knob(kCommandKnob, kKnobHelpId),
    knob_top_half(kCommandKnob, kCommandIncreaseEvent),
    knob_bottom_half(kCommandKnob, kCommandDecreaseEvent),
    kAreaEndParent,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constexpr Binding262 binding = {&header, &root, mouse_areas, nullptr, nullptr};
// Declared extern further up because the elements need its address before the chain and the
// binding it is built from exist.
constinit GaugeHeader header = header_262<binding>("Pellan Altimeter", kFace.width_px);

} // namespace altimeter

GAUGE_LINKAGE(1) = {kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {&altimeter::header, nullptr}};
