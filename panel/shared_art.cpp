// Pictures of the HxVarn panel that several gauge groups name: the long and exhaust pointers, the lamp.
#include "art/canvas.h"
#include "art/recipe.h"
#include "panel/panel_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;

constexpr const char* kModule = "HxVarn";

constexpr Colour kDialCentre = Colour::rgb(0x25272a);
constexpr Colour kPanel = Colour::rgb(0x2b2d30);
constexpr Colour kMarking = Colour::rgb(0xf2f0e6);
constexpr Colour kLuminous = Colour::rgb(0xb8f5a0);
constexpr Colour kHub = Colour::rgb(0x3a3c40);
constexpr Colour kHubCap = Colour::rgb(0x101112);
constexpr double kHalfPixel_px = 0.5;

struct PointerStyle {
    double root_half_px;
    double shoulder_half_px;
    double shoulder_back_px; // taper length before the tip
    double tip_half_px;
    double tail_half_px;
    double hub_px;
};

constexpr PointerStyle kLongStyle = {2.4, 2.0, 30.0, 0.5, 3.5, 6.5};
constexpr PointerStyle kEgtStyle = {2.2, 1.8, 16.0, 0.5, 2.2, 3.5};

// A pointer from its pivot to the picture's right edge, with a counterweight back to its left edge.
void draw_pointer(Canvas& canvas, gauge::PixelPoint pivot_px, const PointerStyle& style, Colour colour) {
    const Point pivot = {double(pivot_px.x_px), double(pivot_px.y_px)};
    const double tip_x_px = canvas.width_px() - kHalfPixel_px;
    canvas.needle({
        .pivot = pivot,
        .tip_x_px = tip_x_px,
        .tip_half_width_px = style.tip_half_px,
        .root_half_width_px = style.root_half_px,
        .shoulder_x_px = tip_x_px - style.shoulder_back_px,
        .shoulder_half_width_px = style.shoulder_half_px,
        .tail_length_px = pivot.x - kHalfPixel_px,
        .tail_half_width_px = style.tail_half_px,
        .hub_radius_px = style.hub_px,
        .pointer = colour,
        .tail = colour,
        .hub = kHub,
        .hub_cap = kHubCap,
    });
}

void long_pointer(Canvas& c) { draw_pointer(c, panel::kLongPointerPivot, kLongStyle, kMarking); }
void long_pointer_lit(Canvas& c) { draw_pointer(c, panel::kLongPointerPivot, kLongStyle, kLuminous); }
void egt_pointer(Canvas& c) { draw_pointer(c, panel::kEgtPointerPivot, kEgtStyle, kMarking); }
void egt_pointer_lit(Canvas& c) { draw_pointer(c, panel::kEgtPointerPivot, kEgtStyle, kLuminous); }

constexpr Colour kLampRim = Colour::rgb(0x55585c);
constexpr Colour kLampRimDark = Colour::rgb(0x151617);
constexpr Colour kLensDarkCentre = Colour::rgb(0x2a1412);
constexpr Colour kLensDarkEdge = Colour::rgb(0x0c0606);
constexpr Colour kLensLitCentre = Colour::rgb(0xffb0a0);
constexpr Colour kLensLitEdge = Colour::rgb(0xd0261c);
constexpr double kLampRim_px = 2.5;

void draw_lamp(Canvas& canvas, Colour centre, Colour edge) {
    const Point at = canvas.centre();
    const double radius_px = canvas.width_px() / 2.0 - kHalfPixel_px;
    canvas.fill_ring_lit(at, radius_px - kLampRim_px, radius_px, kLampRim, kLampRimDark);
    canvas.fill_circle_radial(at, radius_px - kLampRim_px, centre, edge);
}

void lamp_dark(Canvas& c) { draw_lamp(c, kLensDarkCentre, kLensDarkEdge); }
void lamp_lit(Canvas& c) { draw_lamp(c, kLensLitCentre, kLensLitEdge); }

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kLongPointer,    {.background = false, .ground = kDialCentre}, long_pointer},
    {kModule, panel::kLongPointerLit, {.background = false, .ground = kDialCentre}, long_pointer_lit},
    {kModule, panel::kEgtPointer,     {.background = false, .ground = kDialCentre}, egt_pointer},
    {kModule, panel::kEgtPointerLit,  {.background = false, .ground = kDialCentre}, egt_pointer_lit},
    {kModule, panel::kLampDark,       {.background = false, .ground = kPanel},      lamp_dark},
    {kModule, panel::kLampLit,        {.background = false, .ground = kPanel},      lamp_lit},
};
// clang-format on

} // namespace
