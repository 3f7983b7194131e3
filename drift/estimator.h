// Ground speed and ground track estimated from successive aircraft positions, once per gauge update.
#pragma once
#include "framework/records.h"

namespace drift {

// The module-level host variables the estimator reads: position and the tick counter.
extern gauge::HostVariable LatitudeVar;
extern gauge::HostVariable LongitudeVar;
extern gauge::HostVariable TickVar;

// The estimator's results, kept between samples.
extern double GroundSpeed; // knots
extern double GroundTrack; // degrees clockwise from true north, 0 to 360

// One estimator step on the freshly refreshed variables: a sample when 3 ticks have passed.
void estimator_step();

} // namespace drift
