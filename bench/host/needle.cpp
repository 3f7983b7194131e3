// Needle angles from calibration tables.
#include "bench/host/needle.h"

#include <cmath>
#include <cstring>

namespace bench {

constexpr double kPi = 3.14159265358979323846;

double fold_deg(double angle_deg) {
    // Within a turn fmod gives the angle back as it is: it is only called beyond.
    double a = std::fabs(angle_deg) < 360.0 ? angle_deg : std::fmod(angle_deg, 360.0);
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
        angles_deg_.push_back(i == 0 ? seen_deg : angles_deg_.back() + fold_deg(seen_deg - angles_deg_.back()));
    }
    ascending_ = points_.empty() || points_.back().value >= points_.front().value;
}

double NeedleScale::angle_deg(double value) const {
    if (points_.empty())
        return 0.0;
    const size_t last = points_.size() - 1;
    auto before = [this](double a, double b) { return ascending_ ? a < b : a > b; };
    if (!before(points_[0].value, value))
        return angles_deg_[0];
    if (!before(value, points_[last].value))
        return angles_deg_[last];
    size_t i = 0;
    while (i + 1 < last && !before(value, points_[i + 1].value))
        ++i;
    const double span = points_[i + 1].value - points_[i].value;
    const double t = span == 0.0 ? 0.0 : (value - points_[i].value) / span;
    return angles_deg_[i] + t * (angles_deg_[i + 1] - angles_deg_[i]);
}

NeedleScale needle_scale(const NeedleView& needle) {
    std::vector<CalibrationPoint> points;
    for (uint32_t i = 0; i < needle.table_count(); ++i)
        points.push_back({double(needle.table_x(i)), double(needle.table_y(i)), needle.table_value(i)});
    return NeedleScale(needle.x(), needle.y(), points);
}

bool KeptNeedleScale::built_from(const NeedleView& needle) const {
    // The whole table at once, its host-managed bytes too: no module writes those, and one
    // comparison of the block costs less than one of each point.
    return scale_ && needle.x() == pivot_x_ && needle.y() == pivot_y_ && needle.table() == table_ &&
           needle.table_count() * kCalibrationEntrySize == table_bytes_.size() &&
           std::memcmp(pointer_to<const uint8_t>(table_), table_bytes_.data(), table_bytes_.size()) == 0;
}

const NeedleScale& KeptNeedleScale::of(const NeedleView& needle) {
    if (!built_from(needle)) {
        scale_ = needle_scale(needle);
        pivot_x_ = needle.x(), pivot_y_ = needle.y();
        table_ = needle.table();
        const uint8_t* table = pointer_to<const uint8_t>(table_);
        table_bytes_.assign(table, table + needle.table_count() * kCalibrationEntrySize);
    }
    return *scale_;
}

double turn_toward(double current_deg, double target_deg, double limit_deg) {
    const double delta = target_deg - current_deg;
    if (limit_deg <= 0.0 || std::fabs(delta) <= limit_deg)
        return target_deg;
    return current_deg + (delta > 0 ? limit_deg : -limit_deg);
}

} // namespace bench
