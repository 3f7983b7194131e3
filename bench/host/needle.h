// How the bench turns a needle: calibration points seen from the pivot, interpolated and limited.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "bench/host/views.h"

namespace bench {

struct CalibrationPoint {
    double x_px;
    double y_px;
    double value;
};

// Angles are screen angles in degrees, y down: 0 points right, 90 straight down.
class NeedleScale {
public:
    NeedleScale(double pivot_x_px, double pivot_y_px, const std::vector<CalibrationPoint>& points);

    // The needle's angle for a value, unwrapped along the scale: between two bracketing points
    // it turns along the shorter arc; beyond the table it stays at the end point.
    double angle_deg(double value) const;

    const std::vector<double>& point_angles_deg() const { return angles_deg_; }

private:
    std::vector<CalibrationPoint> points_;
    std::vector<double> angles_deg_;
    bool ascending_ = true; // the values grow along the table
};

// The scale of a needle record: its pivot and calibration table as the host reads them now.
NeedleScale needle_scale(const NeedleView& needle);

// A needle's scale as the host keeps it from update to update: built at its first use, and again
// only when the record's pivot or calibration table (where it lies, its count, its bytes) differ
// from what it was built from. Looking it up allocates nothing.
class KeptNeedleScale {
public:
    const NeedleScale& of(const NeedleView& needle);

private:
    bool built_from(const NeedleView& needle) const;

    std::optional<NeedleScale> scale_;
    int32_t pivot_x_ = 0, pivot_y_ = 0;
    Address table_ = 0;
    std::vector<uint8_t> table_bytes_; // the table as it was
};

// The next displayed angle: the target, or a turn of at most limit_deg toward it (0: no limit).
double turn_toward(double current_deg, double target_deg, double limit_deg);

// The angle folded into (-180, 180].
double fold_deg(double angle_deg);

} // namespace bench
