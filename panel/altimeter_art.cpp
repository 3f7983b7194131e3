// Pictures of the HxVarn altimeter (placeholders until the dial kit).
#include "art/canvas.h"
#include "art/recipe.h"
#include "panel/altimeter_table.h"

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
void pointer(Canvas& c, gauge::PixelPoint pivot) {
    c.line({double(pivot.x_px), double(pivot.y_px)}, {c.width_px() - 0.5, double(pivot.y_px)}, 3, kMarking);
}
void disc(Canvas& c) { pointer(c, panel::kDiscPointerPivot); }
void ten(Canvas& c) { pointer(c, panel::kTenThousandPointerPivot); }
void thousand(Canvas& c) { pointer(c, panel::kThousandPointerPivot); }
void knob(Canvas& c) { c.fill(kMarking); }

constexpr gauge::PictureSize knob_picture(unsigned state) {
    return {panel::kSettingKnob.id + state, panel::kSettingKnob.width_px, panel::kSettingKnob.height_px};
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAltimeterFace,         {.background = true,  .ground = kPanel},          face},
    {kModule, panel::kAltimeterDialLit,      {.background = false, .ground = kDialCentre},     nothing},
    {kModule, panel::kSettingStrip,          {.background = false, .ground = kDialCentre},     strip},
    {kModule, panel::kSettingWindow,         {.background = false, .ground = art::kNearBlack}, window},
    {kModule, panel::kSettingStripLit,       {.background = false, .ground = kDialCentre},     strip},
    {kModule, panel::kSettingWindowLit,      {.background = false, .ground = art::kNearBlack}, window},
    {kModule, panel::kDiscPointer,           {.background = false, .ground = kDialCentre},     disc},
    {kModule, panel::kDiscPointerLit,        {.background = false, .ground = kDialCentre},     disc},
    {kModule, panel::kTenThousandPointer,    {.background = false, .ground = kDialCentre},     ten},
    {kModule, panel::kTenThousandPointerLit, {.background = false, .ground = kDialCentre},     ten},
    {kModule, panel::kThousandPointer,       {.background = false, .ground = kDialCentre},     thousand},
    {kModule, panel::kThousandPointerLit,    {.background = false, .ground = kDialCentre},     thousand},
    {kModule, knob_picture(0),               {.background = false, .ground = kPanel},          knob},
    {kModule, knob_picture(1),               {.background = false, .ground = kPanel},          knob},
    {kModule, knob_picture(2),               {.background = false, .ground = kPanel},          knob},
};
// clang-format on

} // namespace
