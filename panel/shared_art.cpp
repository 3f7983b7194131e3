// Pictures of the HxVarn panel that several gauges name: its pointers and the round warning lamp.
#include "art/dial_kit.h"
#include "art/recipe.h"
#include "panel/panel_table.h"

namespace {

namespace kit = art::kit;
using art::Canvas;
using art::Colour;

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

constexpr Colour kLampRim = Colour::rgb(0x55585c);
constexpr Colour kLampRimDark = Colour::rgb(0x151617);
constexpr Colour kLensDarkCentre = Colour::rgb(0x2a1412);
constexpr Colour kLensDarkEdge = Colour::rgb(0x0c0606);
constexpr Colour kLensLitCentre = Colour::rgb(0xffb0a0);
constexpr Colour kLensLitEdge = Colour::rgb(0xd0261c);
constexpr double kLampRim_px = 2.5;
constexpr double kHalfPixel_px = 0.5;

// A round lens in a rim lit from the top left, filling the picture.
void draw_lamp(Canvas& canvas, Colour centre, Colour edge) {
    const art::Point at = canvas.centre();
    const double radius_px = canvas.width_px() / 2.0 - kHalfPixel_px;
    canvas.fill_ring_lit(at, radius_px - kLampRim_px, radius_px, kLampRim, kLampRimDark);
    canvas.fill_circle_radial(at, radius_px - kLampRim_px, centre, edge);
}

void lamp_dark(Canvas& canvas) { draw_lamp(canvas, kLensDarkCentre, kLensDarkEdge); }
void lamp_lit(Canvas& canvas) { draw_lamp(canvas, kLensLitCentre, kLensLitEdge); }

constexpr art::Quantising kOverDial = {.background = false, .ground = kit::kDialCentre};
constexpr art::Quantising kOverPanel = {.background = false, .ground = kit::kPanel};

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
    {kModule, panel::kLampDark,        kOverPanel, lamp_dark},
    {kModule, panel::kLampLit,         kOverPanel, lamp_lit},
};
// clang-format on

} // namespace
