// Switches, buttons, lamps and levers of the cockpit panel: one shape each, lit from the top left.
#include "art/switch_kit.h"

#include <algorithm>
#include <cmath>

namespace art::switches {
namespace {

// Paints cockpit controls by layering plain shapes on the Canvas the caller passes in; nothing is
// kept between calls, and later shapes cover earlier ones, so the order of calls inside each
// function matters. Some functions draw on a face at a given place, starting with plate, which
// fills the whole canvas; others draw one state of a control and size it from the canvas itself.
// Face and picture meet on the panel, so pairs such as lamp_off and lamp_lit derive their radii
// from the same constants. Pixel centres lie at whole numbers: a picture w wide has its middle at
// (w - 1) / 2 and its last column at w - 1.
constexpr Colour kPlateEdge = kit::kBezelEdge;
constexpr Colour kRecessEdge = Colour::rgb(0x4a4d52);
constexpr Colour kChromeLight = Colour::rgb(0xe4e6e8);
constexpr Colour kChromeDark = Colour::rgb(0x6e7176);
constexpr Colour kNutLight = Colour::rgb(0x8c8f94);
constexpr Colour kNutDark = Colour::rgb(0x2a2c2f);
constexpr Colour kGuardRed = Colour::rgb(0xc8281e);
constexpr Colour kGuardShade = Colour::rgb(0x6a120c);
constexpr Colour kRockerLight = Colour::rgb(0x4a4d52);
constexpr Colour kRockerDark = Colour::rgb(0x1c1d1f);
constexpr Colour kRockerOnMark = Colour::rgb(0xf2f0e6);
constexpr Colour kButtonLight = Colour::rgb(0x5a5d62);
constexpr Colour kButtonDark = Colour::rgb(0x1e1f21);
constexpr Colour kLensRim = Colour::rgb(0x55585c);
constexpr Colour kGleam = Colour::rgb(0x6a6a6e);
// lamp_off, lamp_off_picture and lamp_lit all subtract this from the lamp's radius to find the
// glass; changing it in one place only would leave the lit glass out of line with the face's rim.
constexpr double kLampRim_px = 2.5;
constexpr double kGlassEdge = 0.55;       // of a glass's colour at its middle, at its edge
constexpr double kGlassShade_px = 1.0;    // where an unlit glass meets its rim
constexpr double kHotMiddle = 0.25;       // of white in a lit button's lens at its middle
constexpr double kButtonRim_px = 1.5;     // a round button's dark rim at rest
constexpr double kButtonHeldRim_px = 3.5; // and held in
constexpr Colour kLensRimDark = Colour::rgb(0x151617);
constexpr Colour kWheelLight = Colour::rgb(0xf4f2ea);
constexpr Colour kWheelDark = Colour::rgb(0x9a9890);
constexpr Colour kLeverLight = Colour::rgb(0xb4b6ba);
constexpr Colour kLeverDark = Colour::rgb(0x55585c);

// Taken off radii and added to corners so that a shape's outline ends within the picture, leaving
// a little room for its smoothed edge.
constexpr double kHalf_px = 0.5;
constexpr double kScrewInset_px = 8.0;
constexpr int kScrewsFrom_px = 64; // faces smaller than this on a side carry no screws
constexpr double kEdgeLine_px = 1.0;
constexpr double kGuardedRecess_px = 3.0;
constexpr double kLegendClear_px = 3.0; // between a legend and the recess it names

// Blends each channel in a straight line and keeps a's alpha: 100 and 200 at a share of 0.25 give
// 125. The subtraction is done in int, so b may be darker than a. The share must stay within 0 to
// 1, or a channel can leave the byte's range.
Colour mixed(Colour a, Colour b, double share_of_b) {
    auto channel = [share_of_b](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * share_of_b));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), a.a};
}

// Multiplies the colour channels and leaves alpha alone: 200 by 0.55 gives 110. A factor above 1
// could push a channel past 255, which the cast to a byte would not hold.
Colour scaled(Colour c, double by) {
    auto channel = [by](uint8_t v) { return static_cast<uint8_t>(std::lround(v * by)); };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// A rounded shape lit from the top left.
void shade_rect(Canvas& canvas, Point top_left, double w, double h, double radius, Colour light,
                Colour dark) {
    // The radius is held to half the shorter side, beyond which the corner arcs would overlap.
    canvas.fill_rounded_rect_lit(top_left, w, h, std::min(radius, std::min(w, h) / 2), light, dark);
}

// A round toggle's nut and the bat from it to its ball end.
void bat(Canvas& canvas, Point pivot, double reach_px) {
    // The bat narrows slightly towards its end, from 2.6 px either side of the middle to 3.4 x 0.7
    // = 2.38, where the ball covers the join.
    const double root_half_px = 2.6, tip_half_px = 3.4;
    // The reach is signed: y grows downwards, so a negative reach points the bat up.
    const Point end = {pivot.x, pivot.y + reach_px};
    const Point body[] = {{pivot.x - root_half_px, pivot.y},
                          {pivot.x + root_half_px, pivot.y},
                          {end.x + tip_half_px * 0.7, end.y},
                          {end.x - tip_half_px * 0.7, end.y}};
    canvas.fill_polygon(body, kChromeDark);
    // A lighter sliver along the left of the body gives the bat its roundness; it must follow the
    // dark body and precede the ball, which hides its end.
    const Point shine[] = {{pivot.x - root_half_px + 0.6, pivot.y},
                           {pivot.x, pivot.y},
                           {end.x - 0.3, end.y},
                           {end.x - tip_half_px * 0.7 + 0.5, end.y}};
    canvas.fill_polygon(shine, kChromeLight);
    canvas.fill_circle(end, tip_half_px + 0.6, kChromeDark);
    // The bright disc sits 0.8 px up and left of the dark one, which leaves a dark crescent at the
    // ball's lower right.
    canvas.fill_circle_radial({end.x - 0.8, end.y - 0.8}, tip_half_px, kChromeLight, kChromeDark);
}

// Three layers from the outside in: an outline 1 px wider than the nut, the lit ring, and a dark
// hole of 0.55 of the radius from which the bat rises.
void nut(Canvas& canvas, Point centre, double radius_px) {
    canvas.fill_circle(centre, radius_px + 1.0, kPlateEdge);
    canvas.fill_ring_lit(centre, radius_px * 0.55, radius_px, kNutLight, kNutDark);
    canvas.fill_circle(centre, radius_px * 0.55, kNutDark);
}

} // namespace

// Half of width - 1, not of width, because the middle falls between pixel centres when the width
// is even: a picture 10 px wide at x 20 covers columns 20 to 29 and has its centre at 24.5.
Point centre_of(gauge::PixelPoint at, const gauge::PictureSize& picture) {
    return {at.x_px + (picture.width_px - 1) / 2.0, at.y_px + (picture.height_px - 1) / 2.0};
}

// The fill covers the whole canvas, so the plate has to be drawn before anything else on the face.
void plate(Canvas& canvas) {
    const double w = canvas.width_px(), h = canvas.height_px();
    canvas.fill(kPlate);
    canvas.stroke_rect({0, 0}, w - 1, h - 1, kEdgeLine_px, kPlateEdge);
    // Both sides must reach the limit: a face of 64 x 64 gets screws, one of 200 x 63 gets none.
    if (w < kScrewsFrom_px || h < kScrewsFrom_px)
        return;
    kit::corner_screws(canvas, kScrewInset_px, kPlateScrew);
}

// A face exactly as wide as the nominal width, or narrower, takes the fixed 7 px capitals; only a
// wider one is scaled by the kit. The cast keeps the comparison signed. Spacing is set last
// because it follows from the chosen size: a size of 10 gives 2 px between the letters' ink.
Font legend_font(const gauge::PictureSize& face, uint32_t nominal_width_px, bool condensed, double width) {
    Font font = face.width_px > int(nominal_width_px)
                    ? kit::legend_font(face.width_px, nominal_width_px, condensed)
                    : kit::lettering(kLegendCapAsDrawn_px, condensed);
    font.width = width;
    font.spacing_px = kLegendSpacing * font.size_px;
    font.spacing_between_ink = true;
    return font;
}

void legend(Canvas& canvas, Point centre, std::string_view text, const Font& font) {
    canvas.text(centre, text, font, kLegend);
}

void legend_lines(Canvas& canvas, Point centre, std::initializer_list<std::string_view> lines,
                  const Font& font, double line_gap) {
    const double step_px = font.size_px * line_gap;
    // Starts half the stack's height above the centre, so the lines balance about it: three lines
    // of size 10 at a gap of 1.15 stand at -11.5, 0 and +11.5 px. An empty list draws nothing, as
    // the loop never runs.
    double y = centre.y - step_px * (lines.size() - 1) / 2.0;
    for (std::string_view line : lines) {
        legend(canvas, {centre.x, y}, line, font);
        y += step_px;
    }
}

// legend centres its text, so the centre is moved half the measured width away from the edge: text
// 30 px wide from x 100 with side -1 is centred on 85 and ends at 100. The side is used as a
// factor and has to be +1 or -1.
void legend_from(Canvas& canvas, Point edge, int side, std::string_view text, const Font& font) {
    const double half_px = canvas.measure(text, font).width_px / 2;
    legend(canvas, {edge.x + side * half_px, edge.y}, text, font);
}

void on_off(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, int side,
            const Font& font, double gap_px) {
    // The height of a capital O stands for that of both words, so ON and OFF are inset alike.
    const double cap_px = canvas.measure("O", font).height_px;
    const double x =
        side < 0 ? at.x_px - kRecessOut_px - gap_px : at.x_px + picture.width_px - 1 + kRecessOut_px + gap_px;
    // Half a capital inwards from the first and last rows sets the letters level with the
    // picture's ends: for a picture 40 px high at y 10 and capitals of 6 px, ON is centred on 13
    // and OFF on 46.
    const double top = at.y_px + cap_px / 2, bottom = at.y_px + picture.height_px - 1 - cap_px / 2;
    legend_from(canvas, {x, top}, side, "ON", font);
    legend_from(canvas, {x, bottom}, side, "OFF", font);
}

// The paler shape is drawn first and the dark one over it, 1 px smaller all round, which leaves a
// 1 px rim. For a picture 20 px wide at x 10, the dark part runs from 8.5 to 30.5 and the rim from
// 7.5 to 31.5, which is kRecessOut_px beyond the centres of columns 10 and 29.
void recess(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, double radius_px) {
    const Point top_left = {at.x_px - kRecessOut_px + 1, at.y_px - kRecessOut_px + 1};
    const double w = picture.width_px + 2.0, h = picture.height_px + 2.0;
    canvas.fill_rounded_rect({top_left.x - 1, top_left.y - 1}, w + 2, h + 2, radius_px + 1, kRecessEdge);
    canvas.fill_rounded_rect(top_left, w, h, radius_px, kRecess);
}

// The ring straddles the given radius, from 1.5 px inside to 1 px outside, and the dark disc fills
// exactly what the ring leaves, so the radius must be more than 1.5.
void socket(Canvas& canvas, Point centre, double radius_px) {
    canvas.fill_ring_lit(centre, radius_px - 1.5, radius_px + 1.0, kPlateEdge, kRecessEdge);
    canvas.fill_circle(centre, radius_px - 1.5, kRecess);
}

// A toggle whose nut stands in the middle of the given rows.
void toggle_in(Canvas& canvas, bool on, double height_px) {
    const Point pivot = {canvas.centre().x, (height_px - 1) / 2.0};
    // The 5 px keep the ball on the canvas in both positions: at a height of 40 the pivot is at
    // 19.5 and the reach 15, so the ball's centre is at 4.5 or 34.5, and its 4 px outline stops 1
    // px short of the picture's edge.
    const double reach_px = height_px / 2.0 - 5.0;
    nut(canvas, pivot, canvas.width_px() / 2.0 - 3.5);
    bat(canvas, pivot, on ? -reach_px : reach_px);
}

void toggle(Canvas& canvas, bool on) { toggle_in(canvas, on, canvas.height_px()); }

// Everything is measured from h, the height less the foot band, so the band's rows stay untouched.
// The rails come first, then the switch, and the guard last, because the closed cover has to lie
// over the bat.
void guarded_toggle(Canvas& canvas, bool on) {
    const double w = canvas.width_px(), h = canvas.height_px() - kGuardedToggleFoot_px;
    const double rail_w = 3.0;
    // The guard's two side rails, hinged at the top.
    shade_rect(canvas, {kHalf_px, 2.0}, rail_w, h - 5.0, 1.0, kGuardRed, kGuardShade);
    shade_rect(canvas, {w - 1 - kHalf_px - rail_w, 2.0}, rail_w, h - 5.0, 1.0, kGuardRed, kGuardShade);
    toggle_in(canvas, on, h);
    if (on) {
        // Lifted: only its hinge bar shows at the top.
        shade_rect(canvas, {kHalf_px, kHalf_px}, w - 2, 5.0, 1.5, kGuardRed, kGuardShade);
    } else {
        // Closed over the switch: the cover hides the lower half with the bat.
        shade_rect(canvas, {kHalf_px, h / 2.0 - 2.0}, w - 2, h / 2.0, 2.5, kGuardRed, kGuardShade);
        // A ridge across the closed cover, 4 px above its lower edge.
        canvas.line({4, h - 6.0}, {w - 5, h - 6.0}, 1.0, kGuardShade);
    }
}

double guarded_toggle_socket(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture,
                             const Font& font) {
    // The recess is cut for the switch alone, shortened by the same foot constant that
    // guarded_toggle leaves clear; with any other height the recess and the picture's switch would
    // not match.
    const gauge::PictureSize switch_part = {picture.id, picture.width_px,
                                            picture.height_px - static_cast<int>(kGuardedToggleFoot_px)};
    recess(canvas, at, switch_part, kGuardedRecess_px);
    const double x = at.x_px + (picture.width_px - 1) / 2.0;
    const double cap_px = canvas.measure("O", font).height_px;
    const double foot_y = at.y_px + picture.height_px - 1 - kGuardedToggleFoot_px / 2.0;
    legend(canvas, {x, foot_y}, "OFF", font);
    // Stacks upwards from the picture: recess edge, clearance, then half a capital. With the
    // picture at y 100 and capitals of 6 px, ON is centred on 100 - 2.5 - 3 - 3 = 91.5, and the
    // row returned is 91.5 - 3 - 3 = 85.5.
    const double on_y = at.y_px - kRecessOut_px - kLegendClear_px - cap_px / 2;
    legend(canvas, {x, on_y}, "ON", font);
    return on_y - cap_px / 2 - kLegendClear_px;
}

void rocker(Canvas& canvas, bool on) {
    const double w = canvas.width_px(), h = canvas.height_px();
    const double inset_px = 3.0, mid = h / 2.0;
    canvas.fill_rounded_rect({kHalf_px, kHalf_px}, w - 2, h - 2, 4.0, kPlateEdge);
    // The pressed half is dark and the raised half catches the light.
    const double half_w = w - 1 - 2 * inset_px;
    shade_rect(canvas, {inset_px, inset_px}, half_w, mid - inset_px, 3.0, on ? kRockerDark : kRockerLight,
               kRockerDark);
    // One pixel less than the upper half's formula, since the last row is h - 1: at a height of 40
    // the halves run from 3 to 20 and from 20 to 36, each ending 3 px from the outermost row's
    // centre. The pressed half gets the same colour twice and so looks flat.
    shade_rect(canvas, {inset_px, mid}, half_w, mid - inset_px - 1, 3.0, on ? kRockerLight : kRockerDark,
               kRockerDark);
    canvas.line({inset_px, mid}, {w - 1 - inset_px, mid}, 1.0, kPlateEdge);
    // The white bar across the top half shows only when that half is pressed in: on.
    if (on)
        canvas.fill_rect({inset_px + 5, inset_px + 6}, w - 1 - 2 * inset_px - 10, 4.0, kRockerOnMark);
    else
        canvas.fill_rect({inset_px + 5, h - inset_px - 11}, w - 1 - 2 * inset_px - 10, 3.0, kRockerLight);
}

// Built outwards in: dark edge, shaded body, then the lens 6 px from the outermost pixel centres
// on all sides. A picture has to be more than 13 px each way for any lens to be left.
void push_button(Canvas& canvas, const Lens& lens, bool lit) {
    const double w = canvas.width_px(), h = canvas.height_px();
    canvas.fill_rounded_rect({kHalf_px, kHalf_px}, w - 2, h - 2, 5.0, kPlateEdge);
    shade_rect(canvas, {1.5, 1.5}, w - 4, h - 4, 4.5, kButtonLight, kButtonDark);
    const double inset_px = 6.0;
    const Point lens_at = {inset_px, inset_px};
    const double lens_w = w - 1 - 2 * inset_px, lens_h = h - 1 - 2 * inset_px;
    if (lit)
        // The button's element is not luminous: at night the host dims it with all round it, so lit it
        // burns at its hue's brightest, paler at its middle, and still leads what is near it.
        canvas.fill_rounded_rect_radial(lens_at, lens_w, lens_h, 2.5,
                                        mixed(kit::brightest(lens.lit), kLegend, kHotMiddle),
                                        kit::brightest(lens.lit));
    else
        canvas.fill_rounded_rect(lens_at, lens_w, lens_h, 2.5, lens.dark);
    // The light on the lens' upper edge: bright when it burns, a dull gleam when dark.
    canvas.fill_rect({inset_px + 2, inset_px + 2}, w - 1 - 2 * inset_px - 4, 2.0,
                     lit ? kLegend.with_alpha(160) : kButtonLight.with_alpha(90));
}

// The shorter side decides, so the circle fits a picture that is not square: 30 x 34 gives 14.5,
// which about a centre at 14.5 spans 0 to 29, the centres of the outermost columns.
double round_button_radius(const gauge::PictureSize& picture) {
    return std::min(picture.width_px, picture.height_px) / 2.0 - kHalf_px;
}

void round_button(Canvas& canvas, Point c, double r) {
    canvas.fill_circle(c, r, kPlateEdge);
    // An inner radius of 0 makes the ring a full disc, which gets the cap the ring's lighting from
    // the top left.
    canvas.fill_ring_lit(c, 0.0, r - kButtonRim_px, kButtonLight, kButtonDark);
}

// The same rim width as round_button, so with the same centre and radius it lies exactly over the
// face's rim. Both colours are equal to keep it flat, and nothing is drawn inside, where the
// face's cap shows.
void round_button_rim(Canvas& canvas, Point c, double r) {
    canvas.fill_ring_lit(c, r - kButtonRim_px, r, kPlateEdge, kPlateEdge);
}

// The ring reaches 2 px further in than the rim at rest, covering the outer part of the face's cap
// so that it seems smaller and sunk.
void round_button_held(Canvas& canvas, Point c, double r) {
    canvas.fill_ring_lit(c, r - kButtonHeldRim_px, r, kPlateEdge, kit::unlit(kButtonDark));
}

void lamp_off(Canvas& canvas, Point centre, const gauge::PictureSize& lamp, Colour glass) {
    // Only the lamp's width is used, so its picture should be square. A lamp of 20 px has a rim
    // out to 9.5 and a glass of 7.
    const double radius_px = lamp.width_px / 2.0 - kHalf_px;
    canvas.fill_ring_lit(centre, radius_px - kLampRim_px, radius_px, kLensRim, kLensRimDark);
    const double glass_px = radius_px - kLampRim_px;
    canvas.fill_circle_radial(centre, glass_px, glass, scaled(glass, kGlassEdge));
    // The light of the room on the glass, up and to the left.
    canvas.fill_circle_radial({centre.x - glass_px * 0.35, centre.y - glass_px * 0.35}, glass_px * 0.3,
                              kGleam, glass);
}

void lamp_off_picture(Canvas& canvas) {
    // Must give the same glass radius as lamp_off for a canvas of the lamp's size. For 20 px the
    // glass is 7 and the shade runs from 6 to 7.5, half a pixel onto the rim.
    const double glass_px = canvas.width_px() / 2.0 - kHalf_px - kLampRim_px;
    canvas.fill_ring_lit(canvas.centre(), glass_px - kGlassShade_px, glass_px + kHalf_px, kLensRimDark,
                         kLensRimDark);
}

// Ends at the same radius as the shade in lamp_off_picture, 7.5 for a lamp of 20 px, so the lit
// glass takes up all that the shade did.
void lamp_lit(Canvas& canvas, Colour hue) {
    const Point c = canvas.centre();
    // Half a pixel over the rim's inner edge, so that no dark seam shows between them.
    const double glass_px = canvas.width_px() / 2.0 - kHalf_px - kLampRim_px + kHalf_px;
    const Colour full = kit::brightest(hue);
    canvas.fill_circle_radial(c, glass_px, full, scaled(full, kGlassEdge));
}

void gear_handle(Canvas& canvas, bool down, double wheel_r, double end_gap_px) {
    const double w = canvas.width_px(), h = canvas.height_px();
    const Point pivot = {(w - 1) / 2.0, (h - 1) / 2.0};
    // From the end of the picture to the knob's centre. With a height of 80, a wheel of 10 and a
    // gap of 12, the knob is at y 22 when up and 57 when down; the dark outline drawn round the
    // wheel takes 1 px of the gap.
    const double reach_px = end_gap_px + wheel_r;
    const Point knob = {pivot.x, down ? h - 1 - reach_px : reach_px};
    // The lever from the middle of the slot to the knob.
    const double half_px = 2.5;
    const Point lever[] = {{pivot.x - half_px, pivot.y},
                           {pivot.x + half_px, pivot.y},
                           {knob.x + half_px, knob.y},
                           {knob.x - half_px, knob.y}};
    canvas.fill_polygon(lever, kLeverDark);
    canvas.line({pivot.x - 0.8, pivot.y}, {knob.x - 0.8, knob.y}, 1.2, kLeverLight);
    // Drawn after the lever to cover its square root; the knob follows for the same reason at the
    // other end.
    canvas.fill_circle(pivot, 4.0, kNutDark);
    // The knob is a wheel seen from the side: a white tyre round a grey hub.
    canvas.fill_circle(knob, wheel_r + 1.0, kPlateEdge);
    canvas.fill_ring_lit(knob, wheel_r * 0.45, wheel_r, kWheelLight, kWheelDark);
    canvas.fill_circle(knob, wheel_r * 0.45, kLeverDark);
    canvas.fill_circle(knob, wheel_r * 0.18, kLeverLight);
}

// The head is as deep as it is wide to either side, which gives its edges a slope of 45 degrees.
// In a box of 20 x 20 at the origin an up arrow has its tip at (9.5, 4.4) and its base at y 10.4.
void arrow(Canvas& canvas, gauge::PixelBox box, bool up, Colour colour) {
    const double cx = box.x_px + (box.width_px - 1) / 2.0;
    const double top = box.y_px + box.height_px * 0.22, bottom = box.y_px + box.height_px * 0.72;
    const double half = box.width_px * 0.3;
    const Point head[] = {{cx, up ? top : bottom},
                          {cx + half, up ? top + half : bottom - half},
                          {cx - half, up ? top + half : bottom - half}};
    canvas.fill_polygon(head, colour);
    // The shaft starts 1 px inside the head so that no gap shows where they join.
    canvas.line({cx, up ? top + half - 1 : top}, {cx, up ? bottom : bottom - half + 1}, 2.4, colour);
}

// All parts are shares of the box, so the symbol scales with it; the dots' radius follows the
// frame's height, which keeps them round in a box of any shape.
void panel_symbol(Canvas& canvas, gauge::PixelBox box, Colour colour) {
    const double x = box.x_px + box.width_px * 0.18, y = box.y_px + box.height_px * 0.25;
    const double w = box.width_px * 0.62, h = box.height_px * 0.48;
    canvas.stroke_rect({x, y}, w, h, 1.4, colour);
    canvas.fill_circle({x + w * 0.3, y + h * 0.5}, h * 0.22, colour);
    canvas.fill_circle({x + w * 0.72, y + h * 0.5}, h * 0.22, colour);
}

void cross(Canvas& canvas, gauge::PixelBox box, Colour colour) {
    // The inset comes from the width and is used on both axes, so the arms cross at right angles
    // only in a square box. A box of 20 x 20 at the origin gives strokes from 5.6 to 13.4, about
    // its middle at 9.5.
    const double inset = box.width_px * 0.28;
    const double x0 = box.x_px + inset, y0 = box.y_px + inset;
    const double x1 = box.x_px + box.width_px - 1 - inset, y1 = box.y_px + box.height_px - 1 - inset;
    canvas.line({x0, y0}, {x1, y1}, 2.0, colour);
    canvas.line({x0, y1}, {x1, y0}, 2.0, colour);
}

void button_body(Canvas& canvas, gauge::PixelBox box) {
    // Half a pixel back from the first pixel's centre is that pixel's outer edge, so the body
    // fills the box exactly: 20 px from x 10 runs from 9.5 to 29.5. The shaded face is set 1 px
    // inside, from 10.5 to 28.5, leaving the dark border.
    canvas.fill_rounded_rect({box.x_px - kHalf_px, box.y_px - kHalf_px}, box.width_px, box.height_px, 2.5,
                             kPlateEdge);
    shade_rect(canvas, {box.x_px + kHalf_px, box.y_px + kHalf_px}, box.width_px - 2.0, box.height_px - 2.0,
               2.0, kButtonLight, kButtonDark);
}

} // namespace art::switches
