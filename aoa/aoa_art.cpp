// Pictures of the Zarek AOA gauge: the dial face with its scale, and the needle.
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "aoa/aoa_table.h"
#include "art/dial_kit.h"
#include "art/recipe.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;

constexpr const char* kModule = "Zarek_AOA";

constexpr Colour kPanel = Colour::rgb(0x26282a);
constexpr Colour kBezelEdge = Colour::rgb(0x0c0c0d);
constexpr Colour kBezelLight = Colour::rgb(0x8c8f94);
constexpr Colour kBezelDark = Colour::rgb(0x151618);
constexpr Colour kDialCentre = Colour::rgb(0x2a2b2e);
constexpr Colour kLegendSmall = Colour::rgb(0xb4b3ab);
constexpr Colour kRedBand = Colour::rgb(0xd2322b);

constexpr kit::Face kCase = {
    .panel = kPanel,
    .flange = std::nullopt,
    .screw = {.radius_px = 7.5,
              .rim_px = 1.0,
              .head_inset_px = 1.0,
              .head_line_px = 1.8,
              .head_angle_deg = -35.0,
              .cross = false,
              .rim = kBezelEdge,
              .light = kit::kScrewLight,
              .dark = kit::kScrewDark,
              .head = kit::kScrewSlot},
    .screw_inset_px = 15.0,
    .screw_corners = kit::kAllCorners,
    .bezel = {.inner_px = 127.0,
              .outer_px = 137.0,
              .edge_px = 1.5,
              .lip_px = 1.0,
              .edge = kBezelEdge,
              .light = kBezelLight,
              .dark = kBezelDark,
              .lip_light = kBezelDark,
              .lip_dark = kBezelLight,
              .ground = {kDialCentre, Colour::rgb(0x161719)}},
};

constexpr double kScaleArc_px = 121.0;
constexpr kit::ScaleStyle kScaleStyle = {
    .major = {101.0, kScaleArc_px, 3.2},
    .minor = {109.0, kScaleArc_px, 2.2},
    .ends = kit::Mark{109.0, kScaleArc_px, 2.2}, // the lower end carries a stop as long as a minor mark
    .wedge = {},
    .arc_radius_px = kScaleArc_px,
    .arc_line_px = 1.6,
    .label_radius_px = 86.0,
    .label_anchor = kit::Anchor::centre,
    .label_font = {19.0, true, true},
};
constexpr kit::Mark kUnitMark = {115.0, kScaleArc_px, 1.1};
constexpr double kBandInner_px = 112.0;
constexpr double kMinorStep_units = 5;

constexpr art::Font kLegendFont = {19.0, true, false};
constexpr art::Font kLegendSmallFont = {10.5, true, false};
constexpr Point kLegendOffset_px = {50.0, 44.0}; // from the pivot into the unused lower right
constexpr double kLegendLineGap_px = 19.0;

constexpr double units_for(double raw) { return (aoa::kMarkZeroRaw - raw) / aoa::kRawPerUnit; }

// The calibration table in the printed scale's units, which the dial is marked in.
constexpr auto kUnitsTable = [] {
    std::array<gauge::CalPoint, std::size(aoa::kCalibration)> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {aoa::kCalibration[i].x_px, aoa::kCalibration[i].y_px,
                    units_for(aoa::kCalibration[i].value)};
    return table;
}();
constexpr auto kMarks = kit::as_values(aoa::kMarks_units);

constexpr kit::Scale kScale = {
    .pivot = aoa::kPivot,
    .table = kUnitsTable,
    .minor_step = kMinorStep_units,
    .majors = kMarks,
    .labelled = kMarks,
    .label = kit::signed_number,
};

void draw_scale(Canvas& canvas) {
    const double high_units = units_for(aoa::kRawMin);
    kit::band(canvas, kScale, aoa::kRedBandFrom_units, high_units, kBandInner_px, kScaleArc_px, kRedBand);
    kit::scale(canvas, kScale, kScaleStyle, kit::kMarking);
    // Every unit between the marks, where no other mark stands.
    std::vector<double> units;
    for (double u = std::ceil(units_for(aoa::kRawMax)) + 1; u < high_units; ++u)
        if (std::fmod(u, kMinorStep_units) != 0)
            units.push_back(u);
    kit::marks(canvas, kScale, units, kUnitMark, kit::kMarking);
}

void draw_legend(Canvas& canvas, Point pivot) {
    const Point at = {pivot.x + kLegendOffset_px.x, pivot.y + kLegendOffset_px.y};
    canvas.text(at, "AOA", kLegendFont, kit::kMarking);
    canvas.text({at.x, at.y + kLegendLineGap_px}, "UNITS", kLegendSmallFont, kLegendSmall);
}

void draw_face(Canvas& canvas) {
    const Point pivot = kit::to_point(aoa::kPivot);
    kit::dial_face(canvas, pivot, kCase);
    draw_scale(canvas);
    draw_legend(canvas, pivot);
}

// Blade half widths at the hub and the shoulder, the taper, tip, counterweight and hub (kit::PointerShape).
constexpr kit::PointerShape kNeedleShape = {3.0, 2.0, 34.0, 0.6, 27.0, 4.0, 8.5};
constexpr kit::PointerColours kNeedleColours = {Colour::rgb(0xf4f2ea), Colour::rgb(0x46484c), kit::kHub,
                                                kit::kHubCap};

// The tip ends flush with the picture's right edge, where the second reference point lies.
void draw_needle(Canvas& canvas) {
    static_assert(aoa::kNeedleTip.x_px == aoa::kNeedle.width_px);
    kit::pointer(canvas, kit::to_point(aoa::kNeedlePivot), kNeedleShape, kNeedleColours);
}

const art::Registration kRegistered{
    {kModule, aoa::kFace, {.background = true, .ground = kPanel}, draw_face},
    {kModule, aoa::kNeedle, {.background = false, .ground = kDialCentre}, draw_needle},
};

} // namespace
