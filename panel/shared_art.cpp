// Pictures of the HxVarn panel that several gauges name: its pointers and the round warning lamp.
#include "art/dial_kit.h"
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/panel_table.h"

namespace {

namespace kit = art::kit;
namespace sw = art::switches;
using art::Canvas;
using art::Colour;

// Draws the pointers and the warning lamp that several gauges share. One painter template serves
// the three pointer shapes, and its luminous variant repaints the same pointer before applying the
// glow, so the two pictures match in outline. The dark and lit lamps likewise share one routine
// and differ only in lens colours. The table at the end ties each painter to its picture and to
// the ground it lies on.
constexpr const char* kModule = "HxVarn";

// The exhaust-temperature pointer: short and slender, its counterweight back to the picture's edge.
constexpr kit::PointerShape kEgtPointer = {2.2, 1.8, 16.0, 0.5, 3.5, 2.2, 3.5};

template <const gauge::PixelPoint& Pivot, const kit::PointerShape& Shape> void pointer(Canvas& canvas) {
    kit::pointer(canvas, kit::to_point(Pivot), Shape, kit::kPanelPointer);
}

template <const gauge::PixelPoint& Pivot, const kit::PointerShape& Shape> void pointer_lit(Canvas& canvas) {
    pointer<Pivot, Shape>(canvas);
    kit::luminous(canvas);
}

// The round warning lamp: off, its picture lets the face's dark glass show; lit, its red
// glass glows, blended at its edge into the dark.
void lamp_dark(Canvas& canvas) { sw::lamp_off_picture(canvas); }
void lamp_lit(Canvas& canvas) { sw::lamp_lit(canvas, sw::kRedLens.lit); }

constexpr art::Quantising kOverDial = {.background = false, .ground = kit::kDialCentre};
constexpr art::Quantising kOverDark = {.background = false, .ground = art::kNearBlack};

using panel::kEgtPointerPivot;
using panel::kLongPointerPivot;
using panel::kShortPointerPivot;

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kShortPointer,    kOverDial,  pointer<kShortPointerPivot, kit::kShortPointer>},
    {kModule, panel::kShortPointerLit, kOverDial,  pointer_lit<kShortPointerPivot, kit::kShortPointer>},
    {kModule, panel::kLongPointer,     kOverDial,  pointer<kLongPointerPivot, kit::kLongPointer>},
    {kModule, panel::kLongPointerLit,  kOverDial,  pointer_lit<kLongPointerPivot, kit::kLongPointer>},
    {kModule, panel::kEgtPointer,      kOverDial,  pointer<kEgtPointerPivot, kEgtPointer>},
    {kModule, panel::kEgtPointerLit,   kOverDial,  pointer_lit<kEgtPointerPivot, kEgtPointer>},
    {kModule, panel::kLampDark,        kOverDark,  lamp_dark},
    {kModule, panel::kLampLit,         kOverDark,  lamp_lit},
};
// clang-format on

} // namespace
