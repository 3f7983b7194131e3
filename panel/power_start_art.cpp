// Pictures of the HxVarn power and start switches: BATT and GEN, ignition and starter, the inverter lamps.
#include <algorithm>

#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/power_start_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr double kRecessRadius_px = 4.0;
constexpr double kOnOffGap_px = 3.0;
constexpr int kLeft = -1, kRight = 1;
constexpr double kPastTheScrew_px = 16.0; // clear of a plate's corner screw
constexpr double kNarrow = 0.82;

void power_switches_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kPowerSwitchesFace, panel::kPowerSwitchesNominalWidth);
    sw::plate(canvas);
    // Each rocker's ON and OFF on its outer side, away from the other's.
    const struct {
        gauge::PixelPoint at;
        int side;
        const char* name;
    } rockers[] = {{panel::kBatteryAt, kLeft, "BATT"}, {panel::kGeneratorAt, kRight, "GEN"}};
    const double legend_y = (panel::kBatteryAt.y_px + panel::kRockerOff.height_px + canvas.height_px()) / 2.0;
    for (const auto& r : rockers) {
        sw::recess(canvas, r.at, panel::kRockerOff, kRecessRadius_px);
        sw::on_off(canvas, r.at, panel::kRockerOff, r.side, font, kOnOffGap_px);
        sw::legend(canvas, {sw::centre_of(r.at, panel::kRockerOff).x, legend_y}, r.name, font);
    }
}

// Each switch's name in the band above it, its ON and OFF at its right. The starter stands close
// to the plate's left edge: its name, START, starts past the corner screw, short enough to leave
// IGNITION a clear gap.
void start_switches_face(Canvas& canvas) {
    // Narrow letters: the ignition's OFF has only the room between its switch and the plate's edge.
    const art::Font font =
        sw::legend_font(panel::kStartSwitchesFace, panel::kStartSwitchesNominalWidth, true, kNarrow);
    sw::plate(canvas);
    for (gauge::PixelPoint at : {panel::kIgnitionAt, panel::kStarterAt}) {
        sw::recess(canvas, at, panel::kToggleOff, kRecessRadius_px);
        sw::on_off(canvas, at, panel::kToggleOff, kRight, font, kOnOffGap_px);
    }
    const double name_y = (panel::kIgnitionAt.y_px - sw::kRecessOut_px) / 2.0;
    // IGNITION over its switch, as far right as the corner screw leaves it.
    const double ignition_half_px = canvas.measure("IGNITION", font).width_px / 2;
    const double ignition_x = std::min(sw::centre_of(panel::kIgnitionAt, panel::kToggleOff).x,
                                       canvas.width_px() - 1 - kPastTheScrew_px - ignition_half_px);
    sw::legend(canvas, {ignition_x, name_y}, "IGNITION", font);
    sw::legend_from(canvas, {kPastTheScrew_px, name_y}, kRight, "START", font);
}

// Two lamps that never light: dark amber lenses over their legends, whose first lines align.
void inverter_lights_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kInverterLightsFace, panel::kInverterLightsNominalWidth);
    sw::plate(canvas);
    const double lamp_r = 13.0, lamp_y = 24.0;
    const double xs[] = {canvas.width_px() * 0.3, canvas.width_px() * 0.7};
    for (double x : xs) {
        sw::socket(canvas, {x, lamp_y}, lamp_r + 2);
        canvas.fill_circle_radial({x, lamp_y}, lamp_r - 1, art::Colour::rgb(0x5a4418), sw::kAmberLens.dark);
    }
    const double step_px = font.size_px * sw::kLineGap, first_y = 56.0;
    sw::legend_lines(canvas, {xs[0], first_y + step_px}, {"BOTH", "INSTR.", "INV"}, font);
    sw::legend_lines(canvas, {xs[1], first_y + step_px / 2}, {"LABS", "OFF"}, font);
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
