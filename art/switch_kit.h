// Switches, buttons, lamps and levers of the cockpit panel, drawn in one style with the dials.
#pragma once
#include <initializer_list>
#include <string_view>

#include "art/canvas.h"
#include "art/dial_kit.h"
#include "framework/gauge_data.h"

namespace art::switches {

// The dials' palette: the panel's grey plate, its white paint and what that glows at night.
inline constexpr Colour kPlate = kit::kPanel;
inline constexpr Colour kLegend = kit::kMarking;
inline constexpr Colour kLuminous = kit::kLuminous;
inline constexpr Colour kRecess = Colour::rgb(0x151617); // what a switch's picture is seen on

// The switch plates' screws: the dials' screw, smaller.
inline constexpr kit::Screw kPlateScrew = {
    4.5, 0.8, 0.8, 1.2, -35.0, false, kit::kBezelEdge, kit::kScrewLight, kit::kScrewDark, kit::kScrewSlot};

// A face's legends, in the kit's lettering for the gauge's nominal width (capitals 5.5 px tall
// where the panel draws the gauge that wide), letter-spaced as engraved legends are, so that no
// two letters run together; on a face drawn larger than its picture, as tall as the picture
// needs to read 1:1.
inline constexpr double kLegendSpacing = 0.2; // between letters' ink, as a share of the size
inline constexpr double kLegendCapAsDrawn_px = 7.0;
// A narrow plate may take its letters narrower, as a share of their width.
Font legend_font(const gauge::PictureSize& face, uint32_t nominal_width_px, bool condensed = true,
                 double width = 1.0);

// Lamp lenses, each dark and lit.
struct Lens {
    Colour dark;
    Colour lit;
};
inline constexpr Lens kRedLens = {Colour::rgb(0x3a1210), Colour::rgb(0xff5040)};
inline constexpr Lens kGreenLens = {Colour::rgb(0x10301a), Colour::rgb(0x50f070)};
inline constexpr Lens kBlueLens = {Colour::rgb(0x101c3c), Colour::rgb(0x60a8ff)};
inline constexpr Lens kAmberLens = {Colour::rgb(0x3a2a0c), Colour::rgb(0xffc040)};

Point centre_of(gauge::PixelPoint at, const gauge::PictureSize& picture);

// A face: the plate over the whole picture with a screw in each corner (none when too small).
void plate(Canvas& canvas);
// An engraved legend centred on the point, and one of lines stacked about it.
// Lines of a legend stand this many font sizes apart: as set, or tight where room is short.
inline constexpr double kLineGap = 1.15;
inline constexpr double kTightLines = 0.98;
void legend(Canvas& canvas, Point centre, std::string_view text, const Font& font);
void legend_lines(Canvas& canvas, Point centre, std::initializer_list<std::string_view> lines,
                  const Font& font, double line_gap = kLineGap);

// A recess's edge stands this far outside its picture's outermost pixels.
inline constexpr double kRecessOut_px = 2.5;
// A legend starting at the point and running away from it: rightwards for side +1, leftwards
// for -1; centred on the point's row.
void legend_from(Canvas& canvas, Point edge, int side, std::string_view text, const Font& font);
// ON beside the top of a switch's picture and OFF beside its bottom, on its left (side -1) or
// right (+1), `gap_px` clear of its recess: each switch has its own.
void on_off(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, int side,
            const Font& font, double gap_px);

// The dark recess in the plate where a switch, button or lamp picture lies, just round its box.
void recess(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, double radius_px);
// A round socket for a round lamp or button.
void socket(Canvas& canvas, Point centre, double radius_px);

// Switch pictures, each filling its own canvas.
void toggle(Canvas& canvas, bool on); // a bat-handle toggle, up for on
// A toggle under a red guard, lifted for on, in the picture's rows above a band at its foot that
// it leaves clear for the face's OFF.
inline constexpr double kGuardedToggleFoot_px = 16.0;
void guarded_toggle(Canvas& canvas, bool on);
// Round a guarded toggle's picture at `at`: the recess of its switch, ON above it and OFF in the
// band at the picture's foot. Returns the row above which the face is free for the switch's name.
double guarded_toggle_socket(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture,
                             const Font& font);
void rocker(Canvas& canvas, bool on);                         // a rocker, its top pressed in for on
void push_button(Canvas& canvas, const Lens& lens, bool lit); // a square button with a lamp lens
// A round push button of the radius that fills its picture, about a centre, its cap lit from the
// top left in its dark rim. A button whose pictures are luminous but never light leaves its cap
// to the face: at rest its picture is the rim alone, held in the cap sinks below the socket's
// rim into a ring of shade; both darker than the night leaves anything.
double round_button_radius(const gauge::PictureSize& picture);
void round_button(Canvas& canvas, Point centre, double radius_px);
void round_button_rim(Canvas& canvas, Point centre, double radius_px);
void round_button_held(Canvas& canvas, Point centre, double radius_px);

// Round lamps, lit by the night rule: the face draws each lamp's rim and its glass as it is off;
// the lamp's picture for off holds only the shade where the glass meets the rim, darker than
// the night leaves anything, and lets the face's glass show within it; its picture for lit holds
// only the glass, glowing in one hue, brightest at its middle. At night nothing but a lit glass
// glows.
void lamp_off(Canvas& canvas, Point centre, const gauge::PictureSize& lamp, Colour glass);
void lamp_off_picture(Canvas& canvas);
void lamp_lit(Canvas& canvas, Colour hue);
// The wheel-shaped knob on its lever, its wheel `end_gap_px` short of the picture's top (up) or
// bottom (down), so that a label there stays clear of it in either position.
void gear_handle(Canvas& canvas, bool down, double wheel_radius_px, double end_gap_px);

// An arrow, up or down, and a small panel symbol, filled in the colour within a box.
void arrow(Canvas& canvas, gauge::PixelBox box, bool up, Colour colour);
void panel_symbol(Canvas& canvas, gauge::PixelBox box, Colour colour);
void cross(Canvas& canvas, gauge::PixelBox box, Colour colour);
// A square push button's body in the box, its symbol drawn after.
void button_body(Canvas& canvas, gauge::PixelBox box);

} // namespace art::switches
