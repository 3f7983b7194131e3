// Pictures of the HxVarn speed group: the airspeed indicator's and the Mach indicator's.
#include <cairo.h>

#include <string>
#include <vector>

#include "art/dial_kit.h"
#include "art/face_parts.h"
#include "art/recipe.h"
#include "art/strip.h"
#include "panel/instrument_art.h"
#include "panel/speed_table.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Point;
namespace kit = art::kit;
namespace dial = panel::instrument_art;

constexpr const char* kModule = "HxVarn";

constexpr kit::Mark kHalfMark = {86.0, 94.0, 1.8};

// Lettering legible where each gauge is drawn at its nominal width.
constexpr kit::Legible kAirspeedLegible = {panel::kAirspeedFace.width_px, panel::kAirspeedNominalWidth};
constexpr kit::Legible kMachLegible = {panel::kMachFace.width_px, panel::kMachNominalWidth};

// "Airspeed": marks every 10 knots, every 50 longer, the hundreds numbered 0 to 7 in hundreds.
constexpr double kSpeedMinorStep_kt = 10.0;
constexpr double kSpeedHalves_kt[] = {50, 150, 250, 350, 450, 550, 650};
constexpr double kSpeedHundreds_kt[] = {0, 100, 200, 300, 400, 500, 600, 700};

std::string hundreds(double speed_kt) { return kit::magnitude(speed_kt / panel::kSpeedStep_kt); }

constexpr kit::Scale kSpeedScale = {
    .pivot = panel::kAirspeedPivot,
    .table = panel::kAirspeedTable,
    .minor_step = kSpeedMinorStep_kt,
    .majors = kSpeedHundreds_kt,
    .labelled = kSpeedHundreds_kt,
    .label = hundreds,
};

constexpr Point kKnotsLegend = {101, 140};
constexpr Point kHundredsLegend = {101, 152};
constexpr double kWindowFrame_px = 1.5;

void draw_airspeed_markings(Canvas& canvas) {
    kit::scale(canvas, kSpeedScale, kAirspeedLegible.inside(dial::kMajorMark, dial::kMinorMark),
               kit::kMarking);
    kit::marks(canvas, kSpeedScale, kSpeedHalves_kt, kHalfMark, kit::kMarking);
    art::window_frame(canvas, art::window_box(panel::kUnitsWindowAt, panel::kUnitsWindow), kWindowFrame_px,
                      kit::kMarking);
    canvas.text(kKnotsLegend, "KNOTS", kAirspeedLegible.legends(), kit::kMarking);
    canvas.text(kHundredsLegend, "\u00d7100", kAirspeedLegible.legends(), kit::kMarking);
}

// The units strip: the speed's last two digits, a numeral every 10 knots and a tick every 2, each
// where the host's mapping puts that value under the window's index.
constexpr double kUnitsLabelStep_kt = 10.0;
constexpr double kUnitsTickStep_kt = 2.0;
constexpr double kUnitsFirst_kt = -10.0; // the strip runs a label beyond each end: 90, 0, ... 0, 10
constexpr double kUnitsLast_kt = 110.0;
constexpr double kUnitsTick_px = 4.0;
constexpr double kUnitsFiveTick_px = 6.0;
constexpr double kUnitsTickLine_px = 1.2;
constexpr art::Font kUnitsFont = {14.0};
constexpr Colour kStripGround = kit::kDialRim;

art::StripTravel units_travel() {
    return {panel::kUnitsMin_kt, panel::kUnitsMax_kt, panel::kUnitsStrip.width_px,
            panel::kUnitsWindow.width_px};
}

// Along x the host's mapping is the same as along y: the label of v is centred on column centre_y(v).
void draw_units_strip(Canvas& canvas, Colour ink) {
    canvas.fill(kStripGround);
    const art::StripTravel travel = units_travel();
    const double bottom = canvas.height_px() - 0.5;
    for (double v = kUnitsFirst_kt; v <= kUnitsLast_kt; v += kUnitsTickStep_kt) {
        const double x = travel.centre_y(v);
        const bool five = static_cast<int>(v) % 5 == 0;
        const double length_px = five ? kUnitsFiveTick_px : kUnitsTick_px;
        canvas.line({x, -0.5}, {x, -0.5 + length_px}, kUnitsTickLine_px, ink);
        canvas.line({x, bottom - length_px}, {x, bottom}, kUnitsTickLine_px, ink);
    }
    for (double v = kUnitsFirst_kt; v <= kUnitsLast_kt; v += kUnitsLabelStep_kt) {
        const int units = (static_cast<int>(v) + 100) % 100;
        canvas.text({travel.centre_y(v), canvas.centre().y}, std::to_string(units), kUnitsFont, ink);
    }
}

void draw_units_strip_unlit(Canvas& canvas) { draw_units_strip(canvas, kit::kMarking); }
void draw_units_strip_lit(Canvas& canvas) { draw_units_strip(canvas, kit::kLuminous); }

// The window shows the strip; a wedge at its top and bottom edges points at the reading.
constexpr double kIndexHalf_px = 3.5;
constexpr double kIndexHeight_px = 5.0;

void draw_units_window(Canvas& canvas, Colour index) {
    canvas.set_antialias(false);
    canvas.fill(art::kNearBlack);
    const double x = units_travel().window_px / 2.0 - 0.5;
    const double top = -0.5, bottom = canvas.height_px() - 0.5;
    const Point upper[] = {{x - kIndexHalf_px, top}, {x + kIndexHalf_px, top}, {x, top + kIndexHeight_px}};
    const Point lower[] = {
        {x - kIndexHalf_px, bottom}, {x + kIndexHalf_px, bottom}, {x, bottom - kIndexHeight_px}};
    canvas.fill_polygon(upper, index);
    canvas.fill_polygon(lower, index);
}

void draw_units_window_unlit(Canvas& canvas) { draw_units_window(canvas, kit::kMarking); }
void draw_units_window_lit(Canvas& canvas) { draw_units_window(canvas, kit::kLuminous); }

// The marker: the long pointer's shape, striped red and white from its hub to its tip.
constexpr Colour kMarkerRed = Colour::rgb(0xd3261c);
constexpr double kStripe_px = 7.0;
constexpr double kStripesFrom_px = 8.0; // beyond the pivot, clear of the hub

void draw_marker(Canvas& canvas) {
    const Point pivot = kit::to_point(panel::kMarkerPointerPivot);
    kit::pointer(canvas, pivot, kit::kLongPointer, {kMarkerRed, kit::kHub, kMarkerRed, kit::kHubCap});
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP); // paints only where the pointer is, keeping its edges
    cairo_set_source_rgb(cr, kit::kMarking.r / 255.0, kit::kMarking.g / 255.0, kit::kMarking.b / 255.0);
    for (double x = pivot.x + kStripesFrom_px; x < canvas.width_px(); x += 2 * kStripe_px)
        cairo_rectangle(cr, x, -0.5, kStripe_px, canvas.height_px());
    cairo_fill(cr);
    cairo_restore(cr);
}

// "Mach_indicator": a mark every 0.05 from .5 to 1.5, each tenth numbered but 1.4, which stands
// too close to 1.5 for both at this size, and a stop at 0.
constexpr double kMachTenths[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5};
constexpr double kMachNumbered[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.5};
constexpr double kMachHalves[] = {0.55, 0.65, 0.75, 0.85, 0.95, 1.05, 1.15, 1.25, 1.35, 1.45};

std::string mach_number(double mach) {
    const std::string digits = kit::magnitude(mach);
    return mach < 1.0 ? digits.substr(1) : (mach == 1.0 ? "1.0" : digits); // ".5", "1.0", "1.1"
}

constexpr kit::Scale kMachScale = {
    .pivot = panel::kMachPivot,
    .table = panel::kMachTable,
    .minor_step = 0.0,
    .majors = kMachTenths,
    .labelled = kMachNumbered,
    .label = mach_number,
};
// Its decimal points spaced from the digits, that they do not run into them.
constexpr double kPointSpacing_em = 0.06;

kit::ScaleStyle mach_style() {
    kit::ScaleStyle style = kMachLegible.inside(dial::kMajorMark, dial::kMinorMark);
    style.ends = kit::Mark{86.0, 94.0, 2.4}; // the stop at 0
    style.label_font.spacing_px = kPointSpacing_em * style.label_font.size_px;
    return style;
}

constexpr Point kMachLegend = {105, 133};
constexpr double kMachLegendWidth = 0.8; // narrow, to pass between 1.1 and .9

void draw_mach_markings(Canvas& canvas) {
    kit::scale(canvas, kMachScale, mach_style(), kit::kMarking);
    kit::marks(canvas, kMachScale, kMachHalves, dial::kMinorMark, kit::kMarking);
    art::Font legend = kMachLegible.legends();
    legend.width = kMachLegendWidth;
    canvas.text(kMachLegend, "MACH", legend, kit::kMarking);
}

// clang-format off
const art::Registration kRegistered{
    {kModule, panel::kAirspeedFace,     {.background = true,  .ground = kit::kPanel},      dial::face<panel::kAirspeedPivot, draw_airspeed_markings>},
    {kModule, panel::kAirspeedFaceLit,  {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_airspeed_markings>},
    {kModule, panel::kUnitsStrip,       {.background = false, .ground = kStripGround},     draw_units_strip_unlit},
    {kModule, panel::kUnitsWindow,      {.background = false, .ground = art::kNearBlack},  draw_units_window_unlit},
    {kModule, panel::kUnitsStripLit,    {.background = false, .ground = kStripGround},     draw_units_strip_lit},
    {kModule, panel::kUnitsWindowLit,   {.background = false, .ground = art::kNearBlack},  draw_units_window_lit},
    {kModule, panel::kMarkerPointer,    {.background = false, .ground = kit::kDialCentre}, draw_marker},
    {kModule, panel::kMarkerPointerLit, {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_marker>},
    {kModule, panel::kMachFace,         {.background = true,  .ground = kit::kPanel},      dial::face<panel::kMachPivot, draw_mach_markings>},
    {kModule, panel::kMachFaceLit,      {.background = false, .ground = kit::kDialCentre}, dial::lit<draw_mach_markings>},
};
// clang-format on

} // namespace
