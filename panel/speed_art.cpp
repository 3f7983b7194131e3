// Pictures of the HxVarn speed group: the airspeed and Mach indicators (placeholders until the dial kit).
#include "art/canvas.h"
#include "art/recipe.h"
#include "panel/speed_table.h"

namespace {

using art::Canvas;
using art::Colour;

constexpr const char* kModule = "HxVarn";
constexpr Colour kPanel = Colour::rgb(0x2b2d30);
constexpr Colour kDialCentre = Colour::rgb(0x25272a);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);

void face(Canvas& c) { c.fill(kDialCentre); }
void nothing(Canvas&) {}
void strip(Canvas& c) { c.fill(kDialCentre); }
void window(Canvas& c) { c.fill(art::kNearBlack); }
void marker(Canvas& c) {
    c.line({36, 7}, {c.width_px() - 0.5, 7}, 3, kMarking);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAirspeedFace,      {.background = true,  .ground = kPanel},          face},
    {kModule, panel::kAirspeedFaceLit,   {.background = false, .ground = kDialCentre},     nothing},
    {kModule, panel::kUnitsStrip,        {.background = false, .ground = kDialCentre},     strip},
    {kModule, panel::kUnitsWindow,       {.background = false, .ground = art::kNearBlack}, window},
    {kModule, panel::kUnitsStripLit,     {.background = false, .ground = kDialCentre},     strip},
    {kModule, panel::kUnitsWindowLit,    {.background = false, .ground = art::kNearBlack}, window},
    {kModule, panel::kMarkerPointer,     {.background = false, .ground = kDialCentre},     marker},
    {kModule, panel::kMarkerPointerLit,  {.background = false, .ground = kDialCentre},     marker},
    {kModule, panel::kMachFace,          {.background = true,  .ground = kPanel},          face},
    {kModule, panel::kMachFaceLit,       {.background = false, .ground = kDialCentre},     nothing},
};
// clang-format on

} // namespace
