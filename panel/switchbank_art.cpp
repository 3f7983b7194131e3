// The HxVarn switch bank's face: LIGHTS over four toggles, PITOT HEAT beside them, ON and OFF.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/switchbank_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";

struct Labelled {
    gauge::PixelPoint at;
    const char* name;
};

// The recesses use the same constants that place the live toggles, so a change in the table moves
// both. The mouse areas in switchbank.cpp carry their own numbers and must be moved by hand.
void switchbank_face(Canvas& canvas) {
    sw::plate(canvas);
    const Labelled lights[] = {{panel::kInstrumentLightsAt, "INSTR PANEL"},
                               {panel::kNavigationLightsAt, "NAV"},
                               {panel::kStrobeAt, "STROBE"},
                               {panel::kLandingLightAt, "LANDING"}};
    for (const Labelled& s : lights) {
        sw::recess(canvas, s.at, panel::kToggleOff, 4.0);
        // Centred on the toggle and 7 pixels above its top edge: 26 - 7 = 19.
        sw::legend(canvas, {sw::centre_of(s.at, panel::kToggleOff).x, s.at.y_px - 7.0}, s.name, sw::kSmall);
    }
    const double first = sw::centre_of(panel::kInstrumentLightsAt, panel::kToggleOff).x;
    const double last = sw::centre_of(panel::kLandingLightAt, panel::kToggleOff).x;
    // Midway between the outer toggles' centres, since the four are unevenly spaced (x 60, 140,
    // 203, 266).
    sw::legend(canvas, {(first + last) / 2.0, 8.0}, "LIGHTS", sw::kHeading);
    canvas.line({first, 13.5}, {last, 13.5}, 1.0, sw::kLegend);
    // This toggle stands at y 20, six pixels above the lights, yet its legend keeps the height 8.0
    // of LIGHTS.
    sw::recess(canvas, panel::kPitotHeatAt, panel::kToggleOff, 4.0);
    sw::legend(canvas, {sw::centre_of(panel::kPitotHeatAt, panel::kToggleOff).x, 8.0}, "PITOT HEAT",
               sw::kHeading);
    // ON and OFF are written once, left of the first toggle, at x 60 - 14 = 46.
    const double left_of_first = panel::kInstrumentLightsAt.x_px - 14.0;
    sw::legend(canvas, {left_of_first, panel::kInstrumentLightsAt.y_px + 9.0}, "ON", sw::kSmall);
    sw::legend(canvas, {left_of_first, panel::kInstrumentLightsAt.y_px + panel::kToggleOff.height_px - 9.0},
               "OFF", sw::kSmall);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kSwitchbankFace, {.background = true, .ground = sw::kPlate}, switchbank_face},
};
// clang-format on

} // namespace
