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

constexpr kit::ScaleStyle kArc = {
    .major = {kReach_px - 9.0, kReach_px, 2.0},
    .minor = {kReach_px - 5.0, kReach_px, 1.1},
    .ends = kit::Mark{kReach_px - 9.0, kReach_px, 2.0},
    .wedge = {},
    .arc_radius_px = kReach_px,
    .arc_line_px = 1.0,
    .label_radius_px = kReach_px + 3.0,
    .label_anchor = kit::Anchor::near_side,
    .label_font = {10.0, true, true},
};

constexpr art::Font kLegendFont = {9.0, true, false};
constexpr Point kLegend = {74, 83}; // below the pivot, where the pointer never points

// "Voltmeter": the marks the face is known by, and finer ones where they have room.
constexpr double kVoltMarks_v[] = {10, 20, 22, 24, 25, 26, 30};
constexpr double kVoltFine_v[] = {21, 23, 27, 28, 29};

void voltmeter_markings(Canvas& canvas) {
    const kit::Scale scale = {
        .pivot = panel::kElectricalPivot,
        .table = panel::kVoltmeterTable,
        .minor_step = 0,
        .majors = kVoltMarks_v,
        .labelled = kVoltMarks_v,
    };
    kit::scale(canvas, scale, kArc, kit::kMarking);
    kit::marks(canvas, scale, kVoltFine_v, kArc.minor, kit::kMarking);
    canvas.text(kLegend, "VOLTS", kLegendFont, kit::kMarking);
}

// "Ammeter": the face is marked on to 200, a step of 50 beyond the pointer's last table point,
// at the angle the last step turns.
constexpr gauge::CalPoint kAmmeterFaceEnd = {130, 49, 200};
constexpr auto kAmmeterFace = [] {
    std::array<gauge::CalPoint, std::size(panel::kAmmeterTable) + 1> table{};
    for (size_t i = 0; i < std::size(panel::kAmmeterTable); ++i)
        table[i] = panel::kAmmeterTable[i];
    table.back() = kAmmeterFaceEnd;
    return table;
}();
constexpr double kAmpMarks_a[] = {0, 50, 100, 150, 200};
constexpr double kAmpFine_a[] = {10, 20, 30, 40, 60, 70, 80, 90, 125, 175};

void ammeter_markings(Canvas& canvas) {
    const kit::Scale scale = {
        .pivot = panel::kElectricalPivot,
        .table = kAmmeterFace,
        .minor_step = 0,
        .majors = kAmpMarks_a,
        .labelled = kAmpMarks_a,
    };
    kit::scale(canvas, scale, kArc, kit::kMarking);
    kit::marks(canvas, scale, kAmpFine_a, kArc.minor, kit::kMarking);
    canvas.text(kLegend, "AMPS", kLegendFont, kit::kMarking);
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
