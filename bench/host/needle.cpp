// Needle angles from calibration tables.
#include "bench/host/needle.h"

#include <emmintrin.h>

#include <cstring>

namespace bench {

constexpr double kPi = 3.14159265358979323846;

NeedleScale::NeedleScale(double pivot_x_px, double pivot_y_px, const std::vector<CalibrationPoint>& points)
    : points_(points) {
    for (size_t i = 0; i < points_.size(); ++i) {
        const double seen_deg =
            std::atan2(points_[i].y_px - pivot_y_px, points_[i].x_px - pivot_x_px) * 180.0 / kPi;
        angles_deg_.push_back(i == 0 ? seen_deg : angles_deg_.back() + fold_deg(seen_deg - angles_deg_.back()));
    }
    ascending_ = points_.empty() || points_.back().value >= points_.front().value;
    // Along the scale's direction every comparison is a plain "less than".
    for (const CalibrationPoint& p : points_)
        along_.push_back(ascending_ ? p.value : -p.value);
    for (size_t i = 1; i < along_.size(); ++i)
        ordered_ = ordered_ && along_[i] >= along_[i - 1];
}

double NeedleScale::angle_deg(double value) const {
    if (points_.empty())
        return 0.0;
    const size_t last = points_.size() - 1;
    const double v = ascending_ ? value : -value;
    if (!(along_[0] < v))
        return angles_deg_[0];
    if (!(v < along_[last]))
        return angles_deg_[last];
    // The first segment whose far end lies beyond the value; in an ordered table that is the
    // one the value lies within, so the last one found is tried first.
    size_t i = segment_;
    const bool still =
        ordered_ && i < last && (i == 0 || !(v < along_[i])) && (i + 1 == last || v < along_[i + 1]);
    if (!still) {
        i = 0;
        while (i + 1 < last && !(v < along_[i + 1]))
            ++i;
        segment_ = i;
    }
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
    if (!scale_ || needle.x() != pivot_x_ || needle.y() != pivot_y_ || needle.table() != table_ ||
        needle.table_count() != count_)
        return false;
    // A point's position and value are its first 16 bytes: compared a point at a time, the
    // differences gathered and tested once, since on nearly every update there are none.
    const uint8_t* at = pointer_to<const uint8_t>(table_);
    __m128i differ = _mm_setzero_si128();
    for (const PointBytes& kept : points_) {
        differ = _mm_or_si128(differ,
                              _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept.bytes))));
        at += kCalibrationEntrySize;
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
}

const NeedleScale& KeptNeedleScale::of(const NeedleView& needle) {
    if (!built_from(needle)) {
        scale_ = needle_scale(needle);
        pivot_x_ = needle.x(), pivot_y_ = needle.y();
        table_ = needle.table();
        count_ = needle.table_count();
        points_.resize(count_);
        for (uint32_t i = 0; i < count_; ++i)
            std::memcpy(points_[i].bytes, pointer_to<const uint8_t>(table_ + i * kCalibrationEntrySize),
                        sizeof points_[i].bytes);
    }
    return *scale_;
}

} // namespace bench
