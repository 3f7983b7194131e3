// Pictures of the HxVarn caution group: the master caution frame and lights, the annunciator panel.
#include "art/dial_kit.h"
#include "art/recipe.h"
#include "art/switch_kit.h"
#include "panel/caution_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";

constexpr kit::Plate kFrame = {
    6.0, 3.0, kit::kBezelEdge, kit::kBezelLight, kit::kBezelDark, kit::kPanelGround};

Point top_left(gauge::PixelPoint at) { return kit::to_point(at); }

// A light's lens, square to its picture's edges: its legend engraved, dim until the lamp behind
// it burns.
struct Lens {
    Colour glass;
    Colour legend;
};

constexpr Lens kCautionDark = {Colour::rgb(0x3b3217), Colour::rgb(0x807238)};
constexpr Lens kWarningDark = {Colour::rgb(0x3d1715), Colour::rgb(0x863832)};
constexpr Lens kCautionLit = {Colour::rgb(0xffc21c), Colour::rgb(0x2b1f02)};
constexpr Lens kWarningLit = {Colour::rgb(0xf0291f), Colour::rgb(0x2e0504)};

constexpr double kLensRim_px = 2.0;
constexpr double kRecessCorner_px = 3.0;

// Pixel edges: a box of whole pixels from its top-left pixel.
constexpr double kPixelEdge_px = 0.5;

void lens(Canvas& canvas, Point at, double w_px, double h_px, const Lens& style, const char* legend) {
    const Point corner = {at.x - kPixelEdge_px, at.y - kPixelEdge_px};
    canvas.fill_rect(corner, w_px, h_px, style.glass);
    canvas.text({corner.x + w_px / 2, corner.y + h_px / 2},
                legend, // The lights' pictures are read at the face's scale.
                sw::legend_font(panel::kMasterCautionFace, panel::kMasterCautionNominalWidth, false),
                style.legend);
}

// A recess just outside a light, so that the lit picture fills it exactly.
void recess(Canvas& canvas, Point at, const gauge::PictureSize& light) {
    const Point corner = {at.x - kPixelEdge_px - kLensRim_px, at.y - kPixelEdge_px - kLensRim_px};
    canvas.fill_rounded_rect(corner, light.width_px + 2 * kLensRim_px, light.height_px + 2 * kLensRim_px,
                             kRecessCorner_px, kit::kBezelEdge);
}

void master_caution_face(Canvas& canvas) {
    kit::plate_face(canvas, kFrame);
    const Point caution = top_left(panel::kCautionLightAt), warning = top_left(panel::kWarningLightAt);
    recess(canvas, caution, panel::kCautionLight);
    recess(canvas, warning, panel::kWarningLight);
    lens(canvas, caution, panel::kCautionLight.width_px, panel::kCautionLight.height_px, kCautionDark,
         "CAUTION");
    lens(canvas, warning, panel::kWarningLight.width_px, panel::kWarningLight.height_px, kWarningDark,
         "WARNING");
}

// The lit lights fill their pictures, corner to corner, over the dark lenses.
void caution_light(Canvas& canvas) {
    lens(canvas, {0, 0}, canvas.width_px(), canvas.height_px(), kCautionLit, "CAUTION");
}

void warning_light(Canvas& canvas) {
    lens(canvas, {0, 0}, canvas.width_px(), canvas.height_px(), kWarningLit, "WARNING");
}

// "Annunciators": a socket round each lamp, its label beneath in two lines, which keeps the
// lowest clear of the frame.
constexpr double kSocketRim_px = 4.0;
constexpr double kLabelGap_px = 4.0; // from the socket to the label

struct Lamp {
    gauge::PixelPoint at;
    std::initializer_list<std::string_view> label;
};

void socket(Canvas& canvas, const Lamp& lamp, const art::Font& font) {
    const double radius_px = panel::kLampDark.width_px / 2.0;
    const Point centre = {lamp.at.x_px + radius_px - kPixelEdge_px, lamp.at.y_px + radius_px - kPixelEdge_px};
    const double outer_px = radius_px + kSocketRim_px + 1.0;
    canvas.fill_circle(centre, outer_px, kit::kBezelEdge);
    canvas.fill_ring_lit(centre, radius_px, radius_px + kSocketRim_px, kit::kBezelLight, kit::kBezelDark);
    sw::lamp_off(canvas, centre, panel::kLampDark, sw::kRedLens.dark);
    const double half_px = (font.size_px * sw::kLineGap + canvas.measure("E", font).height_px) / 2;
    sw::legend_lines(canvas, {centre.x, centre.y + outer_px + kLabelGap_px + half_px}, lamp.label, font);
}

void annunciators_face(Canvas& canvas) {
    const art::Font font = sw::legend_font(panel::kAnnunciatorsFace, panel::kAnnunciatorsNominalWidth);
    kit::plate_face(canvas, kFrame);
    kit::corner_screws(canvas, 9.0, kit::kPanelScrew, kit::kTopRight | kit::kBottomLeft);
    for (const Lamp& lamp :
         {Lamp{panel::kEngineOutLampAt, {"ENG.", "OUT"}}, Lamp{panel::kFuelFlowLampAt, {"FUEL", "FLOW"}},
          Lamp{panel::kAmmunitionLampAt, {"AMMUN.", "LOW"}}})
        socket(canvas, lamp, font);
}

constexpr art::Quantising kFace = {.background = true, .ground = kit::kPanel};
constexpr art::Quantising kOverFrame = {.background = false, .ground = kit::kBezelEdge};

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kMasterCautionFace, kFace,      master_caution_face},
    {kModule, panel::kCautionLight,      kOverFrame, caution_light},
    {kModule, panel::kWarningLight,      kOverFrame, warning_light},
    {kModule, panel::kAnnunciatorsFace,  kFace,      annunciators_face},
};
// clang-format on

} // namespace
