// Pictures of the HxVarn hydraulic, de-ice and control-surface group.
#include <algorithm>
#include <string>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/hydraulics_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr double kHalfPixel_px = 0.5;
constexpr double kLampLegendGap_px = 4.0;
constexpr double kToggleRecess_px = 3.0;
constexpr double kOnOffGap_px = 3.0;
constexpr double kButtonLegendGap_px = 5.0; // from a button's or lever's picture to its legend
constexpr double kEdgeClear_px = 4.0;       // from the plate's edge

// The dial's marks stand where the exhaust pointer's tip reaches, its numerals inside them (beyond
// the tip the bezel leaves them no room), all legible where the gauge is drawn at its nominal
// width and clear of one another by a pixel there and a little more.
constexpr double kPointerReach_px =
    panel::kEgtPointer.width_px - kHalfPixel_px - panel::kEgtPointerPivot.x_px;
constexpr kit::Bezel kDialBezel = kit::panel_bezel(74.0, 81.0);
constexpr kit::Mark kPressureMajor = {kPointerReach_px - 8.0, kPointerReach_px + 1.0, 2.4};
constexpr kit::Legible kLegible = {panel::kHydraulicFace.width_px, panel::kHydraulicNominalWidth};
constexpr double kNarrowLegend = 0.8; // the unit passes between the numerals below the pivot

kit::ScaleStyle pressure_style() {
    return kLegible.inside(kPressureMajor, {kPointerReach_px - 5.0, kPointerReach_px + 1.0, 1.4});
}
constexpr int kMinorsPerMajor = 4;
constexpr double kMajors[] = {0, panel::kHydraulicMarkStep, 2 * panel::kHydraulicMarkStep,
                              3 * panel::kHydraulicMarkStep, panel::kHydraulicMax};
constexpr double kHubRadius_px = 4.0;

// The numerals count the majors: 0 to 4.
std::string mark_number(double value) { return std::to_string(int(value / panel::kHydraulicMarkStep + 0.5)); }

// The table is the one the gauge's needle is calibrated with, so marks and needle cannot drift
// apart when a point is edited. Labels come from mark_number, which adds 0.5 before cutting to a
// whole number so that a quotient just under 3 still prints as 3.
constexpr kit::Scale kPressureScale = {
    .pivot = panel::kHydraulicPivot,
    .table = panel::kHydraulicTable,
    .minor_step = panel::kHydraulicMarkStep / kMinorsPerMajor,
    .majors = kMajors,
    .labelled = kMajors,
    .label = mark_number,
};

// The dial's markings and its unit below the pivot, on a picture whose top-left lies at `origin`
// on the face; its name stands on the plate above it.
constexpr double kUnitBelow_px = 21.0;
constexpr double kNameAbove_px = 93.0;

void pressure_markings(Canvas& canvas, Point origin) {
    kit::scale(canvas, kPressureScale, pressure_style(), kit::kMarking, origin);
    const Point pivot = kit::minus(kit::to_point(panel::kHydraulicPivot), origin);
    art::Font unit = kLegible.legends();
    unit.width = kNarrowLegend;
    canvas.text({pivot.x, pivot.y + kUnitBelow_px}, "PSI \u00d710", unit, kit::kMarking);
}

void pressure_name(Canvas& canvas) {
    const Point pivot = kit::to_point(panel::kHydraulicPivot);
    canvas.text({pivot.x, pivot.y - kNameAbove_px}, "HYD PRESS", kLegible.legends(), kit::kMarking);
}

void hydraulic_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kHydraulicFace, panel::kHydraulicNominalWidth);
    sw::plate(canvas);
    const Point pivot = kit::to_point(panel::kHydraulicPivot);
    kit::bezel(canvas, pivot, kDialBezel);
    pressure_markings(canvas, {0, 0});
    pressure_name(canvas);
    kit::hub(canvas, pivot, kHubRadius_px);
    // The switch EMER FUEL's, read the same way, ON up; here its name and its ON and OFF stand at
    // its left, and the lamp's legend beneath the lamp, clear of the dial.
    const gauge::PictureSize toggle = {panel::kGuardedToggleOff.id, panel::kGuardedToggleOff.width_px,
                                       panel::kGuardedToggleOff.height_px - int(sw::kGuardedToggleFoot_px)};
    sw::recess(canvas, panel::kAlternateAt, toggle, kToggleRecess_px);
    sw::on_off(canvas, panel::kAlternateAt, toggle, -1, font, kOnOffGap_px);
    const double off_half_px = canvas.measure("OFF", font).width_px;
    const Point middle = sw::centre_of(panel::kAlternateAt, toggle);
    sw::legend_from(canvas,
                    {panel::kAlternateAt.x_px - sw::kRecessOut_px - 2 * kOnOffGap_px - off_half_px, middle.y},
                    -1, "ALTERNATE", font);
    const Point lamp = sw::centre_of(panel::kHydraulicLampAt, panel::kLampDark);
    const double lamp_r = panel::kLampDark.width_px / 2.0 + 1.5;
    sw::socket(canvas, lamp, lamp_r);
    sw::lamp_off(canvas, lamp, panel::kLampDark, sw::kRedLens.dark);
    const double cap_px = canvas.measure("H", font).height_px;
    sw::legend_lines(
        canvas, {lamp.x, lamp.y + lamp_r + kLampLegendGap_px + (font.size_px * sw::kLineGap + cap_px) / 2},
        {"HYD.", "PRESS."}, font);
}

// Runs the same routine as the face with the copy's place as origin, so the lit marks land exactly
// on the painted ones. Plate, bezel and hub are left out, and the lighting step comes last because
// it works on markings already drawn.
void hydraulic_dial_lit(Canvas& canvas) {
    pressure_markings(canvas, kit::to_point(panel::kHydraulicDialLitAt));
    kit::luminous(canvas);
}

void deice_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kDeiceFace, panel::kDeiceNominalWidth);
    sw::plate(canvas);
    const Point engine = sw::centre_of(panel::kEngineDeiceAt, panel::kEngineDeiceDark);
    const Point fuselage = sw::centre_of(panel::kFuselageDeiceAt, panel::kFuselageDeiceDark);
    sw::recess(canvas, panel::kEngineDeiceAt, panel::kEngineDeiceDark, 5.0);
    sw::recess(canvas, panel::kFuselageDeiceAt, panel::kFuselageDeiceDark, 5.0);
    // Two lines above the upper button and below the lower one, clear of their recesses.
    const double half_px = (font.size_px * sw::kLineGap + canvas.measure("E", font).height_px) / 2;
    sw::legend_lines(canvas, {engine.x, panel::kEngineDeiceAt.y_px - kButtonLegendGap_px - half_px},
                     {"ENGINE", "DE-ICE"}, font);
    sw::legend_lines(canvas,
                     {fuselage.x, panel::kFuselageDeiceAt.y_px + panel::kFuselageDeiceDark.height_px - 1 +
                                      kButtonLegendGap_px + half_px},
                     {"FUSELAGE", "DE-ICE"}, font);
}

// Each dark and lit pair differs only in the flag, so the button keeps its shape and place when
// the icon changes state.
void engine_dark(Canvas& c) { sw::push_button(c, sw::kRedLens, false); }
void engine_lit(Canvas& c) { sw::push_button(c, sw::kRedLens, true); }
void fuselage_dark(Canvas& c) { sw::push_button(c, sw::kBlueLens, false); }
void fuselage_lit(Canvas& c) { sw::push_button(c, sw::kBlueLens, true); }

// The flap knob travels 16383 x its scale below its rest; the slot runs from rest to there.
void control_surfaces_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kControlSurfacesFace, panel::kControlSurfacesNominalWidth);
    sw::plate(canvas);
    const double travel_px = panel::kFlapsFull * panel::kFlapScale_px;
    const double knob_x = sw::centre_of(panel::kFlapKnobAt, panel::kFlapKnob).x;
    const double top = panel::kFlapKnobAt.y_px + panel::kFlapKnob.height_px / 2.0;
    canvas.fill_rounded_rect({knob_x - 3, top - 3}, 6, travel_px + 6, 3, sw::kRecess);
    const char* const marks[] = {"UP", "1/2", "DN"};
    for (int i = 0; i < 3; ++i) {
        const double y = top + travel_px * i / 2.0;
        canvas.line({knob_x - 12, y}, {knob_x - 6, y}, 1.2, sw::kLegend);
        sw::legend_from(canvas, {knob_x - 14, y}, -1, marks[i], font);
    }
    const double spoiler_x = sw::centre_of(panel::kSpoilerAt, panel::kSpoilerIn).x;
    sw::recess(canvas, panel::kSpoilerAt, panel::kSpoilerIn, 3.0);
    const double below = panel::kSpoilerAt.y_px + panel::kSpoilerIn.height_px;
    const double cap_px = canvas.measure("S", font).height_px;
    // SPOILER under its lever, in two lines as wide as the room between the flap slot and the
    // plate's edge, as far right as that edge leaves them.
    const double spoiler_half_px = canvas.measure("SPOIL-", font).width_px / 2;
    const double spoiler_legend_x =
        std::min(spoiler_x, canvas.width_px() - 1 - kEdgeClear_px - spoiler_half_px);
    const double half_lines_px = (font.size_px * sw::kTightLines + cap_px) / 2;
    sw::legend_lines(canvas, {spoiler_legend_x, below + kButtonLegendGap_px + half_lines_px},
                     {"SPOIL-", "ER"}, font, sw::kTightLines);
    sw::legend(canvas, {knob_x, canvas.height_px() - 1 - kEdgeClear_px - cap_px / 2}, "FLAPS", font);
}

void flap_knob(Canvas& canvas) {
    const double w = canvas.width_px(), h = canvas.height_px();
    // The dark shape goes first and the light one, inset by 1 pixel on each side, covers all but a
    // thin outline.
    canvas.fill_rounded_rect({0.5, 0.5}, w - 2, h - 2, 4, Colour::rgb(0x0d0e0f));
    canvas.fill_rounded_rect({1.5, 1.5}, w - 4, h - 4, 3.5, Colour::rgb(0xd8d6ce));
    // A flap's section across the knob: the shape tells the lever from the others by touch.
    const Point wing[] = {{4, h / 2 - 2}, {w - 5, h / 2 - 4}, {w - 5, h / 2 + 1}, {4, h / 2 + 2}};
    canvas.fill_polygon(wing, Colour::rgb(0x3a3c40));
}

// Retracted the handle stands at the top of its slot; deployed, pulled back to the bottom.
void spoiler_lever(Canvas& canvas, bool out) {
    const double w = canvas.width_px(), h = canvas.height_px();
    canvas.fill_rounded_rect({w / 2 - 3, 4}, 6, h - 9, 3, Colour::rgb(0x0d0e0f));
    // The grip is 13 pixels tall. In a picture 98 high its top stands at 3 when retracted and at
    // 81 when deployed, where it ends at 94, still inside the picture.
    const double y = out ? h - 17 : 3;
    canvas.fill_rounded_rect({1.5, y}, w - 4, 13, 3, Colour::rgb(0x0d0e0f));
    // Colour marks the state as well as position: grey when in, yellow when out.
    canvas.fill_rounded_rect({2.5, y + 1}, w - 6, 11, 2.5,
                             out ? Colour::rgb(0xe0c040) : Colour::rgb(0x8a8c90));
    // The word is drawn after the grip, which would otherwise cover it.
    if (out)
        canvas.text({w / 2 - 0.5, y + 6.5}, "OUT", {6.0, true, true}, Colour::rgb(0x101010));
}

// The registration rows take a function of the canvas alone, so each lever position needs its own
// wrapper.
void spoiler_in(Canvas& c) { spoiler_lever(c, false); }
void spoiler_out(Canvas& c) { spoiler_lever(c, true); }

constexpr art::Quantising kFace = {.background = true, .ground = sw::kPlate};
// For pictures lying over something the face fills in the recess colour: the de-ice buttons and
// the flap knob on its slot.
constexpr art::Quantising kOnRecess = {.background = false, .ground = sw::kRecess};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kHydraulicFace,       kFace,                                          hydraulic_face},
    {kModule, panel::kHydraulicDialLit,    {.background = false, .ground = kit::kDialCentre}, hydraulic_dial_lit},
    {kModule, panel::kDeiceFace,           kFace,                                          deice_face},
    {kModule, panel::kEngineDeiceDark,     kOnRecess,                                      engine_dark},
    {kModule, panel::kEngineDeiceLit,      kOnRecess,                                      engine_lit},
    {kModule, panel::kFuselageDeiceDark,   kOnRecess,                                      fuselage_dark},
    {kModule, panel::kFuselageDeiceLit,    kOnRecess,                                      fuselage_lit},
    {kModule, panel::kControlSurfacesFace, kFace,                                          control_surfaces_face},
    {kModule, panel::kFlapKnob,            kOnRecess,                                      flap_knob},
    {kModule, panel::kSpoilerIn,           {.background = false, .ground = sw::kPlate},    spoiler_in},
    {kModule, panel::kSpoilerOut,          {.background = false, .ground = sw::kPlate},    spoiler_out},
};
// clang-format on

} // namespace
