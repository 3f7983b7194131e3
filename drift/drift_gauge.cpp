// Korvo ground speed and drift gauge: four rolling drums of ground speed and a drift needle.
#include "drift/drift_table.h"
#include "drift/estimator.h"
#include "framework/counters.h"
#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/values.h"

using namespace gauge;

namespace drift {

inline constexpr uint32_t kDrumToken = 0x3d; // named by the drums, whose callbacks ignore it
inline constexpr uint32_t kHeadingToken = 0x56; // true heading, degrees
inline constexpr uint32_t kBackgroundFlags = 0x4001;
inline constexpr uint32_t kElementFlags = 0x4003;
inline constexpr uint32_t kFailureKey = 6;
inline constexpr uint32_t kFailureAction = 0;

double ground_speed_digits(int steps) { return digit_extraction(GroundSpeed, kGroundSpeedScale, steps); }

double GAUGE_CALL units_drum(HostVariable*) { return rolling_drum_lowest(ground_speed_digits(kUnitsSteps)); }

double GAUGE_CALL tens_drum(HostVariable*) {
    return rolling_drum(ground_speed_digits(kTensSteps), kTensThreshold, kTensGain);
}

double GAUGE_CALL hundreds_drum(HostVariable*) {
    return rolling_drum(ground_speed_digits(kHundredsSteps), kHundredsThreshold, kHundredsGain);
}

double GAUGE_CALL thousands_drum(HostVariable*) {
    return rolling_drum(ground_speed_digits(kThousandsSteps), kThousandsThreshold, kThousandsGain);
}

// Ground track less heading, positive to the right; 0 while too slow for a track to mean
// anything, and 0 for a heading that is not a number rather than no value at all.
double GAUGE_CALL drift_angle(HostVariable* heading) {
    double drift_deg = GroundTrack - heading->value;
    if (drift_deg >= kFullCircle_deg / 2)
        drift_deg -= kFullCircle_deg;
    if (drift_deg <= -kFullCircle_deg / 2)
        drift_deg += kFullCircle_deg;
    if (GroundSpeed < kDriftMinimumSpeed_kt || drift_deg != drift_deg)
        drift_deg = 0;
    return limit(drift_deg, -kDriftLimit_deg, kDriftLimit_deg);
}

extern GaugeHeader header;
extern StaticImage262 face;
extern MovingImage262 units;
extern MovingImage262 tens;
extern MovingImage262 hundreds;
extern MovingImage262 thousands;
extern Needle262 needle;

constinit FailureRecord failures[] = {{kFailureKey, kFailureAction, 0}, kFailureEnd};
constinit CalibrationTable<5> drift_table = calibration(kCalibration);
constinit ChildList face_children = child(units.image.head);
constinit ChildList units_children = child(tens.image.head);
constinit ChildList tens_children = child(hundreds.image.head);
constinit ChildList hundreds_children = child(thousands.image.head);
constinit ChildList thousands_children = child(needle.head);
constinit ElementHead* root = &face.head;

constexpr Element262 background = {&header, failures, kBackgroundFlags};
constexpr Element262 element = {&header, failures, kElementFlags};

constexpr StripAxis drum(VariableCallback callback) { return {kDrumToken, callback, kDrumMin, kDrumMax}; }

// clang-format off
constinit StaticImage262 face      = static_image_262(kFace, {0, 0}, background, &face_children);
constinit MovingImage262 units     = moving_image_262(kDrumStrip, kUnitsDrum,     element, &units_children,
                                                      kFixedAxis, drum(units_drum));
constinit MovingImage262 tens      = moving_image_262(kDrumStrip, kTensDrum,      element, &tens_children,
                                                      kFixedAxis, drum(tens_drum));
constinit MovingImage262 hundreds  = moving_image_262(kDrumStrip, kHundredsDrum,  element, &hundreds_children,
                                                      kFixedAxis, drum(hundreds_drum));
constinit MovingImage262 thousands = moving_image_262(kDrumStrip, kThousandsDrum, element, &thousands_children,
                                                      kFixedAxis, drum(thousands_drum));
constinit Needle262      needle    = needle_262(kNeedle, kPivot, kNeedlePivot, element, nullptr, kHeadingToken,
                                                drift_angle, kNeedleTip, drift_table, kRotationLimit_deg);

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// Install binds the position before the tick counter; update refreshes the tick counter first.
constinit HostVariable* const bound_variables[] = {&LatitudeVar, &LongitudeVar, &TickVar, nullptr};
constinit HostVariable* const refreshed_variables[] = {&TickVar, &LatitudeVar, &LongitudeVar, nullptr};

constexpr Binding262 binding = {
    .header = &header,
    .root = &root,
    .mouse_areas = mouse_areas,
    .variables = bound_variables,
    .compute = estimator_step,
    .refresh_order = refreshed_variables,
};
constinit GaugeHeader header = header_262<binding>("Korvo Ground Speed and Drift Gauge", kFace.width_px);

} // namespace drift

GAUGE_LINKAGE(1) = {kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {&drift::header, nullptr}};
