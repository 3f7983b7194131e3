// The ground-track and ground-speed estimator: great-circle arcs between samples, over moving windows.
#include "drift/estimator.h"

#include <math.h>

#include "drift/drift_table.h"
#include "framework/elements.h"
#include "framework/values.h"

namespace drift {

inline constexpr uint32_t kLatitudeToken = 0x47;
inline constexpr uint32_t kLongitudeToken = 0x48;
inline constexpr uint32_t kTickToken = 0x01;

constinit gauge::HostVariable LatitudeVar = gauge::variable(kLatitudeToken);
constinit gauge::HostVariable LongitudeVar = gauge::variable(kLongitudeToken);
constinit gauge::HostVariable TickVar = gauge::variable(kTickToken);

double GroundSpeed;
double GroundTrack;

namespace {

// A moving window of the latest N entries, kept where they were entered: the oldest is
// overwritten, nothing moves. Entries not yet entered are 0.
template <int N> struct Window {
    double entries[N];
    int32_t oldest; // the slot the next entry takes

    void enter(double newest) {
        entries[oldest] = newest;
        oldest = oldest + 1 == N ? 0 : oldest + 1;
    }

    // The sum of the latest `count` entries, oldest first, as a list kept in order would sum them.
    double sum(int32_t count = N) const {
        double total = 0;
        int32_t first = oldest - count;
        if (first < 0) {
            for (int32_t i = first + N; i < N; ++i)
                total += entries[i];
            first = 0;
        }
        for (int32_t i = first; i < oldest; ++i)
            total += entries[i];
        return total;
    }
};

Window<kDistanceSamples> DistanceHistory; // radians of arc between successive samples
Window<kDistanceSamples> TickHistory;     // ticks between the same samples
Window<kTrackSamples> TrackEast;          // the sine and cosine of the course of each sample that
Window<kTrackSamples> TrackNorth;         // moved, worked out once when it is entered
int32_t TrackFilled;                      // courses entered since load, up to 18
double LastLatitude;                      // radians, at the last sample
double LastLatitudeSin;                   // and its sine and cosine, worked out at that sample
double LastLatitudeCos;
double LastLongitude; // radians, westward positive
double LastTick;
int32_t PositionPrimed;

double latitude_rad(double units) { return units * kLatitudeDegreesPerUnit * kRadiansPerDegree; }

// The host's longitude grows eastward; the estimator's grows westward, in -180 to 180 degrees.
double longitude_rad(double units) {
    double west_deg = units * kLongitudeScale * kLongitudeTurnsPerScaled * kLongitudeWestwardDegreesPerTurn;
    if (west_deg < kLongitudeWrapBelow_deg)
        west_deg += kFullCircle_deg;
    return west_deg * kRadiansPerDegree;
}

double squared(double v) { return v * v; }

// A sample's latitude with its sine and cosine.
struct Latitude {
    double rad, sin, cos;
};

Latitude latitude_of(double units) {
    Latitude lat{latitude_rad(units), 0, 0};
    lat.sin = sin(lat.rad);
    lat.cos = cos(lat.rad);
    return lat;
}

// Haversine arc from the last sample. For nearly opposite points rounding can lift the half
// chord just past 1, where the arc sine is not a number; the arc is then half a circle.
double arc_from_last_rad(const Latitude& lat, double lon_rad) {
    const double a = squared(sin((LastLatitude - lat.rad) * kHaversineHalf)) +
                     lat.cos * LastLatitudeCos * squared(sin((LastLongitude - lon_rad) * kHaversineHalf));
    const double half_chord = sqrt(a);
    return 2 * asin(half_chord > 1 ? 1 : half_chord);
}

// Direction of the sum of the filled entries as unit vectors, so that courses either side of
// north average to north; 0 to 360 degrees.
double circular_mean_deg() {
    const double mean_deg =
        atan2(TrackEast.sum(TrackFilled), TrackNorth.sum(TrackFilled)) / kRadiansPerDegree;
    return mean_deg < 0 ? mean_deg + kFullCircle_deg : mean_deg;
}

// Initial great-circle course from the last sample into the track window. Rounding can put the
// arc cosine's argument just outside -1 to 1 along a meridian; a course that is no number at
// all (leaving a pole) is left out.
void enter_course(const Latitude& lat, double lon_rad, double arc_rad) {
    const double c = (lat.sin - LastLatitudeSin * cos(arc_rad)) / (sin(arc_rad) * LastLatitudeCos);
    if (!__builtin_isfinite(c))
        return;
    const double t_rad = acos(gauge::limit(c, -1, 1));
    // Longitude grows westward: a negative sine of its change is a move to the east.
    const double course_rad = sin(lon_rad - LastLongitude) < 0 ? t_rad : kFullCircle_rad - t_rad;
    TrackEast.enter(sin(course_rad));
    TrackNorth.enter(cos(course_rad));
    if (TrackFilled < kTrackSamples)
        ++TrackFilled;
    GroundTrack = circular_mean_deg();
}

void keep_position(const Latitude& lat, double lon_rad) {
    LastLatitude = lat.rad;
    LastLatitudeSin = lat.sin;
    LastLatitudeCos = lat.cos;
    LastLongitude = lon_rad;
}

} // namespace

void estimator_step() {
    const double lon_rad = longitude_rad(LongitudeVar.value);
    const double tick = TickVar.value;
    if (!PositionPrimed) {
        keep_position(latitude_of(LatitudeVar.value), lon_rad);
        LastTick = tick;
        PositionPrimed = 1;
    }
    if (tick < LastTick)
        LastTick = tick;
    const double elapsed_ticks = tick - LastTick;
    if (elapsed_ticks < kSampleTicks)
        return;

    const Latitude lat = latitude_of(LatitudeVar.value);
    const double arc_rad = arc_from_last_rad(lat, lon_rad);
    DistanceHistory.enter(arc_rad);
    TickHistory.enter(elapsed_ticks);
    // Unfilled entries are 0 in both sums, so the first samples already give a true average.
    GroundSpeed = DistanceHistory.sum() * kNauticalMilesPerRadian / (TickHistory.sum() * kHoursPerTick);
    if (arc_rad > 0)
        enter_course(lat, lon_rad, arc_rad);

    LastTick = tick;
    keep_position(lat, lon_rad);
}

} // namespace drift
