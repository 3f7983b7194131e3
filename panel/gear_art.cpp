// Pictures of the HxVarn landing gear: the handle up and down on its dark ground, the gear lamps.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/gear_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr art::Colour kGearGround = art::Colour::rgb(0x1b1c1e);
constexpr art::Colour kClearGlass = art::Colour::rgb(0x24262a); // a lamp that lights red or green

// UP and DN stand in bands at the slot's ends that the knob never enters, so the label of the
// position the handle is in shows beside it.
constexpr double kLabelBand_px = 15.0;
constexpr double kWheelRadius_px = 12.5;
void gear_handle_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kGearHandleFace, panel::kGearHandleNominalWidth, false);
    const double w = canvas.width_px(), h = canvas.height_px();
    canvas.fill(kGearGround);
    const double middle_x = (w - 1) / 2.0;
    canvas.fill_rounded_rect({middle_x - 3.5, kLabelBand_px - 1}, 7, h - 2 * kLabelBand_px + 1, 3.5,
                             sw::kRecess);
    sw::legend(canvas, {middle_x, kLabelBand_px / 2 - 0.5}, "UP", font);
    sw::legend(canvas, {middle_x, h - kLabelBand_px / 2 - 0.5}, "DN", font);
}

void handle_up(Canvas& c) { sw::gear_handle(c, false, kWheelRadius_px, kLabelBand_px); }
void handle_down(Canvas& c) { sw::gear_handle(c, true, kWheelRadius_px, kLabelBand_px); }

void gear_lights_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kGearLightsFace, panel::kGearLightsNominalWidth);
    sw::plate(canvas);
    for (gauge::PixelPoint at : {panel::kNoseLampAt, panel::kLeftLampAt, panel::kRightLampAt}) {
        const Point lamp = sw::centre_of(at, panel::kGearLampDark);
        sw::socket(canvas, lamp, panel::kGearLampDark.width_px / 2.0 + 1.5);
        sw::lamp_off(canvas, lamp, panel::kGearLampDark, kClearGlass);
    }
    // Under the lamps, between the lower two's sockets and the plate's edge.
    const double below = panel::kLeftLampAt.y_px + panel::kGearLampDark.height_px + 1.0;
    sw::legend(canvas, {(canvas.width_px() - 1) / 2.0, (below + canvas.height_px() - 1) / 2.0}, "GEAR", font);
}

// A leg up leaves its lamp dark: its picture shows the face's glass, and nothing glows at night.
void lamp_up(Canvas& c) { sw::lamp_off_picture(c); }
void lamp_moving(Canvas& c) { sw::lamp_lit(c, sw::kRedLens.lit); }
void lamp_down(Canvas& c) { sw::lamp_lit(c, sw::kGreenLens.lit); }

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kGearHandleFace, {.background = true,  .ground = kGearGround}, gear_handle_face},
    {kModule, panel::kGearHandleUp,   {.background = false, .ground = kGearGround}, handle_up},
    {kModule, panel::kGearHandleDown, {.background = false, .ground = kGearGround}, handle_down},
    {kModule, panel::kGearLightsFace, {.background = true,  .ground = sw::kPlate},  gear_lights_face},
    {kModule, panel::kGearLampDark,   {.background = false, .ground = art::kNearBlack}, lamp_up},
    {kModule, panel::kGearLampRed,    {.background = false, .ground = art::kNearBlack}, lamp_moving},
    {kModule, panel::kGearLampGreen,  {.background = false, .ground = art::kNearBlack}, lamp_down},
};
// clang-format on

} // namespace
