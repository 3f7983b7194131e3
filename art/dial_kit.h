// The dial kit: the HxVarn panel's palette and the parts its instruments are drawn from.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "art/canvas.h"
#include "art/dial.h"
#include "bench/draw/night_view.h"
#include "framework/gauge_data.h"

// A face is drawn in one call (`dial_face`, or `plate_face` for a square one), its scales from
// their calibration tables (`scale`, `band`), its pointers by shape (`pointer`), and its luminous
// copies from the unlit drawing (`luminous`). The constants below are the HxVarn panel's; the
// single-instrument modules pass styles of their own where their makers' colours differ. A
// panel dial whose long pointer pivots at (100, 100) on its face, with a table kTable:
//   face:     kit::dial_face(canvas, {100, 100}, kit::panel_face(kit::panel_bezel(90, 98)));
//             kit::scale(canvas, {.pivot = {100, 100}, .table = kTable, .minor_step = 10,
//                                 .majors = kMajors, .labelled = kMajors}, kStyle, kit::kMarking);
//   pointer:  kit::pointer(canvas, {36, 7}, kit::kLongPointer, kit::kPanelPointer);
//   its luminous twin: the same drawing, then kit::luminous(canvas).
namespace art::kit {

// The HxVarn panel's palette.
inline constexpr Colour kPanel = Colour::rgb(0x2b2d30); // the panel between the instruments
inline constexpr Colour kBezelLight = Colour::rgb(0x7d8086);
inline constexpr Colour kBezelDark = Colour::rgb(0x121315);
inline constexpr Colour kBezelEdge = Colour::rgb(0x0b0b0c);
inline constexpr Colour kDialCentre = Colour::rgb(0x25272a);
inline constexpr Colour kDialRim = Colour::rgb(0x141517);
inline constexpr Colour kMarking = Colour::rgb(0xf2f0e6);  // white paint: marks, numerals, pointers
inline constexpr Colour kLuminous = Colour::rgb(0xb8f5a0); // what the white paint glows at night
inline constexpr Colour kScrewLight = Colour::rgb(0x9a9ca0);
inline constexpr Colour kScrewDark = Colour::rgb(0x3a3c40);
inline constexpr Colour kScrewSlot = Colour::rgb(0x121314);
inline constexpr Colour kHub = Colour::rgb(0x3a3c40);
inline constexpr Colour kHubCap = Colour::rgb(0x101112);

// Lettering legible where a gauge is drawn at its nominal width: numerals stand
// kNumeralAtNominal_px tall there and legends kLegendAtNominal_px, a little over the 6 and 5 px
// read at a glance, for the edges that drawing smaller softens.
inline constexpr double kNumeralAtNominal_px = 6.5;
inline constexpr double kLegendAtNominal_px = 5.5;
inline constexpr double kNumeralWidth = 0.8; // numerals as narrow as a small dial's are

// A bold font whose capitals and digits stand `tall_px` tall.
Font lettering(double tall_px, bool condensed = true, double width = 1.0);

// A picture `drawn_px` wide of a gauge drawn `nominal_px` wide: its pixels to one of the gauge's,
// and the fonts of its numerals and legends.
constexpr double per_nominal_px(int drawn_px, int nominal_px) { return double(drawn_px) / nominal_px; }
Font numeral_font(int drawn_px, int nominal_px, bool condensed = true);
Font legend_font(int drawn_px, int nominal_px, bool condensed = true);

Point to_point(gauge::PixelPoint p);
// A point of one picture in the coordinates of a picture whose top-left lies at `origin`.
Point minus(Point p, Point origin);

// Whole-number marks of a table header as scale values.
template <size_t N> constexpr std::array<double, N> as_values(const int (&values)[N]) {
    std::array<double, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = values[i];
    return out;
}

// A screw head lit from the top left, with a slot or a cross.
struct Screw {
    double radius_px;
    double rim_px;        // a dark rim around the head
    double head_inset_px; // the slot or the cross's arms end this far inside the head
    double head_line_px;
    double head_angle_deg; // of the slot, or of the cross's first arm
    bool cross;
    Colour rim, light, dark, head;
};
inline constexpr Screw kPanelScrew = {6.0,   1.0,        1.0,         1.6,        -35.0,
                                      false, kBezelEdge, kScrewLight, kScrewDark, kScrewSlot};

void screw(Canvas& canvas, Point centre, const Screw& style);

enum Corner : unsigned { kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8, kAllCorners = 15 };

// Screws `inset_px` in from the picture's sides in the corners named.
void corner_screws(Canvas& canvas, double inset_px, const Screw& style, unsigned corners = kAllCorners);

// The dial's ground, shaded from its centre to its rim.
struct Ground {
    Colour centre, rim;
};
inline constexpr Ground kPanelGround = {kDialCentre, kDialRim};

// A round bezel lit from the top left, with a dark edge outside and, if lip_px is not 0, a lip
// inside lit the other way; the dial's ground fills what it leaves.
struct Bezel {
    double inner_px, outer_px;
    double edge_px;
    double lip_px;
    Colour edge, light, dark, lip_light, lip_dark;
    Ground ground;
};
constexpr Bezel panel_bezel(double inner_px, double outer_px) {
    return {inner_px,    outer_px,   1.5,        0.0,         kBezelEdge,
            kBezelLight, kBezelDark, kBezelDark, kBezelLight, kPanelGround};
}

void bezel(Canvas& canvas, Point centre, const Bezel& style);

// A rounded flange behind a face, with a dark edge.
struct Flange {
    double corner_px;
    Colour edge, colour;
};

// A whole round instrument's case: the panel, a flange, screws in the corners, the bezel and
// the dial's ground.
struct Face {
    Colour panel;
    std::optional<Flange> flange;
    Screw screw;
    double screw_inset_px;
    unsigned screw_corners;
    Bezel bezel;
};

// The panel's case: its screws 11 px in from the sides, in the corners named.
constexpr Face panel_face(const Bezel& bezel, unsigned screw_corners = kAllCorners) {
    return {kPanel, std::nullopt, kPanelScrew, 11.0, screw_corners, bezel};
}

void dial_face(Canvas& canvas, Point centre, const Face& style);

// A square instrument: a rounded frame lit from the top left round the whole picture, and the
// dial's ground within it.
struct Plate {
    double corner_px;
    double frame_px;
    Colour edge, light, dark;
    Ground ground;
};
inline constexpr Plate kPanelPlate = {18.0, 4.0, kBezelEdge, kBezelLight, kBezelDark, kPanelGround};

void plate_face(Canvas& canvas, const Plate& style);

// A pointer's hub on the face: a disc and its darker cap.
void hub(Canvas& canvas, Point centre, double radius_px, Colour disc = kHub, Colour cap = kHubCap);

// One kind of scale mark: a radial line about the pivot.
struct Mark {
    double inner_px, outer_px;
    double line_px;
};

// A triangle on the ray, its point towards the pivot.
struct Wedge {
    double point_px;  // radius of its point
    double height_px; // from the point outwards
    double half_px;   // half its base
};

enum class Anchor {
    centre,    // the numeral's inked box is centred at the radius
    near_side, // the box's side towards the pivot touches the radius: clear of a pointer reaching it
    far_side   // the box's side away from the pivot touches the radius: clear of marks beyond it
};

// A numeral moved from its place on the ray: turned about the pivot and moved outwards.
struct Nudge {
    double value;
    double along_deg;
    double out_px;
};

struct ScaleStyle {
    Mark major;
    Mark minor;
    std::optional<Mark> ends; // the scale's two ends, where they are not major
    Wedge wedge;              // for the values marked by a wedge
    double arc_radius_px = 0; // a line along the scale; 0 for none
    double arc_line_px = 0;
    double label_radius_px = 0;
    Anchor label_anchor = Anchor::centre;
    Font label_font = {10.0};
};

std::string signed_number(double value); // "−5", "0", "10"
std::string magnitude(double value);     // "5", "0", "10"

// A scale as the pointer reads it: every mark and numeral stands on the ray from the pivot to
// where the pointer points at its value, the table interpolated as the host turns the needle,
// at the style's radii about the pivot. Set those about the pointer's reach (not the table's
// points, which may lie nearer or farther) and its tip stands on each mark; numerals anchored
// by their near side beyond it stay clear of it. Marks stand at every multiple of `minor_step`
// from the table's lowest value to its highest; a value is drawn as a wedge, else major, else
// an end mark, else minor.
struct Scale {
    gauge::PixelPoint pivot;
    std::span<const gauge::CalPoint> table;
    double minor_step;
    std::span<const double> majors;
    std::span<const double> labelled;
    std::span<const double> wedges = {};
    std::string (*label)(double value) = magnitude;
    std::span<const Nudge> nudges = {};
};

// `origin` is where the picture's top-left lies on the face the table's points belong to.
void scale(Canvas& canvas, const Scale& scale, const ScaleStyle& style, Colour colour, Point origin = {0, 0});

// What a picture `drawn_px` wide of a gauge drawn `nominal_px` wide prints legibly: its numerals'
// and legends' fonts, the room it keeps between one thing printed and the next (a pixel of the
// gauge as drawn, and a half more), and a scale numbered inside its marks, each numeral by its side
// nearest them.
inline constexpr double kClearAtNominal_px = 1.5;

struct Legible {
    int drawn_px;
    int nominal_px;

    Font numerals() const { return numeral_font(drawn_px, nominal_px); }
    Font legends() const { return legend_font(drawn_px, nominal_px); }
    constexpr double clear_px() const { return kClearAtNominal_px * per_nominal_px(drawn_px, nominal_px); }
    ScaleStyle inside(Mark major, Mark minor) const;
};

// Marks at chosen values, for a scale's finer divisions.
void marks(Canvas& canvas, const Scale& scale, std::span<const double> values, const Mark& mark,
           Colour colour, Point origin = {0, 0});

// A coloured band along the scale from one value to another (a range to watch, a limit).
void band(Canvas& canvas, const Scale& scale, double from, double to, double inner_px, double outer_px,
          Colour colour, Point origin = {0, 0});

// A pointer lying right from its pivot, its tip flush with the picture's right edge, where the
// host takes its end to be: a tapered blade, a counterweight and a hub.
struct PointerShape {
    double root_half_px;     // the blade's half width where it leaves the hub
    double shoulder_half_px; // and where its taper to the tip begins
    double shoulder_back_px; // from the tip to that shoulder
    double tip_half_px;      // 0 for a sharp point
    double tail_px;          // counterweight reach behind the pivot
    double tail_half_px;
    double hub_px;
};
struct PointerColours {
    Colour blade, tail, hub, hub_cap;
};

// The HxVarn panel's two pointers: the short one (55 x 7, pivot 2 px in) and the long one with
// its counterweight (132 x 15, pivot 36 px in), which reaches no further behind the pivot than a
// quarter of the blade, so that it hides little of what is printed near the middle of a face.
inline constexpr PointerShape kShortPointer = {1.6, 1.6, 12.0, 0.4, 0.0, 0.0, 3.0};
inline constexpr PointerShape kLongPointer = {2.6, 2.0, 30.0, 0.5, 20.0, 3.2, 6.5};
inline constexpr PointerColours kPanelPointer = {kMarking, kHub, kMarking, kHubCap};

void pointer(Canvas& canvas, Point pivot, const PointerShape& shape, const PointerColours& colours);

// The night rule. A host draws a picture whose element carries the luminous bit as it is, by day
// and by night, and at night dims every other picture to kNightKeep of each channel. So that at
// night only what glows glows:
// - a luminous picture (a lit twin or overlay, a lamp whose element carries the bit) holds its
//   glowing parts in glowing colours (the white paint's kLuminous, a lit lens at full colour) and
//   every other part either transparent, so that the dimmed picture beneath shows, or in its
//   `unlit` colour, as dark as the night makes the same colour beside it: `luminous` turns a
//   drawing in white paint into such a picture, `as_unlit` a drawing of parts that do not glow;
// - a picture without the bit is dimmed with everything round it, so a lamp on it that is lit is
//   drawn at its hue's `brightest`: dimmed, it still stands out from all that is near it, and the
//   lens of one that is off stays dark.
// `glows` tells a colour that only a luminous picture shows at night.
inline constexpr auto& kNightKeep = bench::kNightKeep;

Colour unlit(Colour day);
Colour brightest(Colour hue);
bool glows(Colour colour);

// Every pixel of the drawing in its unlit colour, keeping its coverage.
void as_unlit(Canvas& drawing);

// The luminous copy, made from the unlit drawing: the white paint, and what is as light, takes
// the glowing colour, as bright as it is light beside the ink, and keeps its coverage; darker
// parts (hub caps, grey counterweights, red paint) take their unlit colours. Draw a face's
// markings alone on a clear picture, not its ground, so that only they are copied.
void luminous(Canvas& drawing, Colour glow = kLuminous, Colour ink = kMarking);

// A knob seen from the front as a turning Sprite with its mask: the picture holds what turns
// (a cap shaded alike all round, and its index mark), the mask the knurled rim and the light on
// it, which stand still while the cap turns beneath them.
struct TurningKnob {
    double radius_px;
    double cap_px;
    double edge_px; // a dark edge around the rim
    int ridges;
    double ridge_depth_px;
    double ridge_line_px;
    double index_from_px;
    double index_line_px;
    double index_angle_deg; // at rest
    Colour light, dark, ridge, cap_centre, cap_rim, index;
};

// The panel's knob, 34 px across, its index straight up at rest.
inline constexpr TurningKnob kPanelKnob = {
    .radius_px = 16.0,
    .cap_px = 11.0,
    .edge_px = 1.0,
    .ridges = 24,
    .ridge_depth_px = 2.5,
    .ridge_line_px = 1.2,
    .index_from_px = 3.0,
    .index_line_px = 2.2,
    .index_angle_deg = -90.0,
    .light = Colour::rgb(0x5c5f64),
    .dark = Colour::rgb(0x1a1b1d),
    .ridge = Colour::rgb(0x0e0f10),
    .cap_centre = Colour::rgb(0x4a4d52),
    .cap_rim = Colour::rgb(0x1e1f22),
    .index = kMarking,
};

void knob_cap(Canvas& canvas, Point centre, const TurningKnob& style);
void knob_mask(Canvas& canvas, Point centre, const TurningKnob& style);

} // namespace art::kit
