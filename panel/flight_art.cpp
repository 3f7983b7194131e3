// Pictures of the HxVarn flight group (placeholders until the dial kit).
#include "art/canvas.h"
#include "art/recipe.h"
#include "panel/flight_table.h"

namespace {

using art::Canvas;
using art::Colour;

constexpr const char* kModule = "HxVarn";
constexpr Colour kPanel = Colour::rgb(0x2b2d30);
constexpr Colour kDialCentre = Colour::rgb(0x25272a);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);

void face(Canvas& c) { c.fill(kDialCentre); }
void nothing(Canvas&) {}
void pointer(Canvas& c) { c.line({4, 5}, {c.width_px() - 0.5, 5}, 3, kMarking); }
void ball(Canvas& c) { c.fill_circle(c.centre(), 10, kMarking); }

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kVsiFace,         {.background = true,  .ground = kPanel},      face},
    {kModule, panel::kVsiFaceLit,      {.background = false, .ground = kDialCentre}, nothing},
    {kModule, panel::kGyroFace,        {.background = true,  .ground = kPanel},      face},
    {kModule, panel::kGyroFaceLit,     {.background = false, .ground = kDialCentre}, nothing},
    {kModule, panel::kTurnFace,        {.background = true,  .ground = kPanel},      face},
    {kModule, panel::kTurnFaceLit,     {.background = false, .ground = kDialCentre}, nothing},
    {kModule, panel::kTurnPointer,     {.background = false, .ground = kDialCentre}, pointer},
    {kModule, panel::kTurnPointerLit,  {.background = false, .ground = kDialCentre}, pointer},
    {kModule, panel::kBall,            {.background = false, .ground = kDialCentre}, ball},
};
// clang-format on

} // namespace
