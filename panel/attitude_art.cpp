// Pictures of the HxVarn attitude group: the attitude indicator's and the roll and dive indicator's.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "art/canvas.h"
#include "art/dial.h"
#include "art/recipe.h"
#include "panel/attitude_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;

constexpr const char* kModule = "HxVarn";

constexpr Colour kPanel = Colour::rgb(0x2b2d30);
constexpr Colour kBezelLight = Colour::rgb(0x7d8086);
constexpr Colour kBezelDark = Colour::rgb(0x121315);
constexpr Colour kBezelEdge = Colour::rgb(0x0b0b0c);
constexpr Colour kDialCentre = Colour::rgb(0x25272a);
constexpr Colour kDialRim = Colour::rgb(0x141517);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);
constexpr Colour kLuminous = Colour::rgb(0xb8f5a0);
constexpr Colour kScrewLight = Colour::rgb(0x9a9ca0);
constexpr Colour kScrewDark = Colour::rgb(0x3a3c40);
constexpr Colour kScrewSlot = Colour::rgb(0x121314);
constexpr Colour kSkyHigh = Colour::rgb(0x1f5f9e);
constexpr Colour kSkyLow = Colour::rgb(0x5d9fd8);
constexpr Colour kGroundHigh = Colour::rgb(0x8a5a2b);
constexpr Colour kGroundLow = Colour::rgb(0x4a2e14);
constexpr Colour kHorizonLine = Colour::rgb(0xf6f4ee);
constexpr Colour kBankIndex = Colour::rgb(0xf49a24);
constexpr Colour kBar = Colour::rgb(0xf5a623);
constexpr Colour kBarEdge = Colour::rgb(0x3a2408);
constexpr Colour kKnobLight = Colour::rgb(0x5c5f64);
constexpr Colour kKnobDark = Colour::rgb(0x1a1b1d);
constexpr Colour kKnobRidge = Colour::rgb(0x0e0f10);
constexpr Colour kHub = Colour::rgb(0x3a3c40);
constexpr Colour kHubCap = Colour::rgb(0x101112);

constexpr double kScrewRadius_px = 6.0;
constexpr double kScrewSlotLine_px = 1.6;
constexpr double kScrewSlotAngle_deg = -35.0;
constexpr double kScrewInset_px = 11.0;

constexpr double kHalfPixel_px = 0.5;

Point to_point(gauge::PixelPoint p) { return {double(p.x_px), double(p.y_px)}; }
Point minus(Point p, gauge::PixelPoint origin) { return {p.x - origin.x_px, p.y - origin.y_px}; }

void draw_screw(Canvas& canvas, Point centre) {
    canvas.fill_circle(centre, kScrewRadius_px + 1.0, kBezelEdge);
    canvas.fill_ring_lit(centre, 0.0, kScrewRadius_px, kScrewLight, kScrewDark);
    const double slot_px = kScrewRadius_px - 1.0;
    canvas.line(art::point_at(centre, -slot_px, kScrewSlotAngle_deg),
                art::point_at(centre, slot_px, kScrewSlotAngle_deg), kScrewSlotLine_px, kScrewSlot);
}

void draw_bezel(Canvas& canvas, Point centre, double inner_px, double outer_px) {
    canvas.fill_circle(centre, outer_px + 1.5, kBezelEdge);
    canvas.fill_ring_lit(centre, inner_px, outer_px, kBezelLight, kBezelDark);
    canvas.fill_circle_radial(centre, inner_px, kDialCentre, kDialRim);
}

// The card shows through a disc of the window that leaves the bank scale around it visible.
constexpr double kWindowRadius_px = 63.0;
constexpr double kWindowRim_px = 2.0;
constexpr double kBezelInner_px = 84.0;
constexpr double kBezelOuter_px = 93.0;
constexpr double kBankTickInner_px = 69.0;
constexpr double kBankMajorOuter_px = 79.0;
constexpr double kBankMinorOuter_px = 75.0;
constexpr double kBankMajorLine_px = 2.4;
constexpr double kBankMinorLine_px = 1.6;
constexpr double kBankZeroHalf_px = 4.5;
constexpr double kBankZeroHeight_px = 8.0;
constexpr int kBankMarkStep_deg = 10;
constexpr int kBankMajorStep_deg = 20;

const art::DialScale& bank_scale() {
    static const art::DialScale scale(panel::kBankPivot, panel::kBankTable);
    return scale;
}

// Sky over ground across the whole canvas (or its clip), split at a row.
void draw_sky_and_ground(Canvas& canvas, double horizon_y_px) {
    cairo_t* cr = canvas.cairo();
    const double w = canvas.width_px(), h = canvas.height_px();
    auto shade = [&](double from_y, double to_y, Colour top, Colour bottom) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(0, from_y, 0, to_y);
        cairo_pattern_add_color_stop_rgb(pattern, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
        cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
        cairo_rectangle(cr, -kHalfPixel_px, from_y, w, to_y - from_y);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    };
    shade(-kHalfPixel_px, horizon_y_px, kSkyHigh, kSkyLow);
    shade(horizon_y_px, h - kHalfPixel_px, kGroundHigh, kGroundLow);
}

void draw_bank_scale(Canvas& canvas, Point pivot) {
    const double limit_deg = panel::kBankLimit_deg;
    for (int bank = -int(limit_deg); bank <= int(limit_deg); bank += kBankMarkStep_deg) {
        const double angle_deg = bank_scale().angle_deg(bank);
        if (bank == 0) {
            const Point tip = art::point_at(pivot, kBankTickInner_px, angle_deg);
            const Point base = art::point_at(pivot, kBankTickInner_px + kBankZeroHeight_px, angle_deg);
            const Point side = art::point_at({0, 0}, kBankZeroHalf_px, angle_deg + 90);
            const Point triangle[] = {
                tip, {base.x + side.x, base.y + side.y}, {base.x - side.x, base.y - side.y}};
            canvas.fill_polygon(triangle, kMarking);
            continue;
        }
        const bool major = bank % kBankMajorStep_deg == 0;
        canvas.tick(pivot, angle_deg, kBankTickInner_px, major ? kBankMajorOuter_px : kBankMinorOuter_px,
                    major ? kBankMajorLine_px : kBankMinorLine_px, kMarking);
    }
}

void draw_attitude_face(Canvas& canvas) {
    canvas.fill(kPanel);
    const Point pivot = to_point(panel::kBankPivot);
    const Point window = to_point(panel::kCardCentre);
    const double far_x = canvas.width_px() - 1 - kScrewInset_px;
    const double far_y = canvas.height_px() - 1 - kScrewInset_px;
    for (Point at :
         {Point{kScrewInset_px, kScrewInset_px}, Point{far_x, kScrewInset_px}, Point{kScrewInset_px, far_y}})
        draw_screw(canvas, at);
    draw_bezel(canvas, window, kBezelInner_px, kBezelOuter_px);
    // Beneath the card: sky and ground again, so a card moved far shows the same world behind it.
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, window.x, window.y, kWindowRadius_px + kWindowRim_px, 0, 2 * std::numbers::pi);
    cairo_clip(cr);
    draw_sky_and_ground(canvas, window.y);
    cairo_restore(cr);
    canvas.stroke_circle(window, kWindowRadius_px + kWindowRim_px / 2, kWindowRim_px, kBezelEdge);
    draw_bank_scale(canvas, pivot);
    // The knob's recess in the lower right corner.
    canvas.fill_circle_radial(to_point(panel::kKnobCentre), panel::kKnob.height_px / 2.0 + 1.5, kBezelEdge,
                              kPanel);
}

constexpr double kCardHorizonLine_px = 2.0;

void draw_horizon_card(Canvas& canvas) {
    const Point centre = canvas.centre();
    draw_sky_and_ground(canvas, centre.y);
    canvas.line({-kHalfPixel_px, centre.y}, {canvas.width_px() - kHalfPixel_px, centre.y},
                kCardHorizonLine_px, kHorizonLine);
}

// Near-black shows the card, pure black (left transparent) shows the face around the disc.
void draw_horizon_mask(Canvas& canvas) {
    canvas.set_antialias(false);
    canvas.fill_circle(canvas.centre(), kWindowRadius_px, art::kNearBlack);
}

constexpr double kPitchMarkLine_px = 2.0;
constexpr double kPitchMinorHalf_px = 9.0;
constexpr double kPitchMajorHalf_px = 16.0;
constexpr double kPitchLabelGap_px = 6.0;
constexpr art::Font kPitchLabelFont = {8.0, true, true};

void draw_pitch_scale(Canvas& canvas) {
    const Point centre = canvas.centre();
    const double per_deg = panel::kCardPitchScale_px_per_deg;
    for (double mark_deg : panel::kPitchMarks_deg) {
        const bool major = mark_deg == panel::kPitchMarks_deg[1];
        const double half_px = major ? kPitchMajorHalf_px : kPitchMinorHalf_px;
        for (double sign : {-1.0, 1.0}) {
            const double y = std::round(centre.y + sign * mark_deg * per_deg);
            canvas.line({centre.x - half_px, y}, {centre.x + half_px, y}, kPitchMarkLine_px, kMarking);
            if (!major)
                for (double side : {-1.0, 1.0})
                    canvas.text({centre.x + side * (half_px + kPitchLabelGap_px), y},
                                std::to_string(int(mark_deg)), kPitchLabelFont, kMarking);
        }
    }
}

constexpr double kBankIndexLength_px = 11.0;

void draw_bank_pointer(Canvas& canvas) {
    const Point pivot = to_point(panel::kBankPointerPivot);
    const double tip_x = canvas.width_px() - kHalfPixel_px;
    const double half = canvas.height_px() / 2.0;
    const Point triangle[] = {{tip_x, pivot.y},
                              {tip_x - kBankIndexLength_px, pivot.y - half},
                              {tip_x - kBankIndexLength_px, pivot.y + half}};
    canvas.fill_polygon(triangle, kBankIndex);
}

constexpr double kBarWing_px = 22.0;
constexpr double kBarDotRadius_px = 2.2;
constexpr double kBarOutline_px = 0.7;

// Two wings and a centre dot, each outlined in dark so they stand out on sky and ground alike.
void draw_reference_bar(Canvas& canvas) {
    const double w = canvas.width_px(), h = canvas.height_px();
    for (double from_x : {-kHalfPixel_px, w - kHalfPixel_px - kBarWing_px}) {
        const Point top_left = {from_x, -kHalfPixel_px};
        canvas.fill_rect(top_left, kBarWing_px, h, kBarEdge);
        canvas.fill_rect({top_left.x + kBarOutline_px, top_left.y + kBarOutline_px},
                         kBarWing_px - 2 * kBarOutline_px, h - 2 * kBarOutline_px, kBar);
    }
    canvas.fill_circle(canvas.centre(), kBarDotRadius_px + kBarOutline_px, kBarEdge);
    canvas.fill_circle(canvas.centre(), kBarDotRadius_px, kBar);
}

constexpr double kKnobRadius_px = 16.0;
constexpr double kKnobRim_px = 1.0;
constexpr int kKnobRidges = 24;
constexpr double kKnobRidgeDepth_px = 2.5;
constexpr double kKnobRidge_px = 1.2;
constexpr double kKnobCapInset_px = 5.0;
constexpr double kKnobIndexFrom_px = 3.0;
constexpr double kKnobIndexLine_px = 2.2;
constexpr double kKnobIndexAngle_deg = -90.0; // straight up at rest

Point knob_centre() { return minus(to_point(panel::kKnobCentre), panel::kKnobWindow); }

// A knurled knob with a white index, so that its turn shows.
void draw_knob(Canvas& canvas) {
    const Point centre = knob_centre();
    canvas.fill_circle(centre, kKnobRadius_px + kKnobRim_px, kKnobRidge);
    canvas.fill_ring_lit(centre, 0.0, kKnobRadius_px, kKnobLight, kKnobDark);
    for (int i = 0; i < kKnobRidges; ++i)
        canvas.tick(centre, i * 360.0 / kKnobRidges, kKnobRadius_px - kKnobRidgeDepth_px, kKnobRadius_px,
                    kKnobRidge_px, kKnobRidge);
    canvas.fill_circle_radial(centre, kKnobRadius_px - kKnobCapInset_px, kKnobLight, kKnobDark);
    canvas.tick(centre, kKnobIndexAngle_deg, kKnobIndexFrom_px, kKnobRadius_px - kKnobRim_px,
                kKnobIndexLine_px, kMarking);
}

void draw_knob_mask(Canvas& canvas) {
    canvas.set_antialias(false);
    canvas.fill_circle(knob_centre(), kKnobRadius_px + kKnobRim_px, art::kNearBlack);
}

constexpr double kRollDiveBezelInner_px = 93.0;
constexpr double kRollDiveBezelOuter_px = 99.0;
constexpr double kScaleTickIn_px = 5.0;  // a mark reaches this far inside its calibration point
constexpr double kScaleTickOut_px = 3.0; // and this far beyond it
constexpr double kScaleMinorIn_px = 2.0;
constexpr double kScaleMajorLine_px = 2.2;
constexpr double kScaleMinorLine_px = 1.2;
constexpr double kScaleLabelIn_px = 12.0;
constexpr double kScaleMinorStep_deg = 15.0;
constexpr art::Font kScaleLabelFont = {9.0, true, true};
constexpr art::Font kLegendFont = {9.0, true, false};
constexpr double kHubRadius_px = 4.5;

// A point of a scale at any value: angle as the pointer turns, radius between the table's points.
struct ScalePoint {
    double angle_deg;
    double radius_px;
};

ScalePoint scale_point(gauge::PixelPoint pivot, std::span<const gauge::CalPoint> table, double value) {
    const art::DialScale dial(pivot, table);
    auto radius = [&](const gauge::CalPoint& p) {
        return std::hypot(p.x_px - pivot.x_px, p.y_px - pivot.y_px);
    };
    size_t i = 0;
    const bool ascending = table.back().value > table.front().value;
    while (i + 2 < table.size() && (ascending ? value > table[i + 1].value : value < table[i + 1].value))
        ++i;
    const double t = (value - table[i].value) / (table[i + 1].value - table[i].value);
    return {dial.angle_deg(value), radius(table[i]) + t * (radius(table[i + 1]) - radius(table[i]))};
}

void draw_scale(Canvas& canvas, gauge::PixelPoint pivot_px, std::span<const gauge::CalPoint> table,
                gauge::PixelPoint origin, Colour colour) {
    const Point pivot = minus(to_point(pivot_px), origin);
    const double low = std::min(table.front().value, table.back().value);
    const double high = std::max(table.front().value, table.back().value);
    for (double v = low; v <= high; v += kScaleMinorStep_deg) {
        const ScalePoint at = scale_point(pivot_px, table, v);
        const bool major =
            std::any_of(table.begin(), table.end(), [v](const gauge::CalPoint& p) { return p.value == v; });
        canvas.tick(pivot, at.angle_deg, at.radius_px - (major ? kScaleTickIn_px : kScaleMinorIn_px),
                    at.radius_px + kScaleTickOut_px, major ? kScaleMajorLine_px : kScaleMinorLine_px, colour);
        if (major)
            canvas.text(art::point_at(pivot, at.radius_px - kScaleLabelIn_px, at.angle_deg),
                        std::to_string(int(std::fabs(v))), kScaleLabelFont, colour);
    }
}

// Legends beside the pivots, where neither pointer sweeps.
constexpr Point kRollLegend = {66, 80};
constexpr Point kClimbLegend = {116, 86};
constexpr Point kDiveLegend = {116, 150};

void draw_roll_dive_markings(Canvas& canvas, gauge::PixelPoint origin, Colour colour) {
    draw_scale(canvas, panel::kRollPivot, panel::kRollTable, origin, colour);
    draw_scale(canvas, panel::kDivePivot, panel::kDiveTable, origin, colour);
    canvas.text(minus(kRollLegend, origin), "ROLL", kLegendFont, colour);
    canvas.text(minus(kClimbLegend, origin), "CLIMB", kLegendFont, colour);
    canvas.text(minus(kDiveLegend, origin), "DIVE", kLegendFont, colour);
}

void draw_roll_dive_face(Canvas& canvas) {
    canvas.fill(kPanel);
    draw_bezel(canvas, canvas.centre(), kRollDiveBezelInner_px, kRollDiveBezelOuter_px);
    draw_roll_dive_markings(canvas, {0, 0}, kMarking);
    for (gauge::PixelPoint pivot : {panel::kRollPivot, panel::kDivePivot}) {
        canvas.fill_circle(to_point(pivot), kHubRadius_px, kHub);
        canvas.fill_circle(to_point(pivot), kHubRadius_px / 2, kHubCap);
    }
}

void draw_roll_dive_scales_lit(Canvas& canvas) {
    Canvas markings(canvas.width_px(), canvas.height_px());
    draw_roll_dive_markings(markings, panel::kRollDiveScalesLitAt, kLuminous);
    markings.tint(kLuminous);
    canvas.draw(markings, 0, 0);
}

constexpr double kPointerRootHalf_px = 1.6;
constexpr double kPointerShoulderHalf_px = 1.6;
constexpr double kPointerShoulderBack_px = 12.0;
constexpr double kPointerTipHalf_px = 0.4;

void draw_short_pointer(Canvas& canvas, Colour colour) {
    const Point pivot = to_point(panel::kShortPointerPivot);
    const double tip_x = canvas.width_px() - kHalfPixel_px; // flush with the picture's right edge
    canvas.needle({
        .pivot = pivot,
        .tip_x_px = tip_x,
        .tip_half_width_px = kPointerTipHalf_px,
        .root_half_width_px = kPointerRootHalf_px,
        .shoulder_x_px = tip_x - kPointerShoulderBack_px,
        .shoulder_half_width_px = kPointerShoulderHalf_px,
        .tail_length_px = 0.0,
        .tail_half_width_px = 0.0,
        .hub_radius_px = pivot.y,
        .pointer = colour,
        .tail = colour,
        .hub = colour,
        .hub_cap = kHubCap,
    });
}

void draw_pointer(Canvas& canvas) { draw_short_pointer(canvas, kMarking); }
void draw_pointer_lit(Canvas& canvas) { draw_short_pointer(canvas, kLuminous); }

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAttitudeFace,      {.background = true,  .ground = kPanel},         draw_attitude_face},
    {kModule, panel::kHorizonCard,       {.background = false, .ground = kSkyLow},        draw_horizon_card},
    {kModule, panel::kHorizonMask,       {.background = false, .ground = art::kNearBlack}, draw_horizon_mask},
    {kModule, panel::kPitchScale,        {.background = false, .ground = kSkyLow},        draw_pitch_scale},
    {kModule, panel::kBankPointer,       {.background = false, .ground = kDialCentre},    draw_bank_pointer},
    {kModule, panel::kReferenceBar,      {.background = false, .ground = kSkyLow},        draw_reference_bar},
    {kModule, panel::kKnob,              {.background = false, .ground = kPanel},         draw_knob},
    {kModule, panel::kKnobMask,          {.background = false, .ground = art::kNearBlack}, draw_knob_mask},
    {kModule, panel::kRollDiveFace,      {.background = true,  .ground = kPanel},         draw_roll_dive_face},
    {kModule, panel::kRollDiveScalesLit, {.background = false, .ground = kDialCentre},    draw_roll_dive_scales_lit},
    {kModule, panel::kShortPointer,      {.background = false, .ground = kDialCentre},    draw_pointer},
    {kModule, panel::kShortPointerLit,   {.background = false, .ground = kDialCentre},    draw_pointer_lit},
};
// clang-format on

} // namespace
