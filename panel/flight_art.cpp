// Pictures of the HxVarn flight group: the vertical speed, heading and turn faces, turn pointer and ball.
#include <cmath>
#include <string>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/flight_table.h"
#include "panel/instrument_art.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;
namespace dial = panel::instrument_art;

constexpr const char* kModule = "HxVarn";

// Lettering legible where each gauge is drawn at its nominal width; small legends' letters are
// spaced a little, that they do not run together.
constexpr kit::Legible kVsiLegible = {panel::kVsiFace.width_px, panel::kVsiNominalWidth};
constexpr kit::Legible kGyroLegible = {panel::kGyroFace.width_px, panel::kGyroNominalWidth};
constexpr kit::Legible kTurnLegible = {panel::kTurnFace.width_px, panel::kTurnNominalWidth};
constexpr double kLetterSpacing_em = 0.08;

art::Font spaced(art::Font font) {
    font.spacing_px = kLetterSpacing_em * font.size_px;
    return font;
}

// A legend's line, centred on a point of the face.
struct Legend {
    Point at;
    const char* text;
};

// "VSI": from 0 at the left, climbs above and descents below, numbered in thousands of feet a
// minute at the marks 1, 2, 4 and 6; a half mark between 0, 1 and 2 and a mark at 3 and 5.
constexpr double kVsiNumbered[] = {-100, -66, -33, -16.5, 0, 16.5, 33, 66, 100};
constexpr double kVsiBetween[] = {-83, -49.5, -24.75, -8.25, 8.25, 24.75, 49.5, 83};

std::string thousands_a_minute(double vertical_speed) {
    for (const panel::VsiMark& mark : panel::kVsiMarks)
        if (std::fabs(std::fabs(vertical_speed) - mark.value) < 1e-9)
            return std::to_string(mark.numeral);
    return "0";
}

constexpr kit::Scale kVsiScale = {
    .pivot = panel::kVsiPivot,
    .table = panel::kVsiTable,
    .minor_step = 0.0,
    .majors = kVsiNumbered,
    .labelled = kVsiNumbered,
    .label = thousands_a_minute,
};

// Legends: which way, beside the 0 and clear of the pointer resting there; the unit above and
// below the pivot, clear of the counterweight at rest.
constexpr Legend kVsiLegends[] = {
    {{45, 78}, "UP"}, {{45, 124}, "DN"}, {{112, 72}, "\u00d71000"}, {{116, 130}, "FT/MIN"}};

void draw_vsi_markings(Canvas& canvas) {
    kit::scale(canvas, kVsiScale, kVsiLegible.inside(dial::kMajorMark, dial::kMinorMark), kit::kMarking);
    kit::marks(canvas, kVsiScale, kVsiBetween, dial::kMinorMark, kit::kMarking);
    for (const Legend& legend : kVsiLegends)
        canvas.text(legend.at, legend.text, spaced(kVsiLegible.legends()), kit::kMarking);
}

// "Gyro": a fixed compass card, a mark every 5 degrees, every 10 longer, every 30 numbered in tens
// of degrees with the cardinal points as letters.
constexpr double kHeadingStep_deg = 5.0;
constexpr double kHeadingTens_deg[] = {0,   10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110,
                                       120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230,
                                       240, 250, 260, 270, 280, 290, 300, 310, 320, 330, 340, 350};
constexpr double kHeadingThirties_deg[] = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
constexpr double kQuarter_deg = 90.0;

std::string card_point(double heading_deg) {
    constexpr const char* kCardinals[] = {"N", "E", "S", "W"};
    const int tens = static_cast<int>(std::lround(heading_deg / 10.0));
    if (std::fmod(heading_deg, kQuarter_deg) == 0.0)
        return kCardinals[static_cast<int>(heading_deg / kQuarter_deg)];
    return std::to_string(tens);
}

constexpr kit::Scale kHeadingScale = {
    .pivot = panel::kGyroPivot,
    .table = panel::kGyroTable,
    .minor_step = kHeadingStep_deg,
    .majors = kHeadingTens_deg,
    .labelled = kHeadingThirties_deg,
    .label = card_point,
};
constexpr kit::Mark kHeadingMajor = {84.0, 94.0, 2.0};
constexpr kit::Mark kHeadingMinor = {89.0, 94.0, 1.2};

void draw_gyro_markings(Canvas& canvas) {
    kit::scale(canvas, kHeadingScale, kGyroLegible.inside(kHeadingMajor, kHeadingMinor), kit::kMarking);
}

// "Turn_Coordinator": the face rings the picture's middle; above the ball's tube the pointer's
// marks stand where its tip reaches: the centre, the two-minute turn each way, and the ends.
constexpr kit::Bezel kTurnBezel = kit::panel_bezel(80.0, 83.0);
constexpr double kTurnCentre[] = {0};
constexpr double kTurnRates[] = {-panel::kStandardRateTurn, panel::kStandardRateTurn};
constexpr double kTurnEnds[] = {-panel::kTurnLimit, panel::kTurnLimit};

std::string turn_side(double turn_rate) { return turn_rate < 0 ? "L" : "R"; }

constexpr kit::Scale kTurnScale = {
    .pivot = panel::kTurnPivot,
    .table = panel::kTurnTable,
    .minor_step = 0.0,
    .majors = kTurnRates,
    .labelled = kTurnEnds,
    .wedges = kTurnCentre,
    .label = turn_side,
};

kit::ScaleStyle turn_style() {
    return {.major = {43.0, 54.0, 3.0},
            .minor = {46.0, 52.0, 1.6},
            .ends = kit::Mark{46.0, 52.0, 1.6},
            .wedge = {44.0, 7.0, 4.0},
            .label_radius_px = 52.0 + kTurnLegible.clear_px(),
            .label_anchor = kit::Anchor::near_side,
            .label_font = kTurnLegible.numerals()};
}

constexpr Point kTwoMinuteLegend = {84, 92};
constexpr Point kTurnLegend = {84, 151};

// The ball's tube: along the line the ball moves (down 1 for 10 across), ending short of the bezel,
// with the two wires that frame the ball when the turn is coordinated.
constexpr Colour kTubeFluid = Colour::rgb(0xc8c4b4);
constexpr Colour kTubeEdge = Colour::rgb(0x0b0b0c);
constexpr double kTubeHalfLength_px = 46.0;
constexpr double kTubeHalfWidth_px = 12.5;
constexpr double kWireLine_px = 1.6;
constexpr double kBallSlope = panel::kBallScaleY_px / panel::kBallScaleX_px;

Point ball_rest() {
    return {panel::kBallAt.x_px + (panel::kBall.width_px - 1) / 2.0,
            panel::kBallAt.y_px + (panel::kBall.height_px - 1) / 2.0};
}

Point along_tube(double dx_px) {
    const Point rest = ball_rest();
    return {rest.x + dx_px, rest.y + dx_px * kBallSlope};
}

// A stroke with round ends, as the glass of the tube is.
void rounded_stroke(Canvas& canvas, Point from, Point to, double half_px, Colour colour) {
    canvas.line(from, to, 2 * half_px, colour);
    canvas.fill_circle(from, half_px, colour);
    canvas.fill_circle(to, half_px, colour);
}

void draw_tube(Canvas& canvas) {
    const Point left = along_tube(-kTubeHalfLength_px), right = along_tube(kTubeHalfLength_px);
    rounded_stroke(canvas, left, right, kTubeHalfWidth_px + 1.0, kTubeEdge);
    rounded_stroke(canvas, left, right, kTubeHalfWidth_px, kTubeFluid);
    const double wire_px = panel::kBall.width_px / 2.0 + 1.0;
    for (double side : {-1.0, 1.0}) {
        const Point at = along_tube(side * wire_px);
        canvas.line({at.x, at.y - kTubeHalfWidth_px}, {at.x, at.y + kTubeHalfWidth_px}, kWireLine_px,
                    kTubeEdge);
    }
}

void draw_turn_markings(Canvas& canvas) {
    kit::scale(canvas, kTurnScale, turn_style(), kit::kMarking);
    canvas.text(kTwoMinuteLegend, "2 MIN", spaced(kTurnLegible.legends()), kit::kMarking);
    canvas.text(kTurnLegend, "TURN", spaced(kTurnLegible.legends()), kit::kMarking);
}

// The luminous copy: the markings and the tube, whose fluid glows at night so that the ball, which
// the night dims with the face, shows dark against it.
void draw_turn_lit(Canvas& canvas) {
    draw_tube(canvas);
    draw_turn_markings(canvas);
    kit::luminous(canvas);
}

void draw_turn_face(Canvas& canvas) {
    canvas.fill(kit::kPanel);
    kit::bezel(canvas, canvas.centre(), kTurnBezel);
    draw_tube(canvas);
    draw_turn_markings(canvas);
    kit::hub(canvas, kit::to_point(panel::kTurnPivot), dial::kHubRadius_px);
}

// The turn pointer: a broad blade from its hub to the marks.
constexpr kit::PointerShape kTurnPointerShape = {2.6, 2.4, 12.0, 0.6, 0.0, 0.0, 4.5};

void draw_turn_pointer(Canvas& canvas) {
    kit::pointer(canvas, kit::to_point(panel::kTurnPointerPivot), kTurnPointerShape, kit::kPanelPointer);
}

// The ball: black, lit from the top left, in the middle of its picture.
constexpr Colour kBallLight = Colour::rgb(0x5a5c60);
constexpr Colour kBallDark = Colour::rgb(0x050506);
constexpr double kBallRadius_px = 10.0;

void draw_ball(Canvas& canvas) {
    canvas.fill_ring_lit(canvas.centre(), 0.0, kBallRadius_px, kBallLight, kBallDark);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kVsiFace,          {.background = true,  .ground = kit::kPanel},      dial::face<panel::kVsiPivot, draw_vsi_markings>},
    {kModule, panel::kVsiFaceLit,       {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_vsi_markings>},
    {kModule, panel::kGyroFace,         {.background = true,  .ground = kit::kPanel},      dial::face<panel::kGyroPivot, draw_gyro_markings>},
    {kModule, panel::kGyroFaceLit,      {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_gyro_markings>},
    {kModule, panel::kTurnFace,         {.background = true,  .ground = kit::kPanel},      draw_turn_face},
    {kModule, panel::kTurnFaceLit,      {.background = false, .ground = kit::kDialCentre}, draw_turn_lit},
    {kModule, panel::kTurnPointer,      {.background = false, .ground = kit::kDialCentre}, draw_turn_pointer},
    {kModule, panel::kTurnPointerLit,   {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_turn_pointer>},
    {kModule, panel::kBall,             {.background = false, .ground = kTubeFluid},       draw_ball},
};
// clang-format on

} // namespace
