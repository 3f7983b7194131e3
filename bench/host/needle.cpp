// Needle angles from calibration tables.
#include "bench/host/needle.h"

#include <cstring>

namespace bench {

constexpr double kPi = 3.14159265358979323846;

NeedleScale::NeedleScale(double pivot_x_px, double pivot_y_px, const std::vector<CalibrationPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const double seen_deg =
            std::atan2(points[i].y_px - pivot_y_px, points[i].x_px - pivot_x_px) * 180.0 / kPi;
        angles_deg_.push_back(i == 0 ? seen_deg : angles_deg_.back() + fold_deg(seen_deg - angles_deg_.back()));
    }
    if (points.empty())
        return;
    empty_ = false;
    ascending_ = points.back().value >= points.front().value;
    // Along the scale's direction every comparison is a plain "less than".
    auto along = [&](size_t i) { return ascending_ ? points[i].value : -points[i].value; };
    const size_t last = points.size() - 1;
    first_along_ = along(0), last_along_ = along(last);
    first_deg_ = angles_deg_[0], last_deg_ = angles_deg_[last];
    for (size_t i = 1; i < points.size(); ++i)
        ordered_ = ordered_ && along(i) >= along(i - 1);
    for (size_t i = 0; i < last; ++i)
        segments_.push_back({i == 0 ? -INFINITY : along(i), i + 1 == last ? INFINITY : along(i + 1),
                             points[i].value, points[i + 1].value - points[i].value, angles_deg_[i],
                             angles_deg_[i + 1] - angles_deg_[i]});
    if (segments_.empty()) // a single point: every value lies at one of its ends
        segments_.push_back({-INFINITY, INFINITY, points[0].value, 0.0, angles_deg_[0], 0.0});
}

// The first segment whose far end lies beyond the value; in an ordered table that is the one the
// value lies within.
size_t NeedleScale::segment_of(double along) const {
    size_t i = 0;
    while (i + 1 < segments_.size() && !(along < segments_[i].to_along))
        ++i;
    return i;
}

NeedleScale needle_scale(const NeedleView& needle) {
    std::vector<CalibrationPoint> points;
    for (uint32_t i = 0; i < needle.table_count(); ++i)
        points.push_back({double(needle.table_x(i)), double(needle.table_y(i)), needle.table_value(i)});
    return NeedleScale(needle.x(), needle.y(), points);
}

void KeptNeedleScale::build(const NeedleView& needle) {
    scale_ = needle_scale(needle);
    pivot_x_ = needle.x(), pivot_y_ = needle.y();
    table_ = needle.table();
    count_ = needle.table_count();
    points_.resize(count_);
    for (uint32_t i = 0; i < count_; ++i)
        std::memcpy(points_[i].bytes, pointer_to<const uint8_t>(table_ + i * kCalibrationEntrySize),
                    sizeof points_[i].bytes);
}

} // namespace bench
