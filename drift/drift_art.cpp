// Pictures of the Korvo drift gauge: the face with its drift scale and speed window, drum, mask, needle.
#include <cmath>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/dial.h"
#include "art/recipe.h"
#include "drift/drift_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;

constexpr const char* kModule = "Korvo_Drift";

constexpr Colour kPanel = Colour::rgb(0x1b1c1e);
constexpr Colour kFlange = Colour::rgb(0x2f3134);
constexpr Colour kFlangeEdge = Colour::rgb(0x101112);
constexpr Colour kScrewLight = Colour::rgb(0xa3a6ab);
constexpr Colour kScrewDark = Colour::rgb(0x34363a);
constexpr Colour kScrewCross = Colour::rgb(0x141516);
constexpr Colour kBezelEdge = Colour::rgb(0x09090a);
constexpr Colour kBezelLight = Colour::rgb(0x5d6065);
constexpr Colour kBezelDark = Colour::rgb(0x111214);
constexpr Colour kLipLight = Colour::rgb(0xc8cbd0);
constexpr Colour kLipDark = Colour::rgb(0x34363a);
constexpr Colour kDialCentre = Colour::rgb(0x26272a);
constexpr Colour kDialRim = Colour::rgb(0x131416);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);
constexpr Colour kLegend = Colour::rgb(0xb9b8b0);
constexpr Colour kSideLetter = Colour::rgb(0xe8b04a);
constexpr Colour kWindowRecess = Colour::rgb(0x070708);
constexpr Colour kWindowRimLight = Colour::rgb(0x6a6d72);
constexpr Colour kWindowRimDark = Colour::rgb(0x0e0f10);
constexpr Colour kDrumFace = Colour::rgb(0x161617);
constexpr Colour kDrumEdge = Colour::rgb(0x060606);
constexpr Colour kDigit = Colour::rgb(0xf4f2ea);
constexpr Colour kMaskDot = Colour::rgb(0x8c8c8c);
constexpr Colour kPointer = Colour::rgb(0xf4f2ea);
constexpr Colour kHub = Colour::rgb(0x3c3e42);
constexpr Colour kHubCap = Colour::rgb(0x0f1011);

constexpr double kFlangeCorner_px = 24.0;
constexpr double kScrewInset_px = 15.0;
constexpr double kScrewRadius_px = 7.0;
constexpr double kScrewRim_px = 1.0;
constexpr double kScrewCrossLine_px = 1.7;
constexpr double kScrewCrossAngle_deg = 20.0;

constexpr double kBezelOuter_px = 138.0;
constexpr double kBezelEdgeLine_px = 1.0;
constexpr double kBezelInner_px = 128.5;
constexpr double kDial_px = 127.0;

constexpr double kScaleArc_px = 117.0;
constexpr double kScaleArcLine_px = 1.6;
constexpr double kMajorInner_px = 99.0;
constexpr double kMajorLine_px = 3.2;
constexpr double kMinorInner_px = 107.0;
constexpr double kMinorLine_px = 2.0;
constexpr double kStopInner_px = 103.0;
constexpr double kStopLine_px = 2.6;
constexpr double kLabelRadius_px = 85.0;
constexpr art::Font kLabelFont = {18.0, true, true};

// L and R stand below the scale's ends, in the part of the dial the needle never reaches.
constexpr double kSideLetterRadius_px = 98.0;
constexpr double kSideLetterFromDown_deg = 60.0;
constexpr art::Font kSideLetterFont = {22.0, true, false};

constexpr double kDriftLegendY_px = 167.0;
constexpr double kSpeedLegendY_px = 192.0;
constexpr double kKnotsLegendY_px = 246.0;
constexpr art::Font kLegendFont = {10.5, true, false};

constexpr double kWindowMargin_px = 3.0; // recess around the drums
constexpr double kWindowRadius_px = 3.0;
constexpr double kWindowRimLine_px = 1.2;

constexpr art::Font kDigitFont = {21.0, true, true};
constexpr int kDrumEdge_px = 1;
constexpr int kMaskDotStep_px = 2;

constexpr double kPointerRootHalf_px = 3.2;
constexpr double kPointerShoulderHalf_px = 2.2;
constexpr double kPointerShoulderBack_px = 28.0;
constexpr double kPointerTipHalf_px = 0.6;
constexpr double kTail_px = 3.0;
constexpr double kTailHalf_px = 5.0;
constexpr double kHubRadius_px = 8.0;
constexpr double kHalfPixel_px = 0.5;

Point to_point(gauge::PixelPoint p) { return {double(p.x_px), double(p.y_px)}; }

const art::DialScale& scale() {
    static const art::DialScale dial(drift::kPivot, drift::kCalibration);
    return dial;
}

void draw_screw(Canvas& canvas, Point centre) {
    canvas.fill_circle(centre, kScrewRadius_px + kScrewRim_px, kFlangeEdge);
    canvas.fill_ring_lit(centre, 0.0, kScrewRadius_px, kScrewLight, kScrewDark);
    const double arm_px = kScrewRadius_px - 2 * kScrewRim_px;
    for (double angle_deg : {kScrewCrossAngle_deg, kScrewCrossAngle_deg + 90.0})
        canvas.line(art::point_at(centre, -arm_px, angle_deg), art::point_at(centre, arm_px, angle_deg),
                    kScrewCrossLine_px, kScrewCross);
}

void draw_case(Canvas& canvas, Point pivot) {
    const double side_px = canvas.width_px() - 1;
    canvas.fill_rounded_rect({0, 0}, side_px, side_px, kFlangeCorner_px, kFlangeEdge);
    canvas.fill_rounded_rect({1, 1}, side_px - 2, side_px - 2, kFlangeCorner_px - 1, kFlange);
    const double far_px = side_px - kScrewInset_px;
    for (Point corner : {Point{kScrewInset_px, kScrewInset_px}, Point{far_px, kScrewInset_px},
                         Point{kScrewInset_px, far_px}, Point{far_px, far_px}})
        draw_screw(canvas, corner);
    canvas.fill_circle(pivot, kBezelOuter_px + kBezelEdgeLine_px, kBezelEdge);
    canvas.fill_ring_lit(pivot, kBezelInner_px, kBezelOuter_px, kBezelLight, kBezelDark);
    canvas.fill_ring_lit(pivot, kDial_px, kBezelInner_px, kLipDark, kLipLight);
    canvas.fill_circle_radial(pivot, kDial_px, kDialCentre, kDialRim);
}

void draw_scale(Canvas& canvas, Point pivot) {
    const double left_end_deg = scale().angle_deg(-drift::kDriftLimit_deg);
    const double right_end_deg = scale().angle_deg(drift::kDriftLimit_deg);
    canvas.stroke_arc(pivot, kScaleArc_px, left_end_deg, right_end_deg, kScaleArcLine_px, kMarking);

    std::vector<double> major_deg;
    std::vector<double> minor_deg;
    for (int drift_deg = 0; drift_deg < drift::kDriftLimit_deg; drift_deg += drift::kMinorStep_deg) {
        const bool major = drift_deg % 10 == 0;
        for (int side : {-1, 1}) {
            if (drift_deg == 0 && side < 0)
                continue;
            (major ? major_deg : minor_deg).push_back(scale().angle_deg(side * drift_deg));
        }
    }
    canvas.ticks(pivot, minor_deg, kMinorInner_px, kScaleArc_px, kMinorLine_px, kMarking);
    canvas.ticks(pivot, major_deg, kMajorInner_px, kScaleArc_px, kMajorLine_px, kMarking);
    for (double end_deg : {left_end_deg, right_end_deg})
        canvas.tick(pivot, end_deg, kStopInner_px, kScaleArc_px, kStopLine_px, kMarking);

    for (int drift_deg : drift::kMajorMarks_deg)
        for (int side : {-1, 1}) {
            if (drift_deg == 0 && side < 0)
                continue;
            const double angle_deg = scale().angle_deg(side * drift_deg);
            canvas.text(art::point_at(pivot, kLabelRadius_px, angle_deg), std::to_string(drift_deg),
                        kLabelFont, kMarking);
        }

    constexpr double kDown_deg = 90.0;
    canvas.text(art::point_at(pivot, kSideLetterRadius_px, kDown_deg + kSideLetterFromDown_deg), "L",
                kSideLetterFont, kSideLetter);
    canvas.text(art::point_at(pivot, kSideLetterRadius_px, kDown_deg - kSideLetterFromDown_deg), "R",
                kSideLetterFont, kSideLetter);
}

void draw_speed_window(Canvas& canvas) {
    const double left_px = drift::kThousandsDrum.x_px - kWindowMargin_px;
    const double top_px = drift::kThousandsDrum.y_px - kWindowMargin_px;
    const double width_px = drift::kDrumCount * drift::kDrumStrip.width_px - 1 + 2 * kWindowMargin_px;
    const double height_px = drift::kDrumMask.height_px - 1 + 2 * kWindowMargin_px;
    const double rim_px = kWindowRimLine_px;
    canvas.fill_rounded_rect({left_px - rim_px, top_px - rim_px}, width_px + 2 * rim_px,
                             height_px + 2 * rim_px, kWindowRadius_px + rim_px, kWindowRimLight);
    canvas.fill_rounded_rect({left_px - rim_px, top_px - rim_px}, width_px + rim_px, height_px + rim_px,
                             kWindowRadius_px + rim_px, kWindowRimDark);
    canvas.fill_rounded_rect({left_px, top_px}, width_px, height_px, kWindowRadius_px, kWindowRecess);
}

void draw_legends(Canvas& canvas, Point pivot) {
    canvas.text({pivot.x, kDriftLegendY_px}, "DRIFT ANGLE", kLegendFont, kLegend);
    canvas.text({pivot.x, kSpeedLegendY_px}, "GROUND SPEED", kLegendFont, kLegend);
    canvas.text({pivot.x, kKnotsLegendY_px}, "KNOTS", kLegendFont, kLegend);
}

void draw_face(Canvas& canvas) {
    const Point pivot = to_point(drift::kPivot);
    canvas.fill(kPanel);
    draw_case(canvas, pivot);
    draw_scale(canvas, pivot);
    draw_speed_window(canvas);
    draw_legends(canvas, pivot);
}

// Digits 0 to 9 and 0 again, each centred in its cell, with dark edges that part neighbouring drums.
void draw_drum_strip(Canvas& canvas) {
    canvas.fill(kDrumFace);
    const double centre_x_px = (drift::kDrumStrip.width_px - 1) / 2.0;
    std::vector<art::StripLabel> digits;
    for (int cell = 0; cell < drift::kDrumCells; ++cell)
        digits.push_back(
            {cell * drift::kDrumCell_px + (drift::kDrumCell_px - 1) / 2.0, std::to_string(cell % 10)});
    canvas.strip_labels(centre_x_px, digits, kDigitFont, kDigit);
    // Whole pixel columns, so that every cell's edges are alike from the strip's top to its bottom.
    const int height_px = drift::kDrumStrip.height_px;
    canvas.fill_pixels(0, 0, kDrumEdge_px, height_px, kDrumEdge);
    canvas.fill_pixels(drift::kDrumStrip.width_px - kDrumEdge_px, 0, kDrumEdge_px, height_px, kDrumEdge);
}

// Near-black shows the drum; the grey dots along the top and bottom rows are drawn over it.
void draw_drum_mask(Canvas& canvas) {
    canvas.set_antialias(false);
    const int width_px = drift::kDrumMask.width_px;
    const int bottom_px = drift::kDrumMask.height_px - 1;
    canvas.fill_pixels(0, 0, width_px, drift::kDrumMask.height_px, art::kNearBlack);
    for (int x_px = 1; x_px < width_px; x_px += kMaskDotStep_px) {
        canvas.fill_pixels(x_px, 0, 1, 1, kMaskDot);
        canvas.fill_pixels(x_px, bottom_px, 1, 1, kMaskDot);
    }
}

void draw_needle(Canvas& canvas) {
    // The tip ends flush with the picture's right edge, where the second reference point lies.
    const double tip_x_px = drift::kNeedleTip.x_px - kHalfPixel_px;
    canvas.needle({
        .pivot = to_point(drift::kNeedlePivot),
        .tip_x_px = tip_x_px,
        .tip_half_width_px = kPointerTipHalf_px,
        .root_half_width_px = kPointerRootHalf_px,
        .shoulder_x_px = tip_x_px - kPointerShoulderBack_px,
        .shoulder_half_width_px = kPointerShoulderHalf_px,
        .tail_length_px = kTail_px,
        .tail_half_width_px = kTailHalf_px,
        .hub_radius_px = kHubRadius_px,
        .pointer = kPointer,
        .tail = kHub,
        .hub = kHub,
        .hub_cap = kHubCap,
    });
}

const art::Registration kRegistered{
    {kModule, drift::kFace, {.background = true, .ground = kPanel}, draw_face},
    {kModule, drift::kDrumStrip, {.background = false, .ground = kDrumFace}, draw_drum_strip},
    {kModule, drift::kDrumMask, {.background = false, .ground = art::kNearBlack}, draw_drum_mask},
    {kModule, drift::kNeedle, {.background = false, .ground = kDialCentre}, draw_needle},
};

} // namespace
