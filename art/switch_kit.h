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

// Text sizes of the legends on the plates.
inline constexpr Font kHeading = {9.0, true, false};
inline constexpr Font kLabel = {8.0, true, true};
inline constexpr Font kSmall = {6.5, true, true};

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
void legend(Canvas& canvas, Point centre, std::string_view text, const Font& font = kLabel);
void legend_lines(Canvas& canvas, Point centre, std::initializer_list<std::string_view> lines,
                  const Font& font = kLabel);

// The dark recess in the plate where a switch, button or lamp picture lies, just round its box.
void recess(Canvas& canvas, gauge::PixelPoint at, const gauge::PictureSize& picture, double radius_px);
// A round socket for a round lamp or button.
void socket(Canvas& canvas, Point centre, double radius_px);

// Switch pictures, each filling its own canvas.
void toggle(Canvas& canvas, bool on);                         // a bat-handle toggle, up for on
void guarded_toggle(Canvas& canvas, bool on);                 // a toggle under a red guard, lifted for on
void rocker(Canvas& canvas, bool on);                         // a rocker, its top pressed in for on
void push_button(Canvas& canvas, const Lens& lens, bool lit); // a square button with a lamp lens
void round_button(Canvas& canvas, bool pressed);
void lamp(Canvas& canvas, Colour lens); // a round lamp lens in its rim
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
