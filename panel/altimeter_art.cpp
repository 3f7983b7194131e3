// Pictures of the HxVarn altimeter: the face, its luminous dial, the setting strip, pointers and knob.
#include <cairo.h>

#include <cstdio>
#include <string>

#include "art/dial_kit.h"
#include "art/face_parts.h"
#include "art/recipe.h"
#include "art/strip.h"
#include "art/switch_kit.h"
#include "panel/altimeter_table.h"
#include "panel/instrument_art.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;
namespace dial = panel::instrument_art;
namespace sw = art::switches;

constexpr const char* kModule = "HxVarn";

constexpr kit::Face kAltimeterCase = {
    .panel = kit::kPanel,
    .flange = std::nullopt,
    .screw = kit::kPanelScrew,
    .screw_inset_px = 11.0,
    .screw_corners = kit::kTopLeft | kit::kTopRight | kit::kBottomLeft, // the knob has the fourth
    .bezel = kit::panel_bezel(96.0, 100.0),
};

// The dial in hundreds of feet as the 1,000-foot pointer reads it: a mark every 20 feet, the
// hundreds numbered 0 to 9. The marks end within the luminous dial's picture, which reaches 89 px
// right of and below the pivot.
constexpr double kDialMinorStep_ft = 20.0;
constexpr double kDialHundreds_ft[] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
constexpr double kHundred_ft = 100.0;

std::string hundreds_digit(double altitude_ft) { return kit::magnitude(altitude_ft / kHundred_ft); }

// The 2 and the 3 turn a little away from the setting window between them.
constexpr kit::Nudge kClearOfTheWindow[] = {{200, -3.0, 0.0}, {300, 3.0, 0.0}};

constexpr kit::Scale kDialScale = {
    .pivot = panel::kAltimeterPivot,
    .table = panel::kTableH.points,
    .minor_step = kDialMinorStep_ft,
    .majors = kDialHundreds_ft,
    .labelled = kDialHundreds_ft,
    .label = hundreds_digit,
    .nudges = kClearOfTheWindow,
};
constexpr kit::ScaleStyle kDialStyle = {
    .major = {77.0, 88.5, 2.6},
    .minor = {83.0, 88.5, 1.3},
    .ends = std::nullopt,
    .wedge = {},
    .label_radius_px = 63.0,
    .label_anchor = kit::Anchor::centre,
    .label_font = {17.0},
};

// The legends stand in the ring between the disc of the 100,000-foot pointer and the numerals,
// off the line the pointers rest on at 0: ALT at 9 o'clock, across from the setting window, and
// the dial's unit at 6 o'clock, above the 5.
constexpr Point kAltLegend = {86, 122};
constexpr Point kFeetLegend = {138, 167};
constexpr double kWindowFrame_px = 1.5;
constexpr Colour kWindowFrame = Colour::rgb(0x5f6267); // a grey rim, quieter than the paint it stands among
constexpr double kKnobRecess_px = 22.5;

Point origin_of_lit_dial() { return kit::to_point(panel::kAltimeterDialLitAt); }

void draw_dial_markings(Canvas& canvas, Point origin) {
    kit::scale(canvas, kDialScale, kDialStyle, kit::kMarking, origin);
    const art::Font legend = sw::legend_font(panel::kAltimeterFace, panel::kAltimeterNominalWidth);
    canvas.text(kit::minus(kAltLegend, origin), "ALT", legend, kit::kMarking);
    canvas.text(kit::minus(kFeetLegend, origin), "100 FT", legend, kit::kMarking);
}

void draw_altimeter_face(Canvas& canvas) {
    kit::dial_face(canvas, kit::to_point(panel::kAltimeterPivot), kAltimeterCase);
    draw_dial_markings(canvas, {0, 0});
    art::window_frame(canvas, art::window_box(panel::kSettingWindowAt, panel::kSettingWindow),
                      kWindowFrame_px, kWindowFrame);
    const Point knob = {panel::kSettingKnobAt.x_px + (panel::kSettingKnob.width_px - 1) / 2.0,
                        panel::kSettingKnobAt.y_px + (panel::kSettingKnob.height_px - 1) / 2.0};
    canvas.fill_circle_radial(knob, kKnobRecess_px, kit::kBezelEdge, kit::kPanel);
}

void draw_altimeter_dial_lit(Canvas& canvas) {
    draw_dial_markings(canvas, origin_of_lit_dial());
    kit::luminous(canvas);
}

// The setting strip: a numeral every 0.1 inch from 28.1 down to 31.5 and a tick between, each where
// the host's mapping puts that setting under the window's centre line.
constexpr double kSettingLabelStep_inHg = 0.1;
constexpr int kSettingLabels = 35; // 28.1 to 31.5
constexpr double kSettingTick_px = 3.0;
constexpr double kSettingTickLine_px = 1.0;
// As tall as the strip's width lets four characters stand, 5.3 px at the gauge's nominal width: in
// the condensed face's regular weight, narrower than its bold.
constexpr art::Font kSettingFont = {13.0, false, true};
constexpr Colour kStripGround = kit::kDialRim;

art::StripTravel setting_travel() {
    return {0.0, panel::kSettingSpan_inHg, panel::kSettingStrip.height_px, panel::kSettingWindow.height_px};
}

void draw_setting_strip(Canvas& canvas, Colour ink) {
    canvas.fill(kStripGround);
    const art::StripTravel travel = setting_travel();
    std::vector<art::StripLabel> labels;
    for (int i = 0; i < kSettingLabels; ++i) {
        const double above_inHg = i * kSettingLabelStep_inHg;
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", panel::kSettingLow_inHg + above_inHg);
        labels.push_back({travel.centre_y(above_inHg), text});
        art::edge_ticks(canvas, travel.centre_y(above_inHg + kSettingLabelStep_inHg / 2), kSettingTick_px,
                        kSettingTickLine_px, ink);
    }
    canvas.strip_labels(canvas.centre().x, labels, kSettingFont, ink);
}

void draw_setting_strip_unlit(Canvas& canvas) { draw_setting_strip(canvas, kit::kMarking); }
void draw_setting_strip_lit(Canvas& canvas) { draw_setting_strip(canvas, kit::kLuminous); }

// The window shows the strip where it lies and the face beyond its right edge, where a wedge points
// at the centre line.
constexpr double kIndexHalf_px = 3.5;

void draw_setting_window(Canvas& canvas, Colour index) {
    canvas.set_antialias(false);
    const int strip_px = panel::kSettingStrip.width_px;
    canvas.fill_pixels(0, 0, strip_px, canvas.height_px(), art::kNearBlack);
    const double line = setting_travel().window_px / 2.0 - 0.5;
    const double right = canvas.width_px() - 0.5;
    const Point wedge[] = {
        {right, line - kIndexHalf_px}, {right, line + kIndexHalf_px}, {strip_px - 1.5, line}};
    canvas.fill_polygon(wedge, index);
}

void draw_setting_window_unlit(Canvas& canvas) { draw_setting_window(canvas, kit::kMarking); }
void draw_setting_window_lit(Canvas& canvas) { draw_setting_window(canvas, kit::kLuminous); }

// The 100,000-foot pointer: a thin arm with a broad head at the dial's edge, on a disc notched behind
// the pivot; the disc stays clear of the setting window at every turn.
constexpr double kDiscRadius_px = 36.3;
constexpr double kDiscRim_px = 1.5;
constexpr double kNotchDepth_px = 10.0;
constexpr double kNotchHalf_px = 6.0;
constexpr double kArmHalf_px = 1.2;
constexpr double kHeadLength_px = 13.0;
constexpr double kHeadHalf_px = 5.2;
constexpr double kHeadTipHalf_px = 0.6; // blunt enough to cover the last column, where the host takes the tip
constexpr Colour kDisc = Colour::rgb(0x3a3c40);
constexpr Colour kDiscRim = Colour::rgb(0x5c5f64);

void draw_arm(Canvas& canvas, Point pivot) {
    const double tip = canvas.width_px() - 0.5;
    const Point arm[] = {{pivot.x, pivot.y - kArmHalf_px},
                         {tip - kHeadLength_px, pivot.y - kArmHalf_px},
                         {tip - kHeadLength_px, pivot.y - kHeadHalf_px},
                         {tip, pivot.y - kHeadTipHalf_px},
                         {tip, pivot.y + kHeadTipHalf_px},
                         {tip - kHeadLength_px, pivot.y + kHeadHalf_px},
                         {tip - kHeadLength_px, pivot.y + kArmHalf_px},
                         {pivot.x, pivot.y + kArmHalf_px}};
    canvas.fill_polygon(arm, kit::kMarking);
}

// The notch, cut out of whatever is drawn.
void cut_notch(Canvas& canvas, Point pivot) {
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const Point notch[] = {{pivot.x - kDiscRadius_px - 1, pivot.y - kNotchHalf_px},
                           {pivot.x - kDiscRadius_px - 1, pivot.y + kNotchHalf_px},
                           {pivot.x - kDiscRadius_px + kNotchDepth_px, pivot.y}};
    canvas.fill_polygon(notch, kit::kMarking);
    cairo_restore(cr);
}

void draw_disc_pointer(Canvas& canvas) {
    const Point pivot = kit::to_point(panel::kDiscPointerPivot);
    canvas.fill_circle(pivot, kDiscRadius_px, kDiscRim);
    canvas.fill_circle(pivot, kDiscRadius_px - kDiscRim_px, kDisc);
    cut_notch(canvas, pivot);
    draw_arm(canvas, pivot);
}

// Lit, the arm and the disc's rim glow; the disc itself stays dark beneath them.
void draw_disc_pointer_lit(Canvas& canvas) {
    const Point pivot = kit::to_point(panel::kDiscPointerPivot);
    canvas.stroke_circle(pivot, kDiscRadius_px - kDiscRim_px / 2, kDiscRim_px, kit::kMarking);
    draw_arm(canvas, pivot);
    kit::luminous(canvas);
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    canvas.fill_circle(pivot, kDiscRadius_px, kit::kDialRim);
    cairo_restore(cr);
    cut_notch(canvas, pivot);
}

// The 10,000-foot pointer, short and broad; the 1,000-foot pointer, long and slender.
constexpr kit::PointerShape kTenThousandShape = {2.4, 6.0, 17.0, 0.5, 6.5, 3.5, 5.0};
constexpr kit::PointerShape kThousandShape = {2.4, 2.0, 24.0, 0.5, 26.0, 3.2, 6.0};

void draw_ten_thousand(Canvas& canvas) {
    kit::pointer(canvas, kit::to_point(panel::kTenThousandPointerPivot), kTenThousandShape,
                 kit::kPanelPointer);
}

void draw_thousand(Canvas& canvas) {
    kit::pointer(canvas, kit::to_point(panel::kThousandPointerPivot), kThousandShape, kit::kPanelPointer);
}

// The setting knob: a knurled rim whose ridges stand a third of their spacing further round in
// each picture, so that a click turns it; a minus on the left half, a plus on the right.
constexpr double kKnobRadius_px = 17.0;
constexpr double kKnobCap_px = 11.0;
constexpr int kKnobRidges = 24;
constexpr double kKnobRidgeDepth_px = 3.0;
constexpr double kKnobRidgeLine_px = 1.4;
constexpr double kKnobSignHalf_px = 2.5;
constexpr double kKnobSignOffset_px = 5.5;
constexpr double kKnobSignLine_px = 1.6;
constexpr Colour kKnobLight = Colour::rgb(0x5c5f64);
constexpr Colour kKnobDark = Colour::rgb(0x1a1b1d);
constexpr Colour kKnobRidge = Colour::rgb(0x0e0f10);

void draw_knob(Canvas& canvas, unsigned state) {
    const Point centre = canvas.centre();
    const double step_deg = 360.0 / kKnobRidges / panel::kSettingKnobStates;
    canvas.fill_circle(centre, kKnobRadius_px + 1.0, kKnobRidge);
    canvas.fill_ring_lit(centre, 0.0, kKnobRadius_px, kKnobLight, kKnobDark);
    for (int i = 0; i < kKnobRidges; ++i)
        canvas.tick(centre, i * 360.0 / kKnobRidges + state * step_deg, kKnobRadius_px - kKnobRidgeDepth_px,
                    kKnobRadius_px, kKnobRidgeLine_px, kKnobRidge);
    canvas.fill_circle_radial(centre, kKnobCap_px, kKnobLight, kKnobDark);
    const Point minus = {centre.x - kKnobSignOffset_px, centre.y};
    const Point plus = {centre.x + kKnobSignOffset_px, centre.y};
    for (Point at : {minus, plus})
        canvas.line({at.x - kKnobSignHalf_px, at.y}, {at.x + kKnobSignHalf_px, at.y}, kKnobSignLine_px,
                    kit::kMarking);
    canvas.line({plus.x, plus.y - kKnobSignHalf_px}, {plus.x, plus.y + kKnobSignHalf_px}, kKnobSignLine_px,
                kit::kMarking);
}

template <unsigned State> void knob(Canvas& canvas) { draw_knob(canvas, State); }

constexpr gauge::PictureSize knob_picture(unsigned state) {
    return {panel::kSettingKnob.id + state, panel::kSettingKnob.width_px, panel::kSettingKnob.height_px};
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAltimeterFace,         {.background = true,  .ground = kit::kPanel},      draw_altimeter_face},
    {kModule, panel::kAltimeterDialLit,      {.background = false, .ground = kit::kDialCentre}, draw_altimeter_dial_lit},
    {kModule, panel::kSettingStrip,          {.background = false, .ground = kStripGround},     draw_setting_strip_unlit},
    {kModule, panel::kSettingWindow,         {.background = false, .ground = art::kNearBlack},  draw_setting_window_unlit},
    {kModule, panel::kSettingStripLit,       {.background = false, .ground = kStripGround},     draw_setting_strip_lit},
    {kModule, panel::kSettingWindowLit,      {.background = false, .ground = art::kNearBlack},  draw_setting_window_lit},
    {kModule, panel::kDiscPointer,           {.background = false, .ground = kit::kDialCentre}, draw_disc_pointer},
    {kModule, panel::kDiscPointerLit,        {.background = false, .ground = kit::kDialCentre}, draw_disc_pointer_lit},
    {kModule, panel::kTenThousandPointer,    {.background = false, .ground = kit::kDialCentre}, draw_ten_thousand},
    {kModule, panel::kTenThousandPointerLit, {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_ten_thousand>},
    {kModule, panel::kThousandPointer,       {.background = false, .ground = kit::kDialCentre}, draw_thousand},
    {kModule, panel::kThousandPointerLit,    {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_thousand>},
    {kModule, knob_picture(0),               {.background = false, .ground = kit::kPanel},      knob<0>},
    {kModule, knob_picture(1),               {.background = false, .ground = kit::kPanel},      knob<1>},
    {kModule, knob_picture(2),               {.background = false, .ground = kit::kPanel},      knob<2>},
};
// clang-format on

} // namespace
