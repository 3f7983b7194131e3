// The HxVarn switch bank's face: LIGHTS over four toggles, PITOT HEAT beside them, ON and OFF.
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/switchbank_table.h"

namespace {

using art::Canvas;
using art::Point;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";
constexpr double kOnOffGap_px = 3.0;
constexpr double kNameGap_px = 6.0;    // from a switch's picture up to its name
constexpr double kRuleShift_px = 12.0; // right of the middle of the gap, past LANDING's OFF
constexpr double kRuleInset_px = 14.0;

struct Labelled {
    gauge::PixelPoint at;
    const char* name;
};

// Each switch's name above it and its own ON and OFF at its right; LIGHTS names the group of
// four from the plate's left end, PITOT HEAT stands apart beyond a rule.
void switchbank_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kSwitchbankFace, panel::kSwitchbankNominalWidth);
    sw::plate(canvas);
    const Labelled switches[] = {{panel::kInstrumentLightsAt, "INSTR PANEL"},
                                 {panel::kNavigationLightsAt, "NAV"},
                                 {panel::kStrobeAt, "STROBE"},
                                 {panel::kLandingLightAt, "LANDING"},
                                 {panel::kPitotHeatAt, "PITOT HEAT"}};
    const double cap_px = canvas.measure("N", font).height_px;
    for (const Labelled& s : switches) {
        sw::recess(canvas, s.at, panel::kToggleOff, 4.0);
        sw::on_off(canvas, s.at, panel::kToggleOff, 1, font, kOnOffGap_px);
        const double name_y = s.at.y_px - kNameGap_px - cap_px / 2;
        sw::legend(canvas, {sw::centre_of(s.at, panel::kToggleOff).x, name_y}, s.name, font);
    }
    const double middle_y = (canvas.height_px() - 1) / 2.0;
    sw::legend(canvas, {panel::kInstrumentLightsAt.x_px / 2.0, middle_y}, "LIGHTS", font);
    const double rule_x =
        (panel::kLandingLightAt.x_px + panel::kToggleOff.width_px + panel::kPitotHeatAt.x_px) / 2.0 +
        kRuleShift_px;
    canvas.line({rule_x, kRuleInset_px}, {rule_x, canvas.height_px() - 1 - kRuleInset_px}, 1.0, sw::kLegend);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kSwitchbankFace, {.background = true, .ground = sw::kPlate}, switchbank_face},
};
// clang-format on

} // namespace
