// Needle angles from calibration tables.
#include "bench/needle.h"

#include <cmath>

namespace bench {

// Turns a calibration table into needle angles and limits how far a needle moves in one step. The
// NeedleScale constructor measures each point's screen angle from the pivot and unwraps it against
// the one before; angle_deg then interpolates linearly between the stored angles. points_ and
// angles_deg_ run in parallel, one angle to a point.
constexpr double kPi = 3.14159265358979323846;

double fold_deg(double angle_deg) {
    double a = std::fmod(angle_deg, 360.0);
    if (a <= -180.0)
        a += 360.0;
    else if (a > 180.0)
        a -= 360.0;
    return a;
}

NeedleScale::NeedleScale(double pivot_x_px, double pivot_y_px, const std::vector<CalibrationPoint>& points)
    : points_(points) {
    for (size_t i = 0; i < points_.size(); ++i) {
        const double seen_deg =
            std::atan2(points_[i].y_px - pivot_y_px, points_[i].x_px - pivot_x_px) * 180.0 / kPi;
        // With seen angles 170 and -170 the difference of -340 folds to 20, so 190 is stored and
        // the needle passes through 180 instead of sweeping back through 0.
        angles_deg_.push_back(i == 0 ? seen_deg : angles_deg_.back() + fold_deg(seen_deg - angles_deg_.back()));
    }
}

double NeedleScale::angle_deg(double value) const {
    if (points_.empty())
        return 0.0;
    const size_t last = points_.size() - 1;
    // The table may run up or down; the end points decide which, and before() compares
    // accordingly.
    const bool ascending = points_[last].value >= points_[0].value;
    auto before = [&](double a, double b) { return ascending ? a < b : a > b; };
    if (!before(points_[0].value, value))
        return angles_deg_[0];
    if (!before(value, points_[last].value))
        return angles_deg_[last];
    size_t i = 0;
    while (i + 1 < last && !before(value, points_[i + 1].value))
        ++i;
    // Two neighbouring points with the same value would divide by zero, so the first one's angle
    // is used.
    const double span = points_[i + 1].value - points_[i].value;
    const double t = span == 0.0 ? 0.0 : (value - points_[i].value) / span;
    return angles_deg_[i] + t * (angles_deg_[i + 1] - angles_deg_[i]);
}

double turn_toward(double current_deg, double target_deg, double limit_deg) {
    const double delta = target_deg - current_deg;
    if (limit_deg <= 0.0 || std::fabs(delta) <= limit_deg)
        return target_deg;
    return current_deg + (delta > 0 ? limit_deg : -limit_deg);
}

} // namespace bench
