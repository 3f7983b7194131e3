// Pictures of the HxVarn electrical group: the voltmeter's and ammeter's faces and luminous copies.
#include <array>
#include <optional>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/electrical_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "HxVarn";

// The short pointer's reach from the pivot: marks end under its tip, numerals stand beyond.
constexpr double kReach_px = panel::kShortPointer.width_px - panel::kShortPointerPivot.x_px;

constexpr kit::Plate kCase = {
    8.0, 3.0, kit::kBezelEdge, kit::kBezelLight, kit::kBezelDark, kit::kPanelGround};

// Lettering legible where the gauges are drawn at their nominal width, each thing printed clear of
// the next by a pixel there and a little more.
constexpr kit::Legible kLegible = {panel::kVoltmeterFace.width_px, panel::kElectricalNominalWidth};
// The faces are small: numerals and legends narrower than the other dials', the legends' letters
// spaced so that they do not run together.
constexpr double kNarrower = 0.9;
constexpr double kLegendNarrower = 0.78;
constexpr double kLetterSpacing_px = 1.2;
art::Font legends() {
    art::Font font = kLegible.legends();
    font.width *= kLegendNarrower;
    font.spacing_px = kLetterSpacing_px;
    return font;
}

// The marks reach in from under the pointer's tip and the numerals stand inside them: beyond the
// tip the face has no room for them.
constexpr kit::Mark kMajor = {kReach_px - 9.0, kReach_px, 2.0};
constexpr double kLabelInset_px = 1.5; // a little more room, where the numerals stand between marks

kit::ScaleStyle arc() {
    kit::ScaleStyle style = kLegible.inside(kMajor, {kReach_px - 7.0, kReach_px, 1.1});
    style.ends = kMajor;
    style.arc_radius_px = kReach_px;
    style.arc_line_px = 1.0;
    style.label_radius_px -= kLabelInset_px;
    style.label_font.width *= kNarrower;
    return style;
}

// The legend right of the pivot, below the arc, where neither pointer rests.
constexpr Point kLegend = {108, 75};

// "Voltmeter": marked where the face is known by, numbered at 10, 24 and 30 (the marks between
// stand too close for numerals at this size), finer marks where they have room to be told apart.
constexpr double kVoltMarks_v[] = {10, 20, 22, 24, 25, 26, 30};
constexpr double kVoltNumbered_v[] = {10, 24, 30};
constexpr double kVoltFine_v[] = {21, 23, 28};

void voltmeter_markings(Canvas& canvas) {
    const kit::Scale scale = {
        .pivot = panel::kElectricalPivot,
        .table = panel::kVoltmeterTable,
        .minor_step = 0,
        .majors = kVoltMarks_v,
        .labelled = kVoltNumbered_v,
    };
    kit::scale(canvas, scale, arc(), kit::kMarking);
    kit::marks(canvas, scale, kVoltFine_v, arc().minor, kit::kMarking);
    canvas.text(kLegend, "VOLTS", legends(), kit::kMarking);
}

// "Ammeter": the face is marked on to 200, a step of 50 beyond the pointer's last table point,
// at the angle the last step turns; numbered at 0 and 100, where there is room.
constexpr gauge::CalPoint kAmmeterFaceEnd = {130, 49, 200};
constexpr auto kAmmeterFace = [] {
    std::array<gauge::CalPoint, std::size(panel::kAmmeterTable) + 1> table{};
    for (size_t i = 0; i < std::size(panel::kAmmeterTable); ++i)
        table[i] = panel::kAmmeterTable[i];
    table.back() = kAmmeterFaceEnd;
    return table;
}();
constexpr double kAmpMarks_a[] = {0, 50, 100, 150, 200};
constexpr double kAmpNumbered_a[] = {0, 100};
constexpr double kAmpFine_a[] = {10, 20, 30, 40, 60, 70, 125, 175}; // from 70 to 100 too close for more

void ammeter_markings(Canvas& canvas) {
    const kit::Scale scale = {
        .pivot = panel::kElectricalPivot,
        .table = kAmmeterFace,
        .minor_step = 0,
        .majors = kAmpMarks_a,
        .labelled = kAmpNumbered_a,
    };
    kit::scale(canvas, scale, arc(), kit::kMarking);
    kit::marks(canvas, scale, kAmpFine_a, arc().minor, kit::kMarking);
    canvas.text(kLegend, "AMPS", legends(), kit::kMarking);
}

template <void (*Markings)(Canvas&)> void face(Canvas& canvas) {
    kit::plate_face(canvas, kCase);
    Markings(canvas);
}

template <void (*Markings)(Canvas&)> void luminous_copy(Canvas& canvas) {
    Markings(canvas);
    kit::luminous(canvas);
}

constexpr art::Quantising kFace = {.background = true, .ground = kit::kPanel};
constexpr art::Quantising kOverDial = {.background = false, .ground = kit::kDialCentre};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kVoltmeterFace,    kFace,     face<voltmeter_markings>},
    {kModule, panel::kVoltmeterFaceLit, kOverDial, luminous_copy<voltmeter_markings>},
    {kModule, panel::kAmmeterFace,      kFace,     face<ammeter_markings>},
    {kModule, panel::kAmmeterFaceLit,   kOverDial, luminous_copy<ammeter_markings>},
};
// clang-format on

} // namespace
