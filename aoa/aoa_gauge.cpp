// Zarek AOA gauge: one needle over a dial, showing the host's angle of attack.
#include "aoa/aoa_table.h"
#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/values.h"

using namespace gauge;

namespace aoa {

inline constexpr uint32_t AngleOfAttackVar = 349;
inline constexpr uint32_t kBackgroundFlags = 0x4001;
inline constexpr uint32_t kElementFlags = 0x4003;

double GAUGE_CALL aoa_clamp(HostVariable* variable) {
    return limit(variable->value, kRawMin, kRawMax);
}

extern GaugeHeader header;
extern StaticImage262 dial;
extern Needle262 needle;

constinit FailureRecord no_failures[] = {kFailureEnd};
constinit CalibrationTable<7> needle_table = calibration(kCalibration);
constinit ChildList dial_children = child(needle.head);
constinit ElementHead* root = &dial.head;

constexpr Element262 background = {&header, no_failures, kBackgroundFlags};
constexpr Element262 element = {&header, no_failures, kElementFlags};

// clang-format off
constinit StaticImage262 dial   = static_image_262(kFace, {0, 0}, background, &dial_children);
constinit Needle262      needle = needle_262(kNeedle, kPivot, kNeedlePivot, element, nullptr,
                                             AngleOfAttackVar, aoa_clamp, kNeedleTip, needle_table,
                                             kRotationLimit_deg);

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constexpr Binding262 binding = {&header, &root, mouse_areas, nullptr, nullptr};
constinit GaugeHeader header = header_262<binding>("Zarek AOA Gauge", kFace.width_px);

} // namespace aoa

GAUGE_LINKAGE(1) = {kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {&aoa::header, nullptr}};
