// Pictures of the HxVarn fuel switches: the primary pump's face, EMER FUEL and its guarded toggle.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/fuel_table.h"

namespace {

using art::Canvas;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";

void fuel_pump_face(Canvas& canvas) {
    sw::plate(canvas);
    sw::recess(canvas, panel::kFuelPumpAt, panel::kRockerOff, 4.0);
    const double below = panel::kFuelPumpAt.y_px + panel::kRockerOff.height_px;
    sw::legend_lines(canvas, {canvas.width_px() / 2.0, (below + canvas.height_px()) / 2.0},
                     {"PRIMARY", "FUEL PUMP"}, sw::kSmall);
}

// There is no room for OFF below the switch: the guard closed over it says as much.
void emergency_fuel_face(Canvas& canvas) {
    sw::plate(canvas);
    sw::legend_lines(canvas, {canvas.width_px() / 2.0, 15}, {"EMER", "FUEL"}, sw::kSmall);
    sw::legend(canvas, {canvas.width_px() / 2.0, panel::kEmergencyFuelAt.y_px - 8.0}, "ON", sw::kSmall);
    sw::recess(canvas, panel::kEmergencyFuelAt, panel::kGuardedToggleOff, 3.0);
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
