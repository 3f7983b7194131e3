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

// Each drum worked out from the ground speed as it stands when the host asks for it.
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

constinit FailureRecord failures[] = {{kFailureKey, kFailureAction, 0}, kFailureEnd};
constinit CalibrationTable<5> drift_table = calibration(kCalibration);

constexpr ElementCommon background = {&header, failures, kBackgroundFlags};
constexpr ElementCommon element = {&header, failures, kElementFlags};

constexpr StripAxis drum(VariableCallback callback) { return {kDrumToken, callback, kDrumMin, kDrumMax}; }
constexpr NeedleDrive262 kDriftDrive =
    needle_drive(kHeadingToken, drift_angle, drift_table, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_262(kFace, {0, 0},                  background),
    moving_image_262(kDrumStrip, kUnitsDrum,         element, kFixedAxis, drum(units_drum)),
    moving_image_262(kDrumStrip, kTensDrum,          element, kFixedAxis, drum(tens_drum)),
    moving_image_262(kDrumStrip, kHundredsDrum,      element, kFixedAxis, drum(hundreds_drum)),
    moving_image_262(kDrumStrip, kThousandsDrum,     element, kFixedAxis, drum(thousands_drum)),
    needle_262(kNeedle, kPivot, kNeedlePivot,        element, kDriftDrive, kNeedleTip),
};
constinit ElementHead* root = chain.root();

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
