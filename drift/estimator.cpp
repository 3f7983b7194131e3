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

double DistanceHistory[kDistanceSamples]; // radians of arc between successive samples, newest last
double TickHistory[kDistanceSamples];     // ticks between the same samples
double TrackHistory[kTrackSamples];       // radians, course of the samples that moved, newest last
double TrackEast[kTrackSamples];          // the sine and cosine of each course, worked out once
double TrackNorth[kTrackSamples];         // when it is entered
int32_t TrackFilled;                      // entries of TrackHistory entered since load, up to 18
double LastLatitude;                      // radians, at the last sample
double LastLongitude;                     // radians, westward positive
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

template <int N>
void push(double (&history)[N], double newest) {
    for (int i = 0; i < N - 1; ++i)
        history[i] = history[i + 1];
    history[N - 1] = newest;
}

template <int N>
double sum(const double (&history)[N]) {
    double total = 0;
    for (double entry : history)
        total += entry;
    return total;
}

double squared(double v) { return v * v; }

// Haversine arc from the last sample. For nearly opposite points rounding can lift the half
// chord just past 1, where the arc sine is not a number; the arc is then half a circle.
double arc_from_last_rad(double lat_rad, double lon_rad) {
    const double a =
        squared(sin((LastLatitude - lat_rad) * kHaversineHalf)) +
        cos(lat_rad) * cos(LastLatitude) * squared(sin((LastLongitude - lon_rad) * kHaversineHalf));
    const double half_chord = sqrt(a);
    return 2 * asin(half_chord > 1 ? 1 : half_chord);
}

// Direction of the sum of the filled entries as unit vectors, so that courses either side of
// north average to north; 0 to 360 degrees.
double circular_mean_deg() {
    double east = 0;
    double north = 0;
    for (int i = kTrackSamples - TrackFilled; i < kTrackSamples; ++i) {
        east += TrackEast[i];
        north += TrackNorth[i];
    }
    const double mean_deg = atan2(east, north) / kRadiansPerDegree;
    return mean_deg < 0 ? mean_deg + kFullCircle_deg : mean_deg;
}

// Initial great-circle course from the last sample into the track window. Rounding can put the
// arc cosine's argument just outside -1 to 1 along a meridian; a course that is no number at
// all (leaving a pole) is left out.
void enter_course(double lat_rad, double lon_rad, double arc_rad) {
    const double c = (sin(lat_rad) - sin(LastLatitude) * cos(arc_rad)) / (sin(arc_rad) * cos(LastLatitude));
    if (!__builtin_isfinite(c))
        return;
    const double t_rad = acos(gauge::limit(c, -1, 1));
    // Longitude grows westward: a negative sine of its change is a move to the east.
    const double course_rad = sin(lon_rad - LastLongitude) < 0 ? t_rad : kFullCircle_rad - t_rad;
    push(TrackHistory, course_rad);
    push(TrackEast, sin(course_rad));
    push(TrackNorth, cos(course_rad));
    if (TrackFilled < kTrackSamples)
        ++TrackFilled;
    GroundTrack = circular_mean_deg();
}

} // namespace

void estimator_step() {
    const double lat_rad = latitude_rad(LatitudeVar.value);
    const double lon_rad = longitude_rad(LongitudeVar.value);
    const double tick = TickVar.value;
    if (!PositionPrimed) {
        LastLatitude = lat_rad;
        LastLongitude = lon_rad;
        LastTick = tick;
        PositionPrimed = 1;
    }
    if (tick < LastTick)
        LastTick = tick;
    const double elapsed_ticks = tick - LastTick;
    if (elapsed_ticks < kSampleTicks)
        return;

    const double arc_rad = arc_from_last_rad(lat_rad, lon_rad);
    push(DistanceHistory, arc_rad);
    push(TickHistory, elapsed_ticks);
    // Unfilled entries are 0 in both sums, so the first samples already give a true average.
    GroundSpeed = sum(DistanceHistory) * kNauticalMilesPerRadian / (sum(TickHistory) * kHoursPerTick);
    if (arc_rad > 0)
        enter_course(lat_rad, lon_rad, arc_rad);

    LastTick = tick;
    LastLatitude = lat_rad;
    LastLongitude = lon_rad;
}

} // namespace drift
