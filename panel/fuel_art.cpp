// Pictures of the HxVarn fuel switches: the primary pump's face, EMER FUEL and its guarded toggle.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/fuel_table.h"

namespace {

using art::Canvas;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr double kNarrow = 0.85; // EMER FUEL's letters on its plate, 46 px wide

void fuel_pump_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kFuelPumpFace, panel::kFuelPumpNominalWidth);
    sw::plate(canvas);
    sw::recess(canvas, panel::kFuelPumpAt, panel::kRockerOff, 4.0);
    const double below = panel::kFuelPumpAt.y_px + panel::kRockerOff.height_px + 2.5;
    // At the gauge's nominal width there is room for two words a pilot can read, not three.
    sw::legend_lines(canvas, {(canvas.width_px() - 1) / 2.0, (below + canvas.height_px() - 1) / 2.0},
                     {"FUEL", "PUMP"}, font);
}

// EMER FUEL and ON above the switch, OFF in the band at the foot of its picture that the switch
// leaves clear.
void emergency_fuel_face(Canvas& canvas) {
    const art::Font font =
        sw::legend_font(panel::kEmergencyFuelFace, panel::kEmergencyFuelNominalWidth, true, kNarrow);
    sw::plate(canvas);
    const double middle_x = (canvas.width_px() - 1) / 2.0;
    const double on_y =
        sw::guarded_toggle_socket(canvas, panel::kEmergencyFuelAt, panel::kGuardedToggleOff, font);
    sw::legend_lines(canvas, {middle_x, on_y / 2.0}, {"EMER", "FUEL"}, font, sw::kTightLines);
}

void guarded_off(Canvas& c) { sw::guarded_toggle(c, false); }
void guarded_on(Canvas& c) { sw::guarded_toggle(c, true); }

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kFuelPumpFace,      {.background = true,  .ground = sw::kPlate},  fuel_pump_face},
    {kModule, panel::kEmergencyFuelFace, {.background = true,  .ground = sw::kPlate},  emergency_fuel_face},
    {kModule, panel::kGuardedToggleOff,  {.background = false, .ground = sw::kRecess}, guarded_off},
    {kModule, panel::kGuardedToggleOn,   {.background = false, .ground = sw::kRecess}, guarded_on},
};
// clang-format on

} // namespace
