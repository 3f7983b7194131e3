// Pictures of the HxVarn fire control panel: its face and the TEST button at rest and pressed.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/fire_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";

void fire_control_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kFireControlFace, panel::kFireControlNominalWidth);
    sw::plate(canvas);
    const Point button = sw::centre_of(panel::kTestButtonAt, panel::kTestButtonUp);
    const Point lamp = sw::centre_of(panel::kFireLampAt, panel::kLampDark);
    sw::socket(canvas, button, panel::kTestButtonUp.width_px / 2.0 + 1);
    // The button at rest is the face's: its picture at rest leaves it be.
    sw::round_button(canvas, button, sw::round_button_radius(panel::kTestButtonUp));
    sw::legend(canvas, {button.x, panel::kTestButtonAt.y_px / 2.0}, "TEST", font);
    sw::legend_lines(canvas, {(button.x + lamp.x) / 2.0, canvas.height_px() / 2.0}, {"FIRE SYSTEM", "FWD."},
                     font);
    sw::socket(canvas, lamp, panel::kLampDark.width_px / 2.0 + 1.5);
    sw::lamp_off(canvas, lamp, panel::kLampDark, sw::kRedLens.dark);
    // The lamp's cap is pushed to test it: PUSH is painted above it.
    sw::legend(canvas, {lamp.x, panel::kFireLampAt.y_px / 2.0}, "PUSH", font);
}

// The button's element is luminous, yet nothing of it lights: its pictures hold only the dark of
// its rim, at rest and held in, and the face's cap shows within it.
void button_up(Canvas& c) {
    sw::round_button_rim(c, c.centre(), sw::round_button_radius(panel::kTestButtonUp));
}
void button_down(Canvas& c) {
    sw::round_button_held(c, c.centre(), sw::round_button_radius(panel::kTestButtonDown));
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kFireControlFace, {.background = true,  .ground = sw::kPlate},  fire_control_face},
    {kModule, panel::kTestButtonUp,    {.background = false, .ground = sw::kRecess}, button_up},
    {kModule, panel::kTestButtonDown,  {.background = false, .ground = sw::kRecess}, button_down},
};
// clang-format on

} // namespace
