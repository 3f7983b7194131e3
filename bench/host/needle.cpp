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
    for (size_t i = 1; i < points_.size(); ++i)
        ordered_ = ordered_ && (ascending_ ? points_[i].value >= points_[i - 1].value
                                           : points_[i].value <= points_[i - 1].value);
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
    // The first segment whose far end lies beyond the value; in an ordered table that is the
    // one the value lies within, so the last one found is tried first.
    size_t i = segment_;
    const bool still = ordered_ && i < last && (i == 0 || !before(value, points_[i].value)) &&
                       (i + 1 == last || before(value, points_[i + 1].value));
    if (!still) {
        i = 0;
        while (i + 1 < last && !before(value, points_[i + 1].value))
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

namespace {

// Whether `size` bytes at a and b are the same: sixteen at a time, then eight, the differences
// gathered and tested once, since on nearly every update there are none. Tables are whole
// points of 24 bytes, so nothing shorter is left over.
bool same_bytes(const uint8_t* a, const uint8_t* b, size_t size) {
    __m128i differ = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= size; i += 16)
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    if (i + 8 <= size) {
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)),
                                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i))));
        i += 8;
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff &&
           (i == size || std::memcmp(a + i, b + i, size - i) == 0);
}

} // namespace

bool KeptNeedleScale::built_from(const NeedleView& needle) const {
    // The whole table at once, its host-managed bytes too: no module writes those, and one
    // comparison of the block costs less than one of each point.
    return scale_ && needle.x() == pivot_x_ && needle.y() == pivot_y_ && needle.table() == table_ &&
           needle.table_count() == count_ &&
           same_bytes(pointer_to<const uint8_t>(table_), table_bytes_.data(), table_bytes_.size());
}

const NeedleScale& KeptNeedleScale::of(const NeedleView& needle) {
    if (!built_from(needle)) {
        scale_ = needle_scale(needle);
        pivot_x_ = needle.x(), pivot_y_ = needle.y();
        table_ = needle.table();
        count_ = needle.table_count();
        const uint8_t* table = pointer_to<const uint8_t>(table_);
        table_bytes_.assign(table, table + size_t{count_} * kCalibrationEntrySize);
    }
    return *scale_;
}

} // namespace bench
