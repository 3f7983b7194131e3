// Calibration-table angles, interpolated along the shorter arc between bracketing entries.
#include "art/dial.h"

#include <cmath>
#include <numbers>

namespace art {

// Turns a calibration table into needle angles. The DialScale constructor takes each entry's
// bearing from the pivot once and stores it beside the entry, at the same index; lookups then
// interpolate between the two stored angles around a value. Bearings jump by a whole turn at 180
// degrees, so each step between entries is folded to the shorter way round before it is added to
// the previous angle.
double bearing_deg(gauge::PixelPoint from, gauge::PixelPoint to) {
    return std::atan2(to.y_px - from.y_px, to.x_px - from.x_px) * 180.0 / std::numbers::pi;
}

// fmod keeps the sign and stays within one turn, so a single correction is enough: 350 becomes
// -10, and -180 becomes 180.
double fold_deg(double angle_deg) {
    double folded_deg = std::fmod(angle_deg, 360.0);
    if (folded_deg <= -180.0)
        folded_deg += 360.0;
    else if (folded_deg > 180.0)
        folded_deg -= 360.0;
    return folded_deg;
}

DialScale::DialScale(gauge::PixelPoint pivot, std::span<const gauge::CalPoint> table)
    : table_(table.begin(), table.end()) {
    for (const gauge::CalPoint& entry : table_) {
        const double seen_deg = bearing_deg(pivot, {entry.x_px, entry.y_px});
        // A bearing of -170 after 170 differs by -340, which folds to 20, so 190 is stored. Angles
        // may thus pass 180.
        angles_deg_.push_back(
            angles_deg_.empty() ? seen_deg : angles_deg_.back() + fold_deg(seen_deg - angles_deg_.back()));
    }
}

double DialScale::angle_deg(double value) const {
    if (table_.empty())
        return 0.0;
    const size_t last = table_.size() - 1;
    const double direction = table_[last].value >= table_[0].value ? 1.0 : -1.0;
    // Positions along the table's own order, so one search serves rising and falling tables.
    auto along = [direction](double v) { return v * direction; };
    if (along(value) <= along(table_[0].value))
        return angles_deg_[0];
    if (along(value) >= along(table_[last].value))
        return angles_deg_[last];
    size_t i = 0;
    // Stops at the last pair at the latest, so i + 1 stays a valid index.
    while (i + 1 < last && along(value) >= along(table_[i + 1].value))
        ++i;
    const double span = table_[i + 1].value - table_[i].value;
    // Two entries with the same value would otherwise divide by zero.
    const double t = span == 0.0 ? 0.0 : (value - table_[i].value) / span;
    return angles_deg_[i] + t * (angles_deg_[i + 1] - angles_deg_[i]);
}

} // namespace art
