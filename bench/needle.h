// How the bench turns a needle: calibration points seen from the pivot, interpolated and limited.
#pragma once
#include <cstdint>
#include <vector>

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
};

// The next displayed angle: the target, or a turn of at most limit_deg toward it (0: no limit).
double turn_toward(double current_deg, double target_deg, double limit_deg);

// The angle folded into (-180, 180].
double fold_deg(double angle_deg);

} // namespace bench
