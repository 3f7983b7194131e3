// Pictures of the Zarek AOA gauge: the dial face with its scale, and the needle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "aoa/aoa_table.h"
#include "art/canvas.h"
#include "art/dial.h"
#include "art/recipe.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;

constexpr const char* kModule = "Zarek_AOA";

constexpr Colour kPanel = Colour::rgb(0x26282a);
constexpr Colour kScrewLight = Colour::rgb(0x9a9ca0);
constexpr Colour kScrewDark = Colour::rgb(0x3a3c40);
constexpr Colour kScrewSlot = Colour::rgb(0x121314);
constexpr Colour kBezelLight = Colour::rgb(0x8c8f94);
constexpr Colour kBezelDark = Colour::rgb(0x151618);
constexpr Colour kBezelEdge = Colour::rgb(0x0c0c0d);
constexpr Colour kDialCentre = Colour::rgb(0x2a2b2e);
constexpr Colour kDialRim = Colour::rgb(0x161719);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);
constexpr Colour kLegendSmall = Colour::rgb(0xb4b3ab);
constexpr Colour kRedBand = Colour::rgb(0xd2322b);
constexpr Colour kPointer = Colour::rgb(0xf4f2ea);
constexpr Colour kCounterweight = Colour::rgb(0x46484c);
constexpr Colour kHub = Colour::rgb(0x3a3c40);
constexpr Colour kHubCap = Colour::rgb(0x101112);

constexpr double kBezelOuter_px = 137.0;
constexpr double kBezelInner_px = 127.0;
constexpr double kBezelEdgeLine_px = 1.5;
constexpr double kDial_px = 126.0;
constexpr double kScaleArc_px = 121.0;
constexpr double kScaleArcLine_px = 1.6;
constexpr double kMajorInner_px = 101.0;
constexpr double kMajorLine_px = 3.2;
constexpr double kMinorInner_px = 109.0;
constexpr double kMinorLine_px = 2.2;
constexpr double kUnitInner_px = 115.0;
constexpr double kUnitLine_px = 1.1;
constexpr double kBandInner_px = 112.0;
constexpr double kLabelRadius_px = 86.0;
constexpr int kMinorStep_units = 5;

constexpr double kScrewInset_px = 15.0;
constexpr double kScrewRadius_px = 7.5;
constexpr double kScrewRim_px = 1.0;
constexpr double kScrewSlotLine_px = 1.8;
constexpr double kScrewSlotAngle_deg = -35.0;

constexpr art::Font kLabelFont = {19.0, true, true};
constexpr art::Font kLegendFont = {19.0, true, false};
constexpr art::Font kLegendSmallFont = {10.5, true, false};
constexpr Point kLegendOffset_px = {50.0, 44.0}; // from the pivot into the unused lower right
constexpr double kLegendLineGap_px = 19.0;

Point to_point(gauge::PixelPoint p) { return {double(p.x_px), double(p.y_px)}; }

double raw_for(double units) { return aoa::kMarkZeroRaw - units * aoa::kRawPerUnit; }
double units_for(double raw) { return (aoa::kMarkZeroRaw - raw) / aoa::kRawPerUnit; }

const art::DialScale& scale() {
    static const art::DialScale dial(aoa::kPivot, aoa::kCalibration);
    return dial;
}

double angle_for_units(double units) { return scale().angle_deg(raw_for(units)); }

struct Sweep {
    double start_deg;
    double end_deg;
};

// The part of the scale between two readings, clockwise: angles are unwrapped along the table,
// so the smaller one starts it whichever way the raw values run.
Sweep sweep_between(double from_units, double to_units) {
    const double a_deg = angle_for_units(from_units);
    const double b_deg = angle_for_units(to_units);
    return {std::min(a_deg, b_deg), std::max(a_deg, b_deg)};
}

std::string label_for(int units) {
    return units < 0 ? "\u2212" + std::to_string(-units) : std::to_string(units);
}

void draw_screw(Canvas& canvas, Point centre) {
    canvas.fill_circle(centre, kScrewRadius_px + kScrewRim_px, kBezelEdge);
    canvas.fill_ring_lit(centre, 0.0, kScrewRadius_px, kScrewLight, kScrewDark);
    const double slot_px = kScrewRadius_px - kScrewRim_px;
    canvas.line(art::point_at(centre, -slot_px, kScrewSlotAngle_deg),
                art::point_at(centre, slot_px, kScrewSlotAngle_deg), kScrewSlotLine_px, kScrewSlot);
}

void draw_case(Canvas& canvas, Point pivot) {
    canvas.fill(kPanel);
    const double far_px = canvas.width_px() - 1 - kScrewInset_px;
    for (Point corner : {Point{kScrewInset_px, kScrewInset_px}, Point{far_px, kScrewInset_px},
                         Point{kScrewInset_px, far_px}, Point{far_px, far_px}})
        draw_screw(canvas, corner);
    canvas.fill_circle(pivot, kBezelOuter_px + kBezelEdgeLine_px, kBezelEdge);
    canvas.fill_ring_lit(pivot, kBezelInner_px, kBezelOuter_px, kBezelLight, kBezelDark);
    canvas.fill_ring_lit(pivot, kDial_px, kBezelInner_px, kBezelDark, kBezelLight);
    canvas.fill_circle_radial(pivot, kDial_px, kDialCentre, kDialRim);
}

void draw_scale(Canvas& canvas, Point pivot) {
    const double low_units = std::ceil(units_for(aoa::kRawMax));
    const double high_units = std::floor(units_for(aoa::kRawMin));

    const Sweep band = sweep_between(aoa::kRedBandFrom_units, high_units);
    canvas.fill_band(pivot, kBandInner_px, kScaleArc_px, band.start_deg, band.end_deg, kRedBand);

    const Sweep arc = sweep_between(units_for(aoa::kRawMax), units_for(aoa::kRawMin));
    canvas.stroke_arc(pivot, kScaleArc_px, arc.start_deg, arc.end_deg, kScaleArcLine_px, kMarking);

    std::vector<double> unit_ticks_deg;
    // The scale's lower end, just beyond its first mark, carries a stop as long as a minor tick.
    std::vector<double> minor_ticks_deg = {scale().angle_deg(aoa::kRawMax)};
    for (int units = int(low_units); units <= int(high_units); ++units) {
        const bool marked = std::find(std::begin(aoa::kMarks_units), std::end(aoa::kMarks_units), units) !=
                            std::end(aoa::kMarks_units);
        if (marked || raw_for(units) == aoa::kRawMax)
            continue;
        (units % kMinorStep_units == 0 ? minor_ticks_deg : unit_ticks_deg).push_back(angle_for_units(units));
    }
    canvas.ticks(pivot, unit_ticks_deg, kUnitInner_px, kScaleArc_px, kUnitLine_px, kMarking);
    canvas.ticks(pivot, minor_ticks_deg, kMinorInner_px, kScaleArc_px, kMinorLine_px, kMarking);

    for (int units : aoa::kMarks_units) {
        const double angle_deg = angle_for_units(units);
        canvas.tick(pivot, angle_deg, kMajorInner_px, kScaleArc_px, kMajorLine_px, kMarking);
        canvas.text(art::point_at(pivot, kLabelRadius_px, angle_deg), label_for(units), kLabelFont, kMarking);
    }
}

void draw_legend(Canvas& canvas, Point pivot) {
    const Point at = {pivot.x + kLegendOffset_px.x, pivot.y + kLegendOffset_px.y};
    canvas.text(at, "AOA", kLegendFont, kMarking);
    canvas.text({at.x, at.y + kLegendLineGap_px}, "UNITS", kLegendSmallFont, kLegendSmall);
}

void draw_face(Canvas& canvas) {
    const Point pivot = to_point(aoa::kPivot);
    draw_case(canvas, pivot);
    draw_scale(canvas, pivot);
    draw_legend(canvas, pivot);
}

constexpr double kPointerRootHalf_px = 3.0;
constexpr double kPointerShoulderHalf_px = 2.0;
constexpr double kPointerShoulderBack_px = 34.0; // taper length before the tip
constexpr double kPointerTipHalf_px = 0.6;
constexpr double kCounterweight_px = 27.0;
constexpr double kCounterweightHalf_px = 4.0;
constexpr double kHubRadius_px = 8.5;
constexpr double kHalfPixel_px = 0.5;

void draw_needle(Canvas& canvas) {
    const Point pivot = to_point(aoa::kNeedlePivot);
    // The second reference point lies just past the picture's last column: the tip ends flush
    // with the picture's right edge, half a pixel before it.
    const double tip_x_px = aoa::kNeedleTip.x_px - kHalfPixel_px;
    canvas.needle({
        .pivot = pivot,
        .tip_x_px = tip_x_px,
        .tip_half_width_px = kPointerTipHalf_px,
        .root_half_width_px = kPointerRootHalf_px,
        .shoulder_x_px = tip_x_px - kPointerShoulderBack_px,
        .shoulder_half_width_px = kPointerShoulderHalf_px,
        .tail_length_px = kCounterweight_px,
        .tail_half_width_px = kCounterweightHalf_px,
        .hub_radius_px = kHubRadius_px,
        .pointer = kPointer,
        .tail = kCounterweight,
        .hub = kHub,
        .hub_cap = kHubCap,
    });
}

const art::Registration kRegistered{
    {kModule, aoa::kFace, {.background = true, .ground = kPanel}, draw_face},
    {kModule, aoa::kNeedle, {.background = false, .ground = kDialCentre}, draw_needle},
};

} // namespace
