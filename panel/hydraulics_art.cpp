// Pictures of the HxVarn hydraulic, de-ice and control-surface group.
#include <cstdio>
#include <string>

#include "art/dial.h"
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/hydraulics_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr Colour kDialGround = Colour::rgb(0x1c1d20);
constexpr Colour kBezelLight = Colour::rgb(0x7d8086);
constexpr Colour kBezelDark = Colour::rgb(0x121315);

constexpr double kDialRadius_px = 70.0;
constexpr double kMarkInner_px = 54.0;
constexpr double kMajorOuter_px = 64.0;
constexpr double kMinorOuter_px = 60.0;
constexpr double kNumeral_px = 43.0;
constexpr int kMinorPerMajor = 4;

const art::DialScale& pressure_scale() {
    static const art::DialScale scale(panel::kHydraulicPivot, panel::kHydraulicTable);
    return scale;
}

// The scale's marks and numerals about the pivot, in face pixels less `origin`.
void pressure_markings(Canvas& canvas, gauge::PixelPoint origin, Colour colour) {
    const Point pivot = {double(panel::kHydraulicPivot.x_px - origin.x_px),
                         double(panel::kHydraulicPivot.y_px - origin.y_px)};
    const double minor_step = panel::kHydraulicMarkStep / kMinorPerMajor;
    for (int i = 0; i * minor_step <= panel::kHydraulicMax + 1; ++i) {
        const double angle_deg = pressure_scale().angle_deg(i * minor_step);
        const bool major = i % kMinorPerMajor == 0;
        canvas.tick(pivot, angle_deg, kMarkInner_px, major ? kMajorOuter_px : kMinorOuter_px, major ? 2.6 : 1.6,
                    colour);
        if (major)
            canvas.text(art::point_at(pivot, kNumeral_px, angle_deg), std::to_string(i / kMinorPerMajor),
                        {13.0, true, false}, colour);
    }
    canvas.text({pivot.x, pivot.y + 22}, "HYD PRESS", {8.0, true, true}, colour);
    canvas.text({pivot.x, pivot.y + 32}, "PSI X 10", {7.0, true, true}, colour);
}

void hydraulic_face(Canvas& canvas) {
    sw::plate(canvas);
    const Point pivot = {double(panel::kHydraulicPivot.x_px), double(panel::kHydraulicPivot.y_px)};
    canvas.fill_circle(pivot, kDialRadius_px + 8, kBezelDark);
    canvas.fill_ring_lit(pivot, kDialRadius_px, kDialRadius_px + 7, kBezelLight, kBezelDark);
    canvas.fill_circle(pivot, kDialRadius_px, kDialGround);
    pressure_markings(canvas, {0, 0}, sw::kLegend);
    const Point lamp = sw::centre_of(panel::kHydraulicLampAt, panel::kLampDark);
    const Point toggle = sw::centre_of(panel::kAlternateAt, panel::kGuardedToggleOff);
    sw::recess(canvas, panel::kAlternateAt, panel::kGuardedToggleOff, 3.0);
    sw::socket(canvas, lamp, panel::kLampDark.width_px / 2.0 + 1.5);
    sw::legend(canvas, {lamp.x, panel::kAlternateAt.y_px - 10.0}, "HYD. PRESS.", sw::kHeading);
    sw::legend_lines(canvas, {toggle.x, panel::kAlternateAt.y_px + panel::kGuardedToggleOff.height_px + 16.0},
                     {"ALTERNATE", "ON"}, sw::kHeading);
}

void hydraulic_dial_lit(Canvas& canvas) { pressure_markings(canvas, panel::kHydraulicDialLitAt, sw::kLuminous); }

void deice_face(Canvas& canvas) {
    sw::plate(canvas);
    const Point engine = sw::centre_of(panel::kEngineDeiceAt, panel::kEngineDeiceDark);
    const Point fuselage = sw::centre_of(panel::kFuselageDeiceAt, panel::kFuselageDeiceDark);
    sw::recess(canvas, panel::kEngineDeiceAt, panel::kEngineDeiceDark, 5.0);
    sw::recess(canvas, panel::kFuselageDeiceAt, panel::kFuselageDeiceDark, 5.0);
    sw::legend_lines(canvas, {engine.x, panel::kEngineDeiceAt.y_px - 18.0}, {"ENGINE", "DE-ICE"}, sw::kHeading);
    sw::legend_lines(canvas, {fuselage.x, panel::kFuselageDeiceAt.y_px + panel::kFuselageDeiceDark.height_px + 18.0},
                     {"FUSELAGE", "DE-ICE"}, sw::kHeading);
}

void engine_dark(Canvas& c) { sw::push_button(c, sw::kRedLens.dark); }
void engine_lit(Canvas& c) { sw::push_button(c, sw::kRedLens.lit); }
void fuselage_dark(Canvas& c) { sw::push_button(c, sw::kBlueLens.dark); }
void fuselage_lit(Canvas& c) { sw::push_button(c, sw::kBlueLens.lit); }

// The flap knob travels 16383 x its scale below its rest; the slot runs from rest to there.
void control_surfaces_face(Canvas& canvas) {
    sw::plate(canvas);
    const double travel_px = panel::kFlapsFull * panel::kFlapScale_px;
    const double knob_x = sw::centre_of(panel::kFlapKnobAt, panel::kFlapKnob).x;
    const double top = panel::kFlapKnobAt.y_px + panel::kFlapKnob.height_px / 2.0;
    canvas.fill_rounded_rect({knob_x - 3, top - 3}, 6, travel_px + 6, 3, sw::kRecess);
    const char* const marks[] = {"UP", "1/2", "DN"};
    for (int i = 0; i < 3; ++i) {
        const double y = top + travel_px * i / 2.0;
        canvas.line({knob_x - 12, y}, {knob_x - 6, y}, 1.2, sw::kLegend);
        sw::legend(canvas, {13, y}, marks[i], sw::kSmall);
    }
    const double spoiler_x = sw::centre_of(panel::kSpoilerAt, panel::kSpoilerIn).x;
    sw::recess(canvas, panel::kSpoilerAt, panel::kSpoilerIn, 3.0);
    const double below = panel::kSpoilerAt.y_px + panel::kSpoilerIn.height_px;
    sw::legend_lines(canvas, {spoiler_x - 4, below + 14}, {"SPOIL", "ER"}, sw::kSmall);
    sw::legend(canvas, {knob_x, canvas.height_px() - 7.0}, "FLAPS", sw::kLabel);
}

void flap_knob(Canvas& canvas) {
    const double w = canvas.width_px(), h = canvas.height_px();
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
    const double y = out ? h - 17 : 3;
    canvas.fill_rounded_rect({1.5, y}, w - 4, 13, 3, Colour::rgb(0x0d0e0f));
    canvas.fill_rounded_rect({2.5, y + 1}, w - 6, 11, 2.5, out ? Colour::rgb(0xe0c040) : Colour::rgb(0x8a8c90));
    if (out)
        canvas.text({w / 2 - 0.5, y + 6.5}, "OUT", {6.0, true, true}, Colour::rgb(0x101010));
}

void spoiler_in(Canvas& c) { spoiler_lever(c, false); }
void spoiler_out(Canvas& c) { spoiler_lever(c, true); }

constexpr art::Quantising kFace = {.background = true, .ground = sw::kPlate};
constexpr art::Quantising kOnRecess = {.background = false, .ground = sw::kRecess};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kHydraulicFace,       kFace,                                          hydraulic_face},
    {kModule, panel::kHydraulicDialLit,    {.background = false, .ground = kDialGround},   hydraulic_dial_lit},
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
