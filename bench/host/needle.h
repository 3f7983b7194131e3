// How the bench turns a needle: calibration points seen from the pivot, interpolated and limited.
#pragma once
#include <emmintrin.h>

#include <cmath>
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
    // Between two neighbouring points: the values along the table's direction at which the
    // segment starts and ends (open to the far side at the table's two ends), its first point's
    // value and angle, and the value and angle it spans.
    struct Segment {
        double from_along, to_along;
        double value, span;
        double angle_deg, turn_deg;
    };
    std::vector<double> angles_deg_;
    std::vector<Segment> segments_;
    double first_along_ = 0, last_along_ = 0; // the end points' values along the table
    double first_deg_ = 0, last_deg_ = 0;
    bool empty_ = true;
    bool ascending_ = true; // the values grow along the table
    bool ordered_ = true;   // and never turn back, so that a value's segment is its bracket
    // The segment the last value fell in: a needle's next value mostly falls in it again.
    mutable size_t segment_ = 0;

    size_t segment_of(double along) const;
};

inline double NeedleScale::angle_deg(double value) const {
    if (empty_)
        return 0.0;
    const double along = ascending_ ? value : -value;
    if (!(first_along_ < along))
        return first_deg_;
    if (!(along < last_along_))
        return last_deg_;
    const Segment* s = &segments_[segment_];
    if (!ordered_ || !(s->from_along <= along && along < s->to_along))
        s = &segments_[segment_ = segment_of(along)];
    const double t = s->span == 0.0 ? 0.0 : (value - s->value) / s->span;
    return s->angle_deg + t * s->turn_deg;
}

// The scale of a needle record: its pivot and calibration table as the host reads them now.
NeedleScale needle_scale(const NeedleView& needle);

// A needle's scale as the host keeps it from update to update: built at its first use, and again
// only when the record's pivot or calibration table (where it lies, its count, the bytes of its
// points' positions and values) differ from what it was built from. Looking it up allocates
// nothing.
class KeptNeedleScale {
public:
    const NeedleScale& of(const NeedleView& needle) {
        if (!built_from(needle))
            build(needle);
        return *scale_;
    }
    // The angle for a value by the scale as the record is now. Inline where the host's update
    // path, built for SSE2, calls it.
    [[gnu::target("sse2")]] double angle_deg(const NeedleView& needle, double value) {
        if (!built_from(needle))
            build(needle);
        return scale_->angle_deg(value);
    }

private:
    [[gnu::target("sse2")]] bool built_from(const NeedleView& needle) const;
    void build(const NeedleView& needle);

    std::optional<NeedleScale> scale_;
    int32_t pivot_x_ = 0, pivot_y_ = 0;
    Address table_ = 0;
    uint32_t count_ = 0;
    // Each point's position and value as they were: 16 bytes a point.
    struct PointBytes {
        uint8_t bytes[16];
    };
    std::vector<PointBytes> points_;
};

inline bool KeptNeedleScale::built_from(const NeedleView& needle) const {
    if (!scale_ || needle.x() != pivot_x_ || needle.y() != pivot_y_ || needle.table() != table_ ||
        needle.table_count() != count_)
        return false;
    // A point's position and value are its first 16 bytes: compared two points at a time, the
    // differences gathered and tested once, since on nearly every update there are none.
    const uint8_t* at = pointer_to<const uint8_t>(table_);
    const PointBytes* kept = points_.data();
    const PointBytes* const end = kept + points_.size();
#define BENCH_POINT_DIFFERS(point, was)                                                                      \
    _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(point)),                                  \
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>((was)->bytes)))
    __m128i differ = _mm_setzero_si128();
    for (; end - kept >= 2; kept += 2, at += 2 * kCalibrationEntrySize)
        differ =
            _mm_or_si128(differ, _mm_or_si128(BENCH_POINT_DIFFERS(at, kept),
                                              BENCH_POINT_DIFFERS(at + kCalibrationEntrySize, kept + 1)));
    if (kept != end)
        differ = _mm_or_si128(differ, BENCH_POINT_DIFFERS(at, kept));
#undef BENCH_POINT_DIFFERS
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
}

// The angle folded into (-180, 180].
inline double fold_deg(double angle_deg) {
    // Within a turn fmod gives the angle back as it is: it is only called beyond.
    double a = std::fabs(angle_deg) < 360.0 ? angle_deg : std::fmod(angle_deg, 360.0);
    if (a <= -180.0)
        a += 360.0;
    else if (a > 180.0)
        a -= 360.0;
    return a;
}

// The next displayed angle: the target, or a turn of at most limit_deg toward it (0: no limit).
inline double turn_toward(double current_deg, double target_deg, double limit_deg) {
    const double delta = target_deg - current_deg;
    if (limit_deg <= 0.0 || std::fabs(delta) <= limit_deg)
        return target_deg;
    return current_deg + (delta > 0 ? limit_deg : -limit_deg);
}

} // namespace bench
