// Needle angles on a dial, worked out from a calibration table as the host turns the needle.
#pragma once
#include <span>
#include <vector>

#include "framework/gauge_data.h"

namespace art {

// Screen angle in degrees (y down, so positive is clockwise) of the line from one pixel to another.
double bearing_deg(gauge::PixelPoint from, gauge::PixelPoint to);

// The angle folded into (-180, 180].
double fold_deg(double angle_deg);

// A calibration table seen from the needle's pivot. Between the two entries that bracket a value
// the needle turns along the shorter arc; beyond the table it stays at the end entry. Angles are
// unwrapped along the table, so they grow or fall steadily from the first entry to the last and
// a scale arc between any two values can be drawn from the smaller angle clockwise to the larger.
class DialScale {
public:
    DialScale(gauge::PixelPoint pivot, std::span<const gauge::CalPoint> table);

    double angle_deg(double value) const;

private:
    std::vector<gauge::CalPoint> table_;
    std::vector<double> angles_deg_;
};

} // namespace art
