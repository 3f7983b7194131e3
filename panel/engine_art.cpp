// Pictures of the HxVarn engine group: the six faces, their luminous copies and the EGT cover.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/engine_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Font;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "HxVarn";

// How far each pointer reaches from its pivot: its picture's right edge.
constexpr double kLongReach_px = panel::kLongPointer.width_px - panel::kLongPointerPivot.x_px;
constexpr double kShortReach_px = panel::kShortPointer.width_px - panel::kShortPointerPivot.x_px;
constexpr double kEgtReach_px = panel::kEgtPointer.width_px - panel::kEgtPointerPivot.x_px;

// The lettering of all six faces, legible where the gauges are drawn at their nominal width.
constexpr kit::Legible kLegible = {panel::kRpmFace.width_px, panel::kEngineNominalWidth};
Font legends() { return kLegible.legends(); }
constexpr double kClear_px = kLegible.clear_px();

// A round case about the pointer's pivot, its bezel just beyond the pointer's tip.
constexpr double kBezel_px = 3.0;

constexpr kit::Face round_case(double inner_px) {
    return kit::panel_face(kit::panel_bezel(inner_px, inner_px + kBezel_px));
}

// The long-pointer dials: marks reaching in from under the tip, numerals inside them, clear of
// the marks by their sides nearest them.
constexpr kit::Mark kLongMajor = {kLongReach_px - 15.0, kLongReach_px - 2.0, 2.6};
constexpr kit::Mark kLongMinor = {kLongReach_px - 9.0, kLongReach_px - 2.0, 1.4};

kit::ScaleStyle long_scale() { return kLegible.inside(kLongMajor, kLongMinor); }
constexpr double kLongDialBezel_px = kLongReach_px;
constexpr double kFuelQtyBezel_px = kLongReach_px - 2.0; // its face is 9 px smaller

// A legend of lines centred on points of the face.
struct Line {
    Point at;
    const char* text;
};

void legend(Canvas& canvas, std::span<const Line> lines) {
    for (const Line& line : lines)
        canvas.text(line.at, line.text, legends(), kit::kMarking);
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

// "RPM": 50 to 110 outside for the long pointer, 0 to 50 inside for the short one. The short
// pointer rests at its 0 with the engine stopped and parks at its 50 whenever the long one turns:
// each end carries its own numeral just beyond the short pointer's tip, where it points at it,
// and the 50 stands where the outer scale has no numeral. The inner marks end well inside the
// tip, to leave the outer numerals room; the outer scale is numbered 60 to 100.
constexpr double kRpmOuterMarks_pct[] = {50, 60, 70, 80, 90, 100, 110};
constexpr double kRpmOuterNumbered_pct[] = {60, 70, 80, 90, 100};
constexpr double kRpmOuterStep_pct = 2;
constexpr double kRpmInnerMarks_pct[] = {0, 10, 20, 30, 40, 50};
constexpr double kRpmInnerNumbered_pct[] = {0, 50};
constexpr double kRpmInnerStep_pct = 5;
constexpr double kRpmInnerMarksTo_px = kShortReach_px - 8.0;

// The outer marks are shorter than the other dials', to leave room for the numerals of both scales.
kit::ScaleStyle rpm_outer() {
    const kit::Mark major = {kLongMajor.inner_px + 5.0, kLongMajor.outer_px, kLongMajor.line_px};
    kit::ScaleStyle style = long_scale();
    style.major = major;
    style.minor = {major.inner_px + 3.0, kLongMinor.outer_px, kLongMinor.line_px};
    style.label_radius_px = major.inner_px - kClear_px;
    return style;
}

kit::ScaleStyle rpm_inner() {
    return {.major = {kRpmInnerMarksTo_px - 7.0, kRpmInnerMarksTo_px, 2.2},
            .minor = {kRpmInnerMarksTo_px - 4.0, kRpmInnerMarksTo_px, 1.2},
            .ends = std::nullopt,
            .wedge = {},
            .arc_radius_px = kRpmInnerMarksTo_px,
            .arc_line_px = 1.2,
            .label_radius_px = kShortReach_px + kClear_px,
            .label_anchor = kit::Anchor::near_side,
            .label_font = legends()};
}
constexpr Line kRpmLegend[] = {{{114, 37}, "RPM"}, {{114, 56}, "%"}};

void rpm_markings(Canvas& canvas) {
    kit::scale(canvas,
               {.pivot = panel::kRpmPivot,
                .table = panel::kRpmHighTable,
                .minor_step = kRpmOuterStep_pct,
                .majors = kRpmOuterMarks_pct,
                .labelled = kRpmOuterNumbered_pct},
               rpm_outer(), kit::kMarking);
    kit::scale(canvas,
               {.pivot = panel::kRpmPivot,
                .table = panel::kRpmLowTable,
                .minor_step = kRpmInnerStep_pct,
                .majors = kRpmInnerMarks_pct,
                .labelled = kRpmInnerNumbered_pct},
               rpm_inner(), kit::kMarking);
    legend(canvas, kRpmLegend);
}

// "EGT": an arc left of the pivot under the pointer's tip, numbered inside it, so that everything
// it prints lies within its luminous copy (the 10 at the top end too close to the 8 to carry a
// numeral); the legend stands outside the arc at its ends, on the face and the copy, where the
// pointer never reaches and the copy glows at night. The cover drawn over the pointer caps its root.
constexpr double kEgtMarks_units[] = {2, 4, 6, 8, 10};
constexpr double kEgtNumbered_units[] = {2, 4, 6, 8};
constexpr double kEgtStep_units = 1;
constexpr double kEgtCase_px = 95.0;
constexpr kit::Mark kEgtMajor = {kEgtReach_px - 7.0, kEgtReach_px, 2.4};

kit::ScaleStyle egt_arc_style() {
    kit::ScaleStyle style = kLegible.inside(kEgtMajor, {kEgtReach_px - 4.0, kEgtReach_px, 1.3});
    style.ends = kEgtMajor;
    style.arc_radius_px = kEgtReach_px;
    style.arc_line_px = 1.4;
    return style;
}
constexpr Line kEgtLegend[] = {{{83, 25}, "EGT"}, {{73, 43}, "\u00b0C"}, {{86, 169}, "\u00d7100"}};

void egt_markings(Canvas& canvas, Point origin) {
    kit::scale(canvas,
               {.pivot = panel::kEgtPivot,
                .table = panel::kEgtTable,
                .minor_step = kEgtStep_units,
                .majors = kEgtMarks_units,
                .labelled = kEgtNumbered_units},
               egt_arc_style(), kit::kMarking, origin);
    for (const Line& line : kEgtLegend)
        canvas.text(kit::minus(line.at, origin), line.text, legends(), kit::kMarking);
}

void egt_face(Canvas& canvas) {
    kit::dial_face(canvas, canvas.centre(), round_case(kEgtCase_px));
    egt_markings(canvas, {0, 0});
}

void egt_arc_lit(Canvas& canvas) {
    egt_markings(canvas, kit::to_point(panel::kEgtArcLitAt));
    kit::luminous(canvas);
}

// The cover: a cap over the pointer's root.
constexpr double kEgtCap_px = 9.0;
constexpr double kEgtCapEdge_px = 1.0;

void egt_cover(Canvas& canvas) {
    canvas.fill_circle(kit::to_point(panel::kEgtPivot), kEgtCap_px + kEgtCapEdge_px, kit::kBezelEdge);
    kit::hub(canvas, kit::to_point(panel::kEgtPivot), kEgtCap_px, kit::kBezelDark, kit::kHub);
}

// The other long-pointer dials: a scale, finer marks where it has room, a legend.
struct LongDial {
    kit::Scale scale;
    std::span<const double> fine;
    std::span<const Line> legend;
};

template <const LongDial& Dial> void long_dial(Canvas& canvas) {
    kit::scale(canvas, Dial.scale, long_scale(), kit::kMarking);
    kit::marks(canvas, Dial.scale, Dial.fine, kLongMinor, kit::kMarking);
    legend(canvas, Dial.legend);
}

// "Fuel_Flow": thousands of pounds an hour. From 3 to 12 the scale is crammed into a quarter
// turn, so it is numbered every 3 there, clear of a pointer at any flow between.
constexpr double kFlowMarks_kpph[] = {0, 1, 2, 3, 6, 9, 12};
constexpr double kFlowHalves_kpph[] = {0.5, 1.5, 2.5};
constexpr Line kFlowLegend[] = {
    {{131, 56}, "FUEL"}, {{131, 74}, "FLOW"}, {{134, 120}, "LB/HR"}, {{134, 138}, "\u00d71000"}};

constexpr LongDial kFuelFlowDial = {
    .scale = {.pivot = panel::kFuelFlowPivot,
              .table = panel::kFuelFlowTable,
              .minor_step = 1,
              .majors = kFlowMarks_kpph,
              .labelled = kFlowMarks_kpph},
    .fine = kFlowHalves_kpph,
    .legend = kFlowLegend,
};

// "Fuel_Qty": hundreds of pounds, from E(mpty).
constexpr double kQtyMarks_100lb[] = {0, 10, 20, 30, 32};
constexpr double kQtyNumbered_100lb[] = {0, 10, 20, 30};

std::string fuel_label(double value) { return value == 0 ? "E" : kit::magnitude(value); }

constexpr Line kQtyLegend[] = {{{136, 74}, "FUEL"}, {{136, 92}, "LB"}, {{136, 110}, "\u00d7100"}};

constexpr LongDial kFuelQtyDial = {
    .scale = {.pivot = panel::kFuelQtyPivot,
              .table = panel::kFuelQtyTable,
              .minor_step = 2,
              .majors = kQtyMarks_100lb,
              .labelled = kQtyNumbered_100lb,
              .label = fuel_label},
    .fine = {},
    .legend = kQtyLegend,
};

// "Oil_Press" and "Oil_Temp": numbered where there is room, the legend in the gap the pointer
// never sweeps.
constexpr double kPressMarks[] = {0, 50, 70, 90, 110, 130, 150};
constexpr double kPressNumbered[] = {0, 50, 70, 90, 130, 150};
constexpr Line kPressLegend[] = {{{78, 118}, "OIL"}, {{128, 118}, "PSI"}};

constexpr LongDial kOilPressDial = {
    .scale = {.pivot = panel::kOilPivot,
              .table = panel::kOilPressTable,
              .minor_step = 10,
              .majors = kPressMarks,
              .labelled = kPressNumbered},
    .fine = {},
    .legend = kPressLegend,
};

constexpr double kTempMarks_c[] = {0, 20, 40, 50, 60, 70, 80, 90, 100, 125, 150};
constexpr double kTempNumbered_c[] = {0, 40, 60, 80, 100, 150};
constexpr Line kTempLegend[] = {{{100, 125}, "OIL"}, {{100, 143}, "\u00b0C"}};

constexpr LongDial kOilTempDial = {
    .scale = {.pivot = panel::kOilPivot,
              .table = panel::kOilTempTable,
              .minor_step = 10,
              .majors = kTempMarks_c,
              .labelled = kTempNumbered_c},
    .fine = {},
    .legend = kTempLegend,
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
