// Pictures of the HxVarn throttle quadrant and the panel window buttons.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/throttle_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr Colour kQuadrant = Colour::rgb(0x202124);
constexpr Colour kQuadrantEdge = Colour::rgb(0x4a4d52);
constexpr Colour kGrip = Colour::rgb(0x141516);
constexpr Colour kGripShine = Colour::rgb(0x5a5d62);

// The knob's middle at idle and at full throttle: the slot runs between them.
Point knob_centre(double throttle) {
    // Uses the same place and travel as the lever's slider drive, so the painted slot stays under
    // the moving knob. The y travel is negative because y grows downwards: a throttle of 0.5 lies
    // 38.5 pixels right of idle and 31 above it.
    const Point rest = sw::centre_of(panel::kThrottleKnobAt, panel::kThrottleKnob);
    return {rest.x + throttle * panel::kThrottleRight_px, rest.y + throttle * panel::kThrottleUp_px};
}

void throttle_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kThrottleFace, panel::kThrottleNominalWidth);
    sw::plate(canvas);
    const Point idle = knob_centre(0.0), full = knob_centre(1.0);
    // The quadrant's housing along the slot, seen at an angle.
    const double half_px = 20.0;
    // Six corners listed in order round the outline, three along the left side from idle to full
    // and three back down the right; out of order the polygon would cross itself. All hang on idle
    // and full, so the housing follows a change of travel.
    const Point housing[] = {
        {idle.x - half_px, idle.y + half_px + 8}, {idle.x - half_px - 8, idle.y - 4},
        {full.x - 8, full.y - half_px - 6},       {full.x + half_px + 6, full.y - half_px + 2},
        {full.x + half_px + 10, full.y + 10},     {idle.x + half_px + 8, idle.y + half_px + 6}};
    canvas.fill_polygon(housing, kQuadrant);
    canvas.stroke_polygon(housing, 1.5, kQuadrantEdge);
    // Drawn after the housing, which would otherwise cover the slot.
    canvas.line(idle, full, 7.0, sw::kRecess);
    // Five marks for four equal steps, at 0, 0.25, 0.5, 0.75 and 1; each step goes 19.25 pixels
    // right and 15.5 up.
    for (int i = 0; i <= 4; ++i) {
        const Point at = knob_centre(i / 4.0);
        canvas.line({at.x + 12, at.y + 5}, {at.x + 20, at.y + 5}, 1.4, sw::kLegend);
    }
    // Half a letter's height clear of the marks, so that they read as marks and not as dashes.
    sw::legend_from(canvas, {idle.x + 27, idle.y + 5}, 1, "IDLE", font);
    // Both words start 27 pixels right of the slot, 7 past the end of their mark, and share its 5
    // pixel drop.
    sw::legend_from(canvas, {full.x + 27, full.y + 5}, 1, "FULL", font);
    sw::legend(canvas, {canvas.width_px() / 2.0 + 30, canvas.height_px() - 14.0}, "THROTTLE", font);
}

// A black ball grip on its stem, leaning with the slot.
void throttle_knob(Canvas& canvas) {
    // For the 40 by 52 picture the ball's middle is (19.5, 20) with radius 18. The stem starts at
    // y 26 and is drawn first, so that the ball covers its top.
    const double w = canvas.width_px(), h = canvas.height_px();
    const Point ball = {w / 2 - 0.5, h / 2 - 6};
    canvas.fill_rounded_rect({w / 2 - 4, h / 2}, 7, h / 2 - 2, 2, Colour::rgb(0x6e7176));
    canvas.fill_circle(ball, w / 2 - 2, Colour::rgb(0x050505));
    canvas.fill_circle_radial({ball.x - 4, ball.y - 5}, w / 2 - 4, kGripShine, kGrip);
}

// These three boxes repeat the click areas of "Panel_control" and "Lower_pnl_ctl" in
// panel/throttle.cpp; move one and the other must follow, or the clicks miss the drawn buttons.
constexpr gauge::PixelBox kDownArrowBox = {7, 7, 18, 18};
constexpr gauge::PixelBox kPanelSymbolBox = {30, 7, 18, 18};
constexpr gauge::PixelBox kUpArrowBox = {13, 5, 18, 18};

// Turns a box in face coordinates into one in a luminous picture placed at origin, leaving its
// size alone. The panel symbol's {30, 7} less {7, 7} gives {23, 0}, and 23 + 18 is the lit
// picture's width of 41.
gauge::PixelBox relative(gauge::PixelBox box, gauge::PixelPoint origin) {
    return {box.x_px - origin.x_px, box.y_px - origin.y_px, box.width_px, box.height_px};
}

void panel_control_face(Canvas& canvas) {
    sw::plate(canvas);
    sw::button_body(canvas, kDownArrowBox);
    sw::button_body(canvas, kPanelSymbolBox);
    sw::arrow(canvas, kDownArrowBox, false, sw::kLegend);
    sw::panel_symbol(canvas, kPanelSymbolBox, sw::kLegend);
}

// Draws the symbols alone, without plate or button bodies, since this picture is laid over the
// face. Taking the boxes from the face's own constants keeps the glow exactly on the symbols.
void panel_control_lit(Canvas& canvas) {
    sw::arrow(canvas, relative(kDownArrowBox, panel::kPanelControlLitAt), false, sw::kLuminous);
    sw::panel_symbol(canvas, relative(kPanelSymbolBox, panel::kPanelControlLitAt), sw::kLuminous);
}

void lower_panel_control_face(Canvas& canvas) {
    sw::plate(canvas);
    sw::button_body(canvas, kUpArrowBox);
    sw::arrow(canvas, kUpArrowBox, true, sw::kLegend);
}

void lower_panel_control_lit(Canvas& canvas) {
    // The box and the picture share the origin {13, 5}, so the arrow lands at {0, 0}.
    sw::arrow(canvas, relative(kUpArrowBox, panel::kLowerPanelControlLitAt), true, sw::kLuminous);
}

// The button fills the whole picture, so its box comes from the canvas and not from a constant.
void close_button_face(Canvas& canvas) {
    const gauge::PixelBox box = {0, 0, canvas.width_px(), canvas.height_px()};
    canvas.fill(sw::kPlate);
    sw::button_body(canvas, box);
    sw::cross(canvas, box, sw::kLegend);
}

// Shared by the four faces, which fill their whole picture; the knob and the luminous copies are
// registered with background off.
constexpr art::Quantising kFace = {.background = true, .ground = sw::kPlate};
// The luminous symbols' edges blend into the buttons as the night leaves them beside the glow.
const art::Quantising kOnButtons = {.background = false, .ground = art::kit::unlit(Colour::rgb(0x3a3c40))};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kThrottleFace,          kFace,                                        throttle_face},
    {kModule, panel::kThrottleKnob,          {.background = false, .ground = kQuadrant},   throttle_knob},
    {kModule, panel::kPanelControlFace,      kFace,                                        panel_control_face},
    {kModule, panel::kPanelControlLit,       kOnButtons,                                   panel_control_lit},
    {kModule, panel::kLowerPanelControlFace, kFace,                                        lower_panel_control_face},
    {kModule, panel::kLowerPanelControlLit,  kOnButtons,                                   lower_panel_control_lit},
    {kModule, panel::kCloseButtonFace,       kFace,                                        close_button_face},
};
// clang-format on

} // namespace
