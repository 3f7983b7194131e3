// Zarek AOA gauge: one needle over a dial, showing the host's angle of attack.
#include "aoa/aoa_table.h"
#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/values.h"

using namespace gauge;

namespace aoa {

// Turns a needle over a fixed dial face from a single host value. The needle's callback limits
// that value, and the calibration table relates it to points on the face that the needle should
// point at. The background and the needle form the chain, which the header reaches through root.
inline constexpr uint32_t AngleOfAttackVar = 349;
inline constexpr uint32_t kBackgroundFlags = 0x4001;
inline constexpr uint32_t kElementFlags = 0x4003;

// Keeps the value between the first and last calibration points. The scale runs backwards: raw
// 24000 is 0 units, 8000 is 40 and 26400 is -6.
double GAUGE_CALL aoa_clamp(HostVariable* variable) {
    return limit(variable->value, kRawMin, kRawMax);
}

extern GaugeHeader header;

constinit FailureRecord no_failures[] = {kFailureEnd};
constinit CalibrationTable<7> needle_table = calibration(kCalibration);

constexpr ElementCommon background = {&header, no_failures, kBackgroundFlags};
constexpr ElementCommon element = {&header, no_failures, kElementFlags};
constexpr NeedleDrive262 needle_drive_aoa =
    needle_drive(AngleOfAttackVar, aoa_clamp, needle_table, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_262(kFace, {0, 0}, background),
    needle_262(kNeedle, kPivot, kNeedlePivot, element, needle_drive_aoa, kNeedleTip),
};
constinit ElementHead* root = chain.root();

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
