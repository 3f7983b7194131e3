// Pictures of the HxVarn power and start switches: BATT and GEN, ignition and starter, the inverter lamps.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/power_start_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

// Draws the faces and switch pictures of the power, start and inverter gauges. Each painter takes
// a canvas and is tied to its picture by the registration table at the end, which also gives the
// background it is reduced against. The faces place recesses and legends from the same position
// constants that the gauges use for their icons, so the art follows when a switch is moved there.
// The switch pictures themselves are separate, one for each state.
constexpr const char* kModule = "HxVarn";
constexpr double kRecessRadius_px = 4.0;

// ON above and OFF below a switch whose picture stands at `at`, on the side given.
void on_off(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, double side_px) {
    const Point c = sw::centre_of(at, picture);
    // Both legends are set 8 pixels inside the picture's ends: for a rocker at y 13 and 80 high,
    // ON is at 21 and OFF at 85.
    sw::legend(canvas, {c.x + side_px, double(at.y_px) + 8}, "ON", sw::kSmall);
    sw::legend(canvas, {c.x + side_px, double(at.y_px + picture.height_px) - 8}, "OFF", sw::kSmall);
}

void power_switches_face(Canvas& canvas) {
    sw::plate(canvas);
    for (gauge::PixelPoint at : {panel::kBatteryAt, panel::kGeneratorAt}) {
        sw::recess(canvas, at, panel::kRockerOff, kRecessRadius_px);
        // The negative offset puts the legends on the left: half of 35 plus 10 is 27.5 pixels from
        // the rocker's centre.
        on_off(canvas, at, panel::kRockerOff, -(panel::kRockerOff.width_px / 2.0 + 10));
    }
    // One height serves both headings, 13 + 80 + 10 = 103 on a face 117 high. It is taken from the
    // battery rocker, so it relies on both standing at the same y.
    const double legend_y = panel::kBatteryAt.y_px + panel::kRockerOff.height_px + 10.0;
    sw::legend(canvas, {sw::centre_of(panel::kBatteryAt, panel::kRockerOff).x, legend_y}, "BATT",
               sw::kHeading);
    sw::legend(canvas, {sw::centre_of(panel::kGeneratorAt, panel::kRockerOff).x, legend_y}, "GEN",
               sw::kHeading);
}

void start_switches_face(Canvas& canvas) {
    sw::plate(canvas);
    for (gauge::PixelPoint at : {panel::kIgnitionAt, panel::kStarterAt}) {
        sw::recess(canvas, at, panel::kToggleOff, kRecessRadius_px);
        // The offset is positive here, so the legends stand on the right, 15 + 10 = 25 pixels from
        // the toggle's centre.
        on_off(canvas, at, panel::kToggleOff, panel::kToggleOff.width_px / 2.0 + 10);
    }
    const double legend_y = panel::kIgnitionAt.y_px - 12.0;
    sw::legend(canvas, {sw::centre_of(panel::kIgnitionAt, panel::kToggleOff).x, legend_y}, "IGNITION");
    sw::legend(canvas, {sw::centre_of(panel::kStarterAt, panel::kToggleOff).x, legend_y}, "STARTER");
    sw::legend(canvas, {canvas.width_px() / 2.0, canvas.height_px() - 10.0}, "ENGINE START", sw::kHeading);
}

// Two lamps that never light: dark amber lenses over their legends.
void inverter_lights_face(Canvas& canvas) {
    sw::plate(canvas);
    const double lamp_r = 15.0, lamp_y = 46.0;
    // On the 176 pixel face the lamps stand at 52.8 and 123.2, evenly about the middle.
    const double xs[] = {canvas.width_px() * 0.3, canvas.width_px() * 0.7};
    for (double x : xs) {
        // The socket goes down first with radius 17; the lens of radius 14 painted over it leaves
        // a 3 pixel edge showing.
        sw::socket(canvas, {x, lamp_y}, lamp_r + 2);
        canvas.fill_circle_radial({x, lamp_y}, lamp_r - 1, art::Colour::rgb(0x5a4418), sw::kAmberLens.dark);
    }
    sw::legend_lines(canvas, {xs[0], 84}, {"BOTH", "INSTR. INV"});
    sw::legend_lines(canvas, {xs[1], 84}, {"LABS", "OFF"});
}

void rocker_off(Canvas& c) { sw::rocker(c, false); }
void rocker_on(Canvas& c) { sw::rocker(c, true); }
void toggle_off(Canvas& c) { sw::toggle(c, false); }
void toggle_on(Canvas& c) { sw::toggle(c, true); }

// Faces are registered as backgrounds on the plate colour; switch pictures are not, and take the
// recess colour as their ground because they are drawn over a recess.
constexpr art::Quantising kFace = {.background = true, .ground = sw::kPlate};
constexpr art::Quantising kOnRecess = {.background = false, .ground = sw::kRecess};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kPowerSwitchesFace,  kFace,     power_switches_face},
    {kModule, panel::kRockerOff,          kOnRecess, rocker_off},
    {kModule, panel::kRockerOn,           kOnRecess, rocker_on},
    {kModule, panel::kStartSwitchesFace,  kFace,     start_switches_face},
    {kModule, panel::kToggleOff,          kOnRecess, toggle_off},
    {kModule, panel::kToggleOn,           kOnRecess, toggle_on},
    {kModule, panel::kInverterLightsFace, kFace,     inverter_lights_face},
};
// clang-format on

} // namespace
