// Pictures of the HxVarn engine group: the six faces, their luminous copies and the EGT cover.
#include <array>
#include <optional>
#include <span>
#include <string>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/engine_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "HxVarn";

// How far each pointer reaches from its pivot: its picture's right edge.
constexpr double kLongReach_px = panel::kLongPointer.width_px - panel::kLongPointerPivot.x_px;
constexpr double kShortReach_px = panel::kShortPointer.width_px - panel::kShortPointerPivot.x_px;
constexpr double kEgtReach_px = panel::kEgtPointer.width_px - panel::kEgtPointerPivot.x_px;

// A round case about the pointer's pivot, its bezel just beyond the pointer's tip.
constexpr double kBezel_px = 3.0;

constexpr kit::Face round_case(double inner_px) {
    return kit::panel_face(kit::panel_bezel(inner_px, inner_px + kBezel_px));
}

// The long-pointer dials: marks reaching in from under the tip, numerals inside them.
constexpr kit::ScaleStyle kLongScale = {
    .major = {kLongReach_px - 15.0, kLongReach_px - 2.0, 2.6},
    .minor = {kLongReach_px - 9.0, kLongReach_px - 2.0, 1.4},
    .ends = std::nullopt,
    .wedge = {},
    .label_radius_px = kLongReach_px - 34.0,
    .label_font = {18.0, true, true},
};
constexpr double kLongDialBezel_px = kLongReach_px;
constexpr double kFuelQtyBezel_px = kLongReach_px - 2.0; // its face is 9 px smaller

constexpr art::Font kLegendFont = {13.0, true, true};
constexpr art::Font kLegendSmallFont = {10.0, true, true};
constexpr double kLegendLine_px = 14.0;

// A legend of one or two lines, centred on a point of the face.
void legend(Canvas& canvas, Point at, const char* first, const char* second) {
    canvas.text(at, first, kLegendFont, kit::kMarking);
    if (second)
        canvas.text({at.x, at.y + kLegendLine_px}, second, kLegendSmallFont, kit::kMarking);
}

// A face and its luminous copy from one drawing of its markings.
template <void (*Markings)(Canvas&), gauge::PixelPoint Pivot, double Bezel_px> void face(Canvas& canvas) {
    kit::dial_face(canvas, kit::to_point(Pivot), round_case(Bezel_px));
    Markings(canvas);
}

template <void (*Markings)(Canvas&)> void luminous_copy(Canvas& canvas) {
    Markings(canvas);
    kit::luminous(canvas);
}

// "RPM": 50 to 110 outside for the long pointer, 10 to 40 inside for the short one.
constexpr double kRpmOuterMarks_pct[] = {50, 60, 70, 80, 90, 100, 110};
constexpr double kRpmInnerMarks_pct[] = {10, 20, 30, 40};
constexpr double kRpmOuterStep_pct = 2;

constexpr kit::ScaleStyle kRpmInner = {
    .major = {kShortReach_px - 9.0, kShortReach_px - 1.0, 2.2},
    .minor = {kShortReach_px - 5.0, kShortReach_px - 1.0, 1.2},
    .ends = std::nullopt,
    .wedge = {},
    .label_radius_px = kShortReach_px - 23.0,
    .label_font = {12.0, true, true},
};
constexpr Point kRpmLegend = {124, 72};

void rpm_markings(Canvas& canvas) {
    kit::scale(canvas,
               {.pivot = panel::kRpmPivot,
                .table = panel::kRpmHighTable,
                .minor_step = kRpmOuterStep_pct,
                .majors = kRpmOuterMarks_pct,
                .labelled = kRpmOuterMarks_pct},
               kLongScale, kit::kMarking);
    kit::scale(canvas,
               {.pivot = panel::kRpmPivot,
                .table = panel::kRpmLowTable,
                .minor_step = 0,
                .majors = kRpmInnerMarks_pct,
                .labelled = kRpmInnerMarks_pct},
               kRpmInner, kit::kMarking);
    legend(canvas, kRpmLegend, "RPM", "%");
}

// "EGT": an arc left of the pivot, under the short pointer's reach, numerals beyond it; the
// cover over the pointer's root carries the legend.
constexpr double kEgtMarks_units[] = {2, 4, 6, 8, 10};
constexpr double kEgtStep_units = 1;
constexpr double kEgtCase_px = 95.0;

constexpr kit::ScaleStyle kEgtArc = {
    .major = {kEgtReach_px - 12.0, kEgtReach_px, 2.4},
    .minor = {kEgtReach_px - 6.0, kEgtReach_px, 1.3},
    .ends = kit::Mark{kEgtReach_px - 12.0, kEgtReach_px, 2.4},
    .wedge = {},
    .arc_radius_px = kEgtReach_px,
    .arc_line_px = 1.4,
    .label_radius_px = kEgtReach_px + 2.0,
    .label_anchor = kit::Anchor::near_side,
    .label_font = {13.0, true, true},
};

void egt_arc(Canvas& canvas, Point origin) {
    kit::scale(canvas,
               {.pivot = panel::kEgtPivot,
                .table = panel::kEgtTable,
                .minor_step = kEgtStep_units,
                .majors = kEgtMarks_units,
                .labelled = kEgtMarks_units},
               kEgtArc, kit::kMarking, origin);
}

void egt_face(Canvas& canvas) {
    kit::dial_face(canvas, canvas.centre(), round_case(kEgtCase_px));
    egt_arc(canvas, {0, 0});
}

void egt_arc_lit(Canvas& canvas) {
    egt_arc(canvas, kit::to_point(panel::kEgtArcLitAt));
    kit::luminous(canvas);
}

// The cover: a cap over the pointer's root and a plate to its right with the legend.
constexpr double kEgtCap_px = 9.0;
constexpr Point kEgtPlate = {141, 58};
constexpr double kEgtPlateWidth_px = 46.0;
constexpr double kEgtPlateHeight_px = 80.0;
constexpr double kEgtPlateCorner_px = 6.0;
constexpr double kEgtPlateEdge_px = 1.0;
constexpr double kEgtLegendGap_px = 17.0;
constexpr art::Font kEgtLegendFont = {12.0, true, true};

void egt_cover(Canvas& canvas) {
    canvas.fill_circle(kit::to_point(panel::kEgtPivot), kEgtCap_px + kEgtPlateEdge_px, kit::kBezelEdge);
    kit::hub(canvas, kit::to_point(panel::kEgtPivot), kEgtCap_px, kit::kBezelDark, kit::kHub);
    canvas.fill_rounded_rect(kEgtPlate, kEgtPlateWidth_px, kEgtPlateHeight_px, kEgtPlateCorner_px,
                             kit::kBezelEdge);
    canvas.fill_rounded_rect({kEgtPlate.x + kEgtPlateEdge_px, kEgtPlate.y + kEgtPlateEdge_px},
                             kEgtPlateWidth_px - 2 * kEgtPlateEdge_px,
                             kEgtPlateHeight_px - 2 * kEgtPlateEdge_px, kEgtPlateCorner_px - kEgtPlateEdge_px,
                             kit::kDialRim);
    const double x = kEgtPlate.x + kEgtPlateWidth_px / 2;
    const double top = kEgtPlate.y + kEgtPlateHeight_px / 2 - kEgtLegendGap_px;
    const char* lines[] = {"EXH", "\u00b0C", "\u00d7100"};
    for (int i = 0; i < 3; ++i)
        canvas.text({x, top + i * kEgtLegendGap_px}, lines[i], kEgtLegendFont, kit::kMarking);
}

// The other long-pointer dials: a scale, finer marks where it has room, a legend of two lines.
struct LongDial {
    kit::Scale scale;
    std::span<const double> fine;
    Point legend;
    const char* title;
    const char* unit;
};

template <const LongDial& Dial> void long_dial(Canvas& canvas) {
    kit::scale(canvas, Dial.scale, kLongScale, kit::kMarking);
    kit::marks(canvas, Dial.scale, Dial.fine, kLongScale.minor, kit::kMarking);
    legend(canvas, Dial.legend, Dial.title, Dial.unit);
}

// "Fuel_Flow": thousands of pounds an hour; 3 and 4 stand close, so their numerals step apart.
constexpr double kFlowMarks_kpph[] = {0, 1, 2, 3, 4, 6, 8, 10, 12};
constexpr double kFlowHalves_kpph[] = {0.5, 1.5, 2.5};
constexpr kit::Nudge kFlowNudges[] = {{3, -5.0, 0.0}, {4, 5.0, 0.0}};

constexpr LongDial kFuelFlowDial = {
    .scale = {.pivot = panel::kFuelFlowPivot,
              .table = panel::kFuelFlowTable,
              .minor_step = 1,
              .majors = kFlowMarks_kpph,
              .labelled = kFlowMarks_kpph,
              .nudges = kFlowNudges},
    .fine = kFlowHalves_kpph,
    .legend = {138, 62},
    .title = "FUEL FLOW",
    .unit = "LB/HR \u00d7 1000",
};

// "Fuel_Qty": hundreds of pounds, from E(mpty).
constexpr double kQtyMarks_100lb[] = {0, 10, 20, 30, 32};

std::string fuel_label(double value) { return value == 0 ? "E" : kit::magnitude(value); }

constexpr LongDial kFuelQtyDial = {
    .scale = {.pivot = panel::kFuelQtyPivot,
              .table = panel::kFuelQtyTable,
              .minor_step = 2,
              .majors = kQtyMarks_100lb,
              .labelled = kQtyMarks_100lb,
              .label = fuel_label},
    .fine = {},
    .legend = {95, 122},
    .title = "FUEL",
    .unit = "LB \u00d7 100",
};

// "Oil_Press" and "Oil_Temp": the legend in the gap the pointer never sweeps.
constexpr double kPressMarks[] = {0, 50, 70, 90, 110, 130, 150};

constexpr LongDial kOilPressDial = {
    .scale = {.pivot = panel::kOilPivot,
              .table = panel::kOilPressTable,
              .minor_step = 10,
              .majors = kPressMarks,
              .labelled = kPressMarks},
    .fine = {},
    .legend = {121, 128},
    .title = "OIL",
    .unit = "PSI",
};

constexpr double kTempMarks_c[] = {0, 20, 40, 50, 60, 70, 80, 90, 100, 125, 150};
constexpr double kTempLabels_c[] = {0, 20, 40, 60, 80, 100, 150};

constexpr LongDial kOilTempDial = {
    .scale = {.pivot = panel::kOilPivot,
              .table = panel::kOilTempTable,
              .minor_step = 10,
              .majors = kTempMarks_c,
              .labelled = kTempLabels_c},
    .fine = {},
    .legend = {85, 128},
    .title = "OIL",
    .unit = "\u00b0C",
};

constexpr art::Quantising kFace = {.background = true, .ground = kit::kPanel};
constexpr art::Quantising kOverDial = {.background = false, .ground = kit::kDialCentre};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kRpmFace,          kFace,     face<rpm_markings, panel::kRpmPivot, kLongDialBezel_px>},
    {kModule, panel::kRpmFaceLit,       kOverDial, luminous_copy<rpm_markings>},
    {kModule, panel::kEgtFace,          kFace,     egt_face},
    {kModule, panel::kEgtArcLit,        kOverDial, egt_arc_lit},
    {kModule, panel::kEgtCover,         kOverDial, egt_cover},
    {kModule, panel::kFuelFlowFace,     kFace,     face<long_dial<kFuelFlowDial>, panel::kFuelFlowPivot, kLongDialBezel_px>},
    {kModule, panel::kFuelFlowFaceLit,  kOverDial, luminous_copy<long_dial<kFuelFlowDial>>},
    {kModule, panel::kFuelQtyFace,      kFace,     face<long_dial<kFuelQtyDial>, panel::kFuelQtyPivot, kFuelQtyBezel_px>},
    {kModule, panel::kFuelQtyFaceLit,   kOverDial, luminous_copy<long_dial<kFuelQtyDial>>},
    {kModule, panel::kOilPressFace,     kFace,     face<long_dial<kOilPressDial>, panel::kOilPivot, kLongDialBezel_px>},
    {kModule, panel::kOilPressFaceLit,  kOverDial, luminous_copy<long_dial<kOilPressDial>>},
    {kModule, panel::kOilTempFace,      kFace,     face<long_dial<kOilTempDial>, panel::kOilPivot, kLongDialBezel_px>},
    {kModule, panel::kOilTempFaceLit,   kOverDial, luminous_copy<long_dial<kOilTempDial>>},
};
// clang-format on

} // namespace
