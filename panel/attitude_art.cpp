// Pictures of the HxVarn attitude group: the attitude indicator's and the roll and dive indicator's.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/attitude_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "HxVarn";

constexpr Colour kSkyHigh = Colour::rgb(0x1f5f9e);
constexpr Colour kSkyLow = Colour::rgb(0x5d9fd8);
constexpr Colour kGroundHigh = Colour::rgb(0x8a5a2b);
constexpr Colour kGroundLow = Colour::rgb(0x4a2e14);
constexpr Colour kHorizonLine = Colour::rgb(0xf6f4ee);
constexpr Colour kBankIndex = Colour::rgb(0xf49a24);
constexpr Colour kBar = Colour::rgb(0xf5a623);
constexpr Colour kBarEdge = Colour::rgb(0x3a2408);

constexpr double kHalfPixel_px = 0.5;

// "Attitude": the card shows through a disc of the window that leaves the bank scale around it.
constexpr double kWindowRadius_px = 63.0;
constexpr double kWindowRim_px = 2.0;

// The knob has the fourth corner.
constexpr kit::Face kAttitudeCase =
    kit::panel_face(kit::panel_bezel(84.0, 93.0), kit::kTopLeft | kit::kTopRight | kit::kBottomLeft);

constexpr double kBankMarkStep_deg = 10;
constexpr double kBankMajors_deg[] = {-40, -20, 20, 40};
constexpr double kBankZero_deg[] = {0};
constexpr kit::Scale kBankScale = {
    .pivot = panel::kBankPivot,
    .table = panel::kBankTable,
    .minor_step = kBankMarkStep_deg,
    .majors = kBankMajors_deg,
    .labelled = {},
    .wedges = kBankZero_deg,
};
constexpr kit::ScaleStyle kBankStyle = {
    .major = {69.0, 79.0, 2.4},
    .minor = {69.0, 75.0, 1.6},
    .ends = std::nullopt,
    .wedge = {69.0, 8.0, 4.5},
};

// Sky over ground across the whole canvas, split at a row: the card's outer rows are sky at the
// top and ground at the bottom from edge to edge, which the host carries on beyond its edges.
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

void draw_attitude_face(Canvas& canvas) {
    const Point window = kit::to_point(panel::kCardCentre);
    kit::dial_face(canvas, window, kAttitudeCase);
    // The window's dark rim lies under the card's edge, so nothing of the face shows beside it.
    canvas.fill_circle(window, kWindowRadius_px + kWindowRim_px, kit::kBezelEdge);
    kit::scale(canvas, kBankScale, kBankStyle, kit::kMarking);
    // The knob's recess in the lower right corner.
    canvas.fill_circle_radial(kit::to_point(panel::kKnobCentre), panel::kKnob.height_px / 2.0 + 1.5,
                              kit::kBezelEdge, kit::kPanel);
}

constexpr double kCardHorizonLine_px = 2.0;

void draw_horizon_card(Canvas& canvas) {
    const Point centre = canvas.centre();
    draw_sky_and_ground(canvas, centre.y);
    canvas.line({-kHalfPixel_px, centre.y}, {canvas.width_px() - kHalfPixel_px, centre.y},
                kCardHorizonLine_px, kHorizonLine);
}

// The window's disc about the pixel where the card's centre shows, (107, 96) on the face: near-black
// shows the card, pure black (left transparent) the face around it. Its other colours stand over
// the face: the bank scale again, exactly over the face's own, so that it glows at night with
// the card, the pitch scale and the pointer, whose twins the mask serves alike.
void draw_horizon_mask(Canvas& canvas) {
    const Point window = kit::to_point(panel::kCardWindow);
    kit::scale(canvas, kBankScale, kBankStyle, kit::kMarking, window);
    canvas.set_antialias(false);
    const Point centre = kit::minus(kit::to_point(panel::kCardCentre), window);
    canvas.fill_circle(centre, kWindowRadius_px, art::kNearBlack);
}

constexpr double kPitchMarkLine_px = 2.0;
constexpr double kPitchMinorHalf_px = 8.5;
constexpr double kPitchMajorHalf_px = 16.5;
constexpr double kPitchMajorGap_px = 6.5; // the 30° marks leave the bank pointer's index clear at level
constexpr double kPitchLabelGap_px = 2.0; // from a mark's end to its numeral's ink

// Each mark stands where the horizon stands at its pitch, 2 px a degree from the card's centre;
// one beyond the picture stands at its edge.
void draw_pitch_scale(Canvas& canvas) {
    const Point centre = kit::minus(kit::to_point(panel::kCardCentre), kit::to_point(panel::kPitchScaleAt));
    const double inset_px = (kPitchMarkLine_px - 1) / 2;
    for (double mark_deg : panel::kPitchMarks_deg) {
        const bool major = mark_deg == panel::kPitchMarks_deg[1];
        for (double sign : {-1.0, 1.0}) {
            const double y = std::clamp(centre.y + sign * mark_deg * panel::kCardPitchScale_px_per_deg,
                                        inset_px, canvas.height_px() - 1 - inset_px);
            if (!major) {
                canvas.line({centre.x - kPitchMinorHalf_px, y}, {centre.x + kPitchMinorHalf_px, y},
                            kPitchMarkLine_px, kit::kMarking);
                // The numerals as tall as the face's are read at the gauge's nominal width.
                const art::Font font =
                    kit::numeral_font(panel::kAttitudeFace.width_px, panel::kAttitudeNominalWidth);
                const std::string label = std::to_string(int(mark_deg));
                const double half_px = canvas.measure(label, font).width_px / 2;
                for (double side : {-1.0, 1.0})
                    canvas.text({centre.x + side * (kPitchMinorHalf_px + kPitchLabelGap_px + half_px), y},
                                label, font, kit::kMarking);
                continue;
            }
            for (double side : {-1.0, 1.0})
                canvas.line({centre.x + side * kPitchMajorGap_px, y},
                            {centre.x + side * kPitchMajorHalf_px, y}, kPitchMarkLine_px, kit::kMarking);
        }
    }
}

constexpr double kBankIndexLength_px = 11.0;

void draw_bank_pointer(Canvas& canvas) {
    const Point pivot = kit::to_point(panel::kBankPointerPivot);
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

Point knob_centre() {
    return kit::minus(kit::to_point(panel::kKnobCentre), kit::to_point(panel::kKnobWindow));
}

// The knob turns its cap and index beneath the mask's lit rim, so the light stays where the lamp is.
void draw_knob(Canvas& canvas) { kit::knob_cap(canvas, knob_centre(), kit::kPanelKnob); }
void draw_knob_mask(Canvas& canvas) { kit::knob_mask(canvas, knob_centre(), kit::kPanelKnob); }

// "Roll_Dive": each scale's marks stand where the shared short pointer's tip reaches along the
// ray to its table's points, each numeral on the line to its mark. An arc joins each scale's
// marks, so that the roll scale's right end and the pitch scale's climb end, which meet at the
// upper right, read as the ends of two scales. Beyond the roll scale's tips there is no room
// within the luminous copy for a numeral on its line, so its 45s stand within the arc, and its
// ends, marked long, go without; the pitch scale's 45s stand beyond its tips, its 90s, beyond
// which the other scale or the copy's edge lies, within its arc.
constexpr double kPointerReach_px =
    panel::kShortPointer.width_px - kHalfPixel_px - panel::kShortPointerPivot.x_px;
constexpr double kMarkOut_px = 1.0; // beyond the tip
constexpr double kLabelGap_px = 3.5;
constexpr art::Font kNumeralFont = {17.5, true, true, 0.85};
constexpr art::Font kLegendFont = {17.5, true, true};
constexpr double kHubRadius_px = 4.5;

constexpr kit::Mark kMajorMark = {kPointerReach_px - 8.0, kPointerReach_px + kMarkOut_px, 2.4};
constexpr kit::ScaleStyle kOutsideStyle = {
    .major = kMajorMark,
    .minor = {kPointerReach_px - 4.0, kPointerReach_px + kMarkOut_px, 1.4},
    .ends = std::nullopt,
    .wedge = {kPointerReach_px - 9.0, 10.0, 5.0},
    .arc_radius_px = kPointerReach_px + kMarkOut_px - 0.6,
    .arc_line_px = 1.2,
    .label_radius_px = kPointerReach_px + kMarkOut_px + kLabelGap_px,
    .label_anchor = kit::Anchor::near_side,
    .label_font = kNumeralFont,
};
// The same marks, numbered within the arc: each numeral's side away from the pivot clear of them.
constexpr kit::ScaleStyle kInsideStyle = [] {
    kit::ScaleStyle style = kOutsideStyle;
    style.label_radius_px = kMajorMark.inner_px - kLabelGap_px;
    style.label_anchor = kit::Anchor::far_side;
    return style;
}();

constexpr double kRollDiveStep_deg = 15;
constexpr double kQuarters_deg[] = {-90, -45, 45, 90};
constexpr double kZero_deg[] = {0}; // both scales mark level with a wedge
constexpr double kRollLabelled_deg[] = {-45, 45};
constexpr double kDiveLabelled_deg[] = {-90, -45, 45, 90};

// The pitch scale's 90s, moved in from beyond the tips to within the arc, on their lines.
constexpr double kWithinTheArc_px = -32.0;
constexpr kit::Nudge kDiveNudges[] = {{-90, 0, kWithinTheArc_px}, {90, 0, kWithinTheArc_px}};

constexpr kit::Scale kRollScale = {
    .pivot = panel::kRollPivot,
    .table = panel::kRollTable,
    .minor_step = kRollDiveStep_deg,
    .majors = kQuarters_deg,
    .labelled = kRollLabelled_deg,
    .wedges = kZero_deg,
};
constexpr kit::Scale kDiveScale = {
    .pivot = panel::kDivePivot,
    .table = panel::kDiveTable,
    .minor_step = kRollDiveStep_deg,
    .majors = kQuarters_deg,
    .labelled = kDiveLabelled_deg,
    .wedges = kZero_deg,
    .nudges = kDiveNudges,
};

// Legends where neither pointer rests: L and R just past the roll scale's ends, ROLL under its
// pivot, the pitch scale's halves left of its pivot.
constexpr Point kLeftLetter = {52, 62};
constexpr Point kRightLetter = {152, 62};
constexpr Point kRollLegend = {85, 80};
constexpr Point kClimbLegend = {75, 104};
constexpr Point kDiveLegend = {75, 130};

void draw_roll_dive_markings(Canvas& canvas, Point origin) {
    kit::scale(canvas, kRollScale, kInsideStyle, kit::kMarking, origin);
    kit::scale(canvas, kDiveScale, kOutsideStyle, kit::kMarking, origin);
    canvas.text(kit::minus(kLeftLetter, origin), "L", kLegendFont, kit::kMarking);
    canvas.text(kit::minus(kRightLetter, origin), "R", kLegendFont, kit::kMarking);
    canvas.text(kit::minus(kRollLegend, origin), "ROLL", kLegendFont, kit::kMarking);
    canvas.text(kit::minus(kClimbLegend, origin), "CLIMB", kLegendFont, kit::kMarking);
    canvas.text(kit::minus(kDiveLegend, origin), "DIVE", kLegendFont, kit::kMarking);
}

void draw_roll_dive_face(Canvas& canvas) {
    kit::plate_face(canvas, kit::kPanelPlate);
    draw_roll_dive_markings(canvas, {0, 0});
    for (gauge::PixelPoint pivot : {panel::kRollPivot, panel::kDivePivot})
        kit::hub(canvas, kit::to_point(pivot), kHubRadius_px);
}

void draw_roll_dive_scales_lit(Canvas& canvas) {
    draw_roll_dive_markings(canvas, kit::to_point(panel::kRollDiveScalesLitAt));
    kit::luminous(canvas);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAttitudeFace,      {.background = true,  .ground = kit::kPanel},      draw_attitude_face},
    {kModule, panel::kHorizonCard,       {.background = false, .ground = kSkyLow},          draw_horizon_card},
    {kModule, panel::kHorizonMask,       {.background = false, .ground = kit::kDialRim},    draw_horizon_mask},
    {kModule, panel::kPitchScale,        {.background = false, .ground = kSkyLow},          draw_pitch_scale},
    {kModule, panel::kBankPointer,       {.background = false, .ground = kit::kDialCentre}, draw_bank_pointer},
    {kModule, panel::kReferenceBar,      {.background = false, .ground = kBarEdge},         draw_reference_bar},
    {kModule, panel::kKnob,              {.background = false, .ground = kit::kPanel},      draw_knob},
    {kModule, panel::kKnobMask,          {.background = false, .ground = art::kNearBlack},  draw_knob_mask},
    {kModule, panel::kRollDiveFace,      {.background = true,  .ground = kit::kPanel},      draw_roll_dive_face},
    {kModule, panel::kRollDiveScalesLit, {.background = false, .ground = kit::kDialCentre}, draw_roll_dive_scales_lit},
};
// clang-format on

} // namespace
