// Pictures of the Korvo drift gauge: the face with its drift scale and speed window, drum, mask, needle.
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "drift/drift_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "Korvo_Drift";

constexpr Colour kPanel = Colour::rgb(0x1b1c1e);
constexpr Colour kFlangeEdge = Colour::rgb(0x101112);
constexpr Colour kDialCentre = Colour::rgb(0x26272a);
constexpr Colour kLegend = Colour::rgb(0xb9b8b0);
constexpr Colour kSideLetter = Colour::rgb(0xe8b04a);
constexpr Colour kWindowRecess = Colour::rgb(0x070708);
constexpr Colour kWindowRimLight = Colour::rgb(0x6a6d72);
constexpr Colour kWindowRimDark = Colour::rgb(0x0e0f10);
constexpr Colour kDrumFace = Colour::rgb(0x161617);
constexpr Colour kDrumEdge = Colour::rgb(0x060606);
constexpr Colour kDigit = Colour::rgb(0xf4f2ea);
constexpr Colour kMaskDot = Colour::rgb(0x8c8c8c);

// The bezel nearly fills the picture: from the pivot at 139 its outer radius of 138 reaches column
// 277, the last of the 278, so a larger one would be cut off.
constexpr kit::Face kCase = {
    .panel = kPanel,
    .flange = kit::Flange{.corner_px = 24.0, .edge = kFlangeEdge, .colour = Colour::rgb(0x2f3134)},
    .screw = {.radius_px = 7.0,
              .rim_px = 1.0,
              .head_inset_px = 2.0,
              .head_line_px = 1.7,
              .head_angle_deg = 20.0,
              .cross = true,
              .rim = kFlangeEdge,
              .light = Colour::rgb(0xa3a6ab),
              .dark = Colour::rgb(0x34363a),
              .head = Colour::rgb(0x141516)},
    .screw_inset_px = 15.0,
    .screw_corners = kit::kAllCorners,
    .bezel = {.inner_px = 128.5,
              .outer_px = 138.0,
              .edge_px = 1.0,
              .lip_px = 1.5,
              .edge = Colour::rgb(0x09090a),
              .light = Colour::rgb(0x5d6065),
              .dark = Colour::rgb(0x111214),
              .lip_light = Colour::rgb(0x34363a),
              .lip_dark = Colour::rgb(0xc8cbd0),
              .ground = {kDialCentre, Colour::rgb(0x131416)}},
};

// Major, minor and end marks share this outer radius, so the arc line joins their outer ends and
// they differ only in how far they reach inward: 18, 10 and 14 px.
constexpr double kScaleArc_px = 117.0;
constexpr kit::ScaleStyle kScaleStyle = {
    .major = {99.0, kScaleArc_px, 3.2},
    .minor = {107.0, kScaleArc_px, 2.0},
    .ends = kit::Mark{103.0, kScaleArc_px, 2.6},
    .wedge = {},
    .arc_radius_px = kScaleArc_px,
    .arc_line_px = 1.6,
    .label_radius_px = 85.0,
    .label_anchor = kit::Anchor::centre,
    .label_font = {18.0, true, true},
};

// The major marks on both sides of 0.
constexpr auto kMajors = [] {
    // The list is mirrored around its middle slot. With marks 0, 10, 20, 30 there are 7 slots: i =
    // 0 writes slot 3 twice, i = 3 writes slots 0 and 6, and the result runs in order from -30 to
    // 30.
    constexpr size_t n = std::size(drift::kMajorMarks_deg);
    std::array<double, 2 * n - 1> both{};
    for (size_t i = 0; i < n; ++i) {
        both[n - 1 - i] = -drift::kMajorMarks_deg[i];
        both[n - 1 + i] = drift::kMajorMarks_deg[i];
    }
    return both;
}();
// Both halves share the middle slot, so a first mark other than 0 would lose its negative twin
// there.
static_assert(drift::kMajorMarks_deg[0] == 0);

// Pivot and table are the ones the gauge's needle uses, so a change to the calibration moves marks
// and needle together. Every major mark is also labelled; the table's ends at -35 and 35 are not
// majors and have their own mark style.
constexpr kit::Scale kScale = {
    .pivot = drift::kPivot,
    .table = drift::kCalibration,
    .minor_step = drift::kMinorStep_deg,
    .majors = kMajors,
    .labelled = kMajors,
};

// L and R stand below the scale's ends, in the part of the dial the needle never reaches.
constexpr double kSideLetterRadius_px = 98.0;
constexpr double kSideLetterFromDown_deg = 60.0;
constexpr art::Font kSideLetterFont = {22.0, true, false};

// The legends must clear the speed window, whose rim runs from about y 200 to 235: two stand above
// it and KNOTS below.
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

void draw_side_letters(Canvas& canvas, Point pivot) {
    // Angles grow clockwise on the picture, with down at 90, so L lies at 150 degrees and R at 30.
    // The scale's ends are at about 165 and 15, which leaves each letter some 15 degrees below its
    // end.
    constexpr double kDown_deg = 90.0;
    canvas.text(art::point_at(pivot, kSideLetterRadius_px, kDown_deg + kSideLetterFromDown_deg), "L",
                kSideLetterFont, kSideLetter);
    canvas.text(art::point_at(pivot, kSideLetterRadius_px, kDown_deg - kSideLetterFromDown_deg), "R",
                kSideLetterFont, kSideLetter);
}

void draw_speed_window(Canvas& canvas) {
    // The window is measured from the leftmost drum, so it follows the drums if they move
    // together. Coordinates name pixel centres, hence the - 1: four 21 px drums from x 97 end at
    // column 180, and with 3 px on each side the recess runs from 94 to 183.
    const double left_px = drift::kThousandsDrum.x_px - kWindowMargin_px;
    const double top_px = drift::kThousandsDrum.y_px - kWindowMargin_px;
    const double width_px = drift::kDrumCount * drift::kDrumStrip.width_px - 1 + 2 * kWindowMargin_px;
    const double height_px = drift::kDrumMask.height_px - 1 + 2 * kWindowMargin_px;
    const double rim_px = kWindowRimLine_px;
    // Three layers make the window look sunken, and their order matters. The light one sticks out
    // by the rim on all four sides; the dark one starts at the same corner but stops level with
    // the recess at the right and bottom, so light stays visible only there; the recess then
    // covers the middle.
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
    const Point pivot = kit::to_point(drift::kPivot);
    // Goes first because it paints the panel and the dial's ground, which would cover the
    // markings.
    kit::dial_face(canvas, pivot, kCase);
    kit::scale(canvas, kScale, kScaleStyle, kit::kMarking);
    draw_side_letters(canvas, pivot);
    draw_speed_window(canvas);
    draw_legends(canvas, pivot);
}

// Digits 0 to 9 and 0 again, each centred in its cell, with dark edges that part neighbouring drums.
void draw_drum_strip(Canvas& canvas) {
    canvas.fill(kDrumFace);
    // Centre between the first and last pixel columns: (21 - 1) / 2 = 10. The cell centres below
    // follow the same rule, 13.5 for cell 0 and 293.5 for cell 10. The last cell wraps to 0 so
    // that a drum can roll on from 9 to 0 without a jump.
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
    // Without smoothing each pixel keeps exactly one of the two colours; a blended shade would be
    // neither the see-through colour nor a dot.
    canvas.set_antialias(false);
    const int width_px = drift::kDrumMask.width_px;
    const int bottom_px = drift::kDrumMask.height_px - 1;
    canvas.fill_pixels(0, 0, width_px, drift::kDrumMask.height_px, art::kNearBlack);
    // Starting at 1 with a step of 2 puts dots at columns 1, 3 and so on to 19, leaving both outer
    // columns of the 21 without one.
    for (int x_px = 1; x_px < width_px; x_px += kMaskDotStep_px) {
        canvas.fill_pixels(x_px, 0, 1, 1, kMaskDot);
        canvas.fill_pixels(x_px, bottom_px, 1, 1, kMaskDot);
    }
}

// Blade half widths at the hub and the shoulder, the taper, tip, counterweight and hub (kit::PointerShape).
constexpr kit::PointerShape kNeedleShape = {3.2, 2.2, 28.0, 0.6, 3.0, 5.0, 8.0};
constexpr kit::PointerColours kNeedleColours = {Colour::rgb(0xf4f2ea), Colour::rgb(0x3c3e42),
                                                Colour::rgb(0x3c3e42), Colour::rgb(0x0f1011)};

// The tip ends flush with the picture's right edge, where the second reference point lies.
void draw_needle(Canvas& canvas) {
    // The pointer call is given no tip position, so this check ties the picture to the gauge's
    // reference point. From the pivot at x 10 to the tip at 134 is 124 px: past the scale arc at
    // 117, short of the bezel at 128.5.
    static_assert(drift::kNeedleTip.x_px == drift::kNeedle.width_px);
    kit::pointer(canvas, kit::to_point(drift::kNeedlePivot), kNeedleShape, kNeedleColours);
}

// Ties each picture to the size the gauge itself uses and to the function that draws it. The
// ground colours match what lies beneath: the strip and the mask name the colour they are filled
// with, and the needle names the dial's centre, over which it turns.
const art::Registration kRegistered{
    {kModule, drift::kFace, {.background = true, .ground = kPanel}, draw_face},
    {kModule, drift::kDrumStrip, {.background = false, .ground = kDrumFace}, draw_drum_strip},
    {kModule, drift::kDrumMask, {.background = false, .ground = art::kNearBlack}, draw_drum_mask},
    {kModule, drift::kNeedle, {.background = false, .ground = kDialCentre}, draw_needle},
};

} // namespace
