// Pellan airspeed indicator: load-factor, Mach and airspeed tapes, stepped counters of the commands.
#include "airspeed/airspeed_table.h"
#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/knobs.h"
#include "framework/strips.h"

using namespace gauge;

namespace airspeed {

inline constexpr uint32_t kLoadFactorToken = 0x15f;
inline constexpr uint32_t kMachToken = 0x40;
inline constexpr uint32_t kAirspeedToken = 0x3d;
inline constexpr uint32_t kMachCommandToken = 0x76;
inline constexpr uint32_t kAirspeedCommandToken = 0x74;

inline constexpr uint32_t kMachCommandIncreaseEvent = 0x1017c;
inline constexpr uint32_t kMachCommandDecreaseEvent = 0x1017d;
inline constexpr uint32_t kAirspeedCommandIncreaseEvent = 0x10168;
inline constexpr uint32_t kAirspeedCommandDecreaseEvent = 0x10169;
inline constexpr uint32_t kNoHelpId = 0;

inline constexpr uint32_t kBackgroundFlags = 0x1;
inline constexpr uint32_t kElementFlags = 0x4003;

// Readings outside the range hold the tape at its end: 0 kt shows as 40 and 1200 as 1000. The
// limits equal those of kAirspeedAxis, so the result stays inside the strip's range.
double GAUGE_CALL airspeed_tape(HostVariable* variable) {
    return limit(variable->value, kAirspeedMin_kt, kAirspeedMax_kt);
}

double GAUGE_CALL mach_tape(HostVariable* variable) {
    // Scaled before it is limited, because the limits are in Mach: a raw 16384 becomes 0.8, and a
    // raw 0 is raised to 0.4.
    return limit(variable->value * kMachPerUnit, kMachMin, kMachMax);
}

double GAUGE_CALL load_factor_tape(HostVariable* variable) {
    // Returns a distance down from 12 g, not a load factor: a raw 617 is 1 g and gives position
    // 11. load_factor_position in the art places the marks by the same rule.
    return tape_from_top(variable->value * kGPerUnit, kLoadFactorMin_g, kLoadFactorMax_g);
}

// clang-format off
constexpr VariableCallback mach_command_units        = counter_drum_callback<kMachCommandScale, 1, kMachCommandDrums>;
constexpr VariableCallback mach_command_tenths       = counter_drum_callback<kMachCommandScale, 2, kMachCommandDrums>;
constexpr VariableCallback mach_command_hundredths   = counter_drum_callback<kMachCommandScale, 3, kMachCommandDrums>;
// The scale of 0.001 does the same for three whole digits: 250 kt becomes 0.250, so this drum
// shows the 2.
constexpr VariableCallback airspeed_command_hundreds = counter_drum_callback<kAirspeedCommandScale, 1, kAirspeedCommandDrums>;
constexpr VariableCallback airspeed_command_tens     = counter_drum_callback<kAirspeedCommandScale, 2, kAirspeedCommandDrums>;
constexpr VariableCallback airspeed_command_units    = counter_drum_callback<kAirspeedCommandScale, 3, kAirspeedCommandDrums>;
// clang-format on

extern GaugeHeader header;

// Failure list B: the face and the three tapes carry it, the drums none.
constinit FailureRecord failures_b[] = {{6, 1, 0}, {3, 1, 0}, kFailureEnd};

// Can take the header's address before its definition because of the extern declaration above;
// header and elements refer to each other.
constexpr ElementCommon background = {&header, failures_b, kBackgroundFlags};
constexpr ElementCommon drum_element = {&header, nullptr, kElementFlags};
constexpr ElementCommon tape_element = {&header, failures_b, kElementFlags};

constexpr MovingImage262 drum_262(PixelPoint at, const StripAxis& y) {
    // Only y moves. The x axis is fixed, so a strip slides up and down behind its window.
    return moving_image_262(kDrum, at, drum_element, kFixedAxis, y);
}
constexpr MovingImage262 tape_262(const PictureSize& strip, PixelPoint at, const StripAxis& y) {
    return moving_image_262(strip, at, tape_element, kFixedAxis, y);
}

constexpr StripAxis mach_command(VariableCallback callback) {
    // All three drums of a counter read the same token and differ only in the callback that picks
    // the digit. A callback result of 80 on the range of 100 shows digit 8.
    return {kMachCommandToken, callback, 0, kDrumRangeMax};
}
constexpr StripAxis airspeed_command(VariableCallback callback) {
    return {kAirspeedCommandToken, callback, 0, kDrumRangeMax};
}

// clang-format off
constexpr StripAxis kAirspeedAxis   = {kAirspeedToken,   airspeed_tape,    kAirspeedMin_kt, kAirspeedMax_kt};
// An axis range must match the travel the art uses to place the labels, or the numbers would stand
// away from the index.
constexpr StripAxis kMachAxis       = {kMachToken,       mach_tape,        kMachMin,        kMachMax};
// The range is 0 to 18 and not -6 to 12, because the callback returns the distance from the top of
// the tape.
constexpr StripAxis kLoadFactorAxis = {kLoadFactorToken, load_factor_tape, 0,               kLoadFactorRangeMax};

// The face comes first, as the background on which the windows of the other elements lie.
constinit Chain chain{
    static_image_262(kFace, {0, 0}, background),
    drum_262(kMachCommandDrumsAt[0],                 mach_command(mach_command_units)),
    drum_262(kMachCommandDrumsAt[1],                 mach_command(mach_command_tenths)),
    drum_262(kMachCommandDrumsAt[2],                 mach_command(mach_command_hundredths)),
    drum_262(kAirspeedCommandDrumsAt[0],             airspeed_command(airspeed_command_hundreds)),
    drum_262(kAirspeedCommandDrumsAt[1],             airspeed_command(airspeed_command_tens)),
    drum_262(kAirspeedCommandDrumsAt[2],             airspeed_command(airspeed_command_units)),
    tape_262(kAirspeedTape,   kAirspeedAt,           kAirspeedAxis),
    tape_262(kMachTape,       kMachAt,               kMachAxis),
    tape_262(kLoadFactorTape, kLoadFactorAt,         kLoadFactorAxis),
};
// A named object because the binding stores the address of this pointer, not the pointer itself.
constinit ElementHead* root = chain.root();

// The areas nest: the whole gauge opens a parent, and each knob opens another around its two
// halves. Every parent needs its own kAreaEndParent, so there are three, and kAreaEnd closes the
// list.
constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    knob(kMachCommandKnob, kNoHelpId),
    knob_top_half(kMachCommandKnob, kMachCommandIncreaseEvent),
    knob_bottom_half(kMachCommandKnob, kMachCommandDecreaseEvent),
    kAreaEndParent,
    knob(kAirspeedCommandKnob, kNoHelpId),
    knob_top_half(kAirspeedCommandKnob, kAirspeedCommandIncreaseEvent),
    knob_bottom_half(kAirspeedCommandKnob, kAirspeedCommandDecreaseEvent),
    kAreaEndParent,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constexpr Binding262 binding = {&header, &root, mouse_areas, nullptr, nullptr};
constinit GaugeHeader header = header_262<binding>("Pellan Airspeed Indicator", kFace.width_px);

} // namespace airspeed

// Stands outside the namespace, hence the qualified name. The null pointer ends the list of gauge
// headers.
GAUGE_LINKAGE(1) = {kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {&airspeed::header, nullptr}};
