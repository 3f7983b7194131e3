// The dial kit's parts: cases, scales from calibration tables, pointers, luminous copies, knobs.
#include "art/dial_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace art::kit {
namespace {

// Draws the parts of instrument faces onto a canvas and recolours finished drawings for the night.
// A scale takes its angles from a DialScale built on the pivot and table: marked_values gathers
// the values, scale sorts them into kinds and draws them, and label_centre places the numerals. An
// origin shifts only the pivot, so the angles stay the same. Cases, screws and knobs are painted
// from back to front, each shape covering part of the one before, so the order of calls matters.
// as_unlit and luminous rewrite the pixels already there through repaint, so they come after the
// drawing.
constexpr double kSameValue = 1e-9;   // scale values this close are the same mark
constexpr double kPixelEdge_px = 0.5; // from a pixel's centre to its edge
constexpr double kQuarterTurn_deg = 90.0;

// Compares with a tolerance because steps are products of doubles: 3 * 0.1 is not exactly 0.3, and
// an exact test would miss a major at 0.3.
bool holds(std::span<const double> values, double v) {
    return std::any_of(values.begin(), values.end(), [v](double w) { return std::fabs(w - v) < kSameValue; });
}

struct Range {
    double low, high;
};

// The table must hold at least one point, since front() of an empty span is undefined. Its values
// may rise or fall: 100, 50, 0 gives 0 to 100.
Range range_of(std::span<const gauge::CalPoint> table) {
    Range r = {table.front().value, table.front().value};
    for (const gauge::CalPoint& p : table)
        r = {std::min(r.low, p.value), std::max(r.high, p.value)};
    return r;
}

void draw_marks(Canvas& canvas, Point pivot, const DialScale& dial, std::span<const double> values,
                const Mark& mark, Colour colour) {
    for (double v : values)
        canvas.tick(pivot, dial.angle_deg(v), mark.inner_px, mark.outer_px, mark.line_px, colour);
}

void draw_wedge(Canvas& canvas, Point pivot, double angle_deg, const Wedge& wedge, Colour colour) {
    const Point point = point_at(pivot, wedge.point_px, angle_deg);
    const Point base = point_at(pivot, wedge.point_px + wedge.height_px, angle_deg);
    // Measured from (0, 0), so it is an offset, added for one corner of the base and subtracted
    // for the other. With half_px 4 on a ray pointing right, the corners lie 4 px above and below
    // the base's middle.
    const Point side = point_at({0, 0}, wedge.half_px, angle_deg + kQuarterTurn_deg);
    const Point triangle[] = {point, {base.x + side.x, base.y + side.y}, {base.x - side.x, base.y - side.y}};
    canvas.fill_polygon(triangle, colour);
}

constexpr double kPlateEdge_px = 1.0;

// Each pixel of the drawing, in straight colour, replaced by what `paint` makes of it.
template <typename Paint> void repaint(Canvas& drawing, Paint paint) {
    cairo_surface_t* surface = cairo_get_target(drawing.cairo());
    // Cairo may still hold drawing back; it has to reach the memory before the pixels are read and
    // changed directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // In bytes, and possibly more than four per pixel of width, so the row's offset is added to
    // the byte pointer before the cast.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < drawing.height_px(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < drawing.width_px(); ++x) {
            // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue.
            const uint32_t alpha = row[x] >> 24;
            // A clear pixel has no colour to recover, and the division by alpha below would be by
            // zero.
            if (alpha == 0)
                continue;
            // Undoes cairo's multiplication by alpha, rounding to nearest: 64 stored at alpha 128
            // gives (16320 + 64) / 128 = 128. The cap keeps a channel stored above its alpha from
            // wrapping in the cast to eight bits.
            auto straight = [&](int shift) {
                return static_cast<uint8_t>(
                    std::min(255u, (((row[x] >> shift) & 0xff) * 255 + alpha / 2) / alpha));
            };
            // The colour goes in as opaque, and the alpha of what comes back is ignored: the pixel
            // keeps its own, so soft edges stay soft.
            const Colour c = paint(Colour{straight(16), straight(8), straight(0), 255});
            auto premultiplied = [alpha](uint8_t v) {
                return static_cast<uint32_t>(std::lround(v * alpha / 255.0));
            };
            row[x] = alpha << 24 | premultiplied(c.r) << 16 | premultiplied(c.g) << 8 | premultiplied(c.b);
        }
    }
    // Tells cairo that the pixels changed behind its back, so that it does not go on using
    // anything it cached from them.
    cairo_surface_mark_dirty(surface);
}

// The weights add up to 1, so a grey of 200 has lightness 200.
double lightness_of(Colour c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Below this share of the ink's lightness a colour does not glow, from the next it glows alone.
constexpr double kGlowFrom = 0.4;
// luminous divides by the difference between this and kGlowFrom, so the two must not be equal.
constexpr double kGlowFull = 0.8;

// Every value the scale marks, in order: the steps, the majors and wedges, and the ends.
std::vector<double> marked_values(const Scale& s, const ScaleStyle& style, Range r) {
    std::vector<double> values;
    // A step of 0 or less adds no steps, which also avoids a division by zero. Multiples count
    // from zero, not from the lowest value: from 15 with a step of 10 the first i is ceil(1.5) =
    // 2, so the marks start at 20. Multiplying i each time keeps rounding errors from adding up,
    // and the slack keeps an end that is itself a multiple.
    if (s.minor_step > 0)
        for (double i = std::ceil(r.low / s.minor_step - kSameValue); i * s.minor_step <= r.high + kSameValue;
             ++i)
            values.push_back(i * s.minor_step);
    // These are taken as given, in any order and even outside the table's range.
    for (std::span<const double> more : {s.majors, s.wedges})
        values.insert(values.end(), more.begin(), more.end());
    if (style.ends)
        values.insert(values.end(), {r.low, r.high});
    // unique drops only neighbours, so equal values must first be brought together. A value that
    // is both a step and a major then stays once and is drawn once.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end(),
                             [](double a, double b) { return std::fabs(a - b) < kSameValue; }),
                 values.end());
    return values;
}

// Where the numeral of a value stands on the picture.
Point label_centre(Canvas& canvas, const Scale& s, const ScaleStyle& style, double value, Point origin) {
    const DialScale dial(s.pivot, s.table);
    double angle_deg = dial.angle_deg(value);
    double radius_px = style.label_radius_px;
    // Nudges for the same value add up. The turn is applied before the anchor is worked out, so
    // the box is measured along the ray it finally stands on.
    for (const Nudge& n : s.nudges)
        if (std::fabs(n.value - value) < kSameValue) {
            angle_deg += n.along_deg;
            radius_px += n.out_px;
        }
    if (style.label_anchor != Anchor::centre) {
        const TextExtent box = canvas.measure(s.label(value), style.label_font);
        const Point way = point_at({0, 0}, 1.0, angle_deg);
        // How far the box extends from its centre along the ray. A box 20 by 8 px reaches 10 px on
        // a level ray, 4 px on an upright one and about 9.9 px at 45 degrees.
        const double half_reach_px =
            std::fabs(way.x) * box.width_px / 2 + std::fabs(way.y) * box.height_px / 2;
        // Moves the centre outwards by that reach to put the near side on the radius, or inwards
        // to put the far side there.
        radius_px += style.label_anchor == Anchor::near_side ? half_reach_px : -half_reach_px;
    }
    return point_at(minus(to_point(s.pivot), origin), radius_px, angle_deg);
}

} // namespace

// Font size is not letter height, so a capital H is measured at a trial size and the size scaled
// in proportion. If it stood 73 px tall at 100, letters 6.5 px tall would need a size of about
// 8.9.
Font lettering(double tall_px, bool condensed, double width) {
    constexpr double kProbe_px = 100;
    Canvas probe(1, 1);
    const double probe_tall_px = probe.measure("H", {kProbe_px, true, condensed}).height_px;
    return {tall_px * kProbe_px / probe_tall_px, true, condensed, width};
}

// A picture 256 px wide of a gauge 128 px wide gets numerals 13 px tall.
Font numeral_font(int drawn_px, int nominal_px, bool condensed) {
    return lettering(kNumeralAtNominal_px * per_nominal_px(drawn_px, nominal_px), condensed, kNumeralWidth);
}

Font legend_font(int drawn_px, int nominal_px, bool condensed) {
    return lettering(kLegendAtNominal_px * per_nominal_px(drawn_px, nominal_px), condensed);
}

Point to_point(gauge::PixelPoint p) { return {double(p.x_px), double(p.y_px)}; }
Point minus(Point p, Point origin) { return {p.x - origin.x, p.y - origin.y}; }

void screw(Canvas& canvas, Point centre, const Screw& style) {
    canvas.fill_circle(centre, style.radius_px + style.rim_px, style.rim);
    canvas.fill_ring_lit(centre, 0.0, style.radius_px, style.light, style.dark);
    const double reach_px = style.radius_px - style.head_inset_px;
    // The second angle is the cross's other arm; a slotted head leaves the loop after the first.
    // The negative radius gives the point opposite, so each line runs right across the centre.
    for (double angle_deg : {style.head_angle_deg, style.head_angle_deg + kQuarterTurn_deg}) {
        canvas.line(point_at(centre, -reach_px, angle_deg), point_at(centre, reach_px, angle_deg),
                    style.head_line_px, style.head);
        if (!style.cross)
            break;
    }
}

void corner_screws(Canvas& canvas, double inset_px, const Screw& style, unsigned corners) {
    // Whole coordinates are pixel centres, so the last one is the width less 1. In a picture 200
    // px wide an inset of 11 puts the screws at 11 and 188, equally far from both sides.
    const double far_x = canvas.width_px() - 1 - inset_px;
    const double far_y = canvas.height_px() - 1 - inset_px;
    const struct {
        Corner corner;
        Point at;
    } places[] = {{kTopLeft, {inset_px, inset_px}},
                  {kTopRight, {far_x, inset_px}},
                  {kBottomLeft, {inset_px, far_y}},
                  {kBottomRight, {far_x, far_y}}};
    for (const auto& place : places)
        if (corners & place.corner)
            screw(canvas, place.at, style);
}

void bezel(Canvas& canvas, Point centre, const Bezel& style) {
    // A full disc, of which only the outer edge_px stays visible once the ring and the ground are
    // laid over it.
    canvas.fill_circle(centre, style.outer_px + style.edge_px, style.edge);
    canvas.fill_ring_lit(centre, style.inner_px, style.outer_px, style.light, style.dark);
    // Without a lip this equals inner_px, and the ground meets the bezel directly.
    const double dial_px = style.inner_px - style.lip_px;
    if (style.lip_px > 0)
        canvas.fill_ring_lit(centre, dial_px, style.inner_px, style.lip_light, style.lip_dark);
    canvas.fill_circle_radial(centre, dial_px, style.ground.centre, style.ground.rim);
}

void dial_face(Canvas& canvas, Point centre, const Face& style) {
    canvas.fill(style.panel);
    if (style.flange) {
        // The width serves for both sides, so a flange suits a square picture.
        const double side_px = canvas.width_px() - 1;
        canvas.fill_rounded_rect({0, 0}, side_px, side_px, style.flange->corner_px, style.flange->edge);
        // One pixel in on every side, which leaves the edge colour as a thin line. The corner
        // radius shrinks by the same pixel, so both curves share a centre.
        canvas.fill_rounded_rect({1, 1}, side_px - 2, side_px - 2, style.flange->corner_px - 1,
                                 style.flange->colour);
    }
    // After the flange, which would otherwise cover the screws, and before the bezel, which lies
    // over any screw it reaches.
    corner_screws(canvas, style.screw_inset_px, style.screw, style.screw_corners);
    bezel(canvas, centre, style.bezel);
}

void plate_face(Canvas& canvas, const Plate& style) {
    const double w = canvas.width_px(), h = canvas.height_px();
    // Shifts by half a pixel from pixel centres to pixel edges, so an inset of 0 starts at the
    // picture's very edge and the full width fits.
    auto inset = [&](double by_px) { return Point{by_px - kPixelEdge_px, by_px - kPixelEdge_px}; };
    canvas.fill_rounded_rect(inset(0), w, h, style.corner_px, style.edge);
    canvas.fill_rounded_rect_lit(inset(kPlateEdge_px), w - 2 * kPlateEdge_px, h - 2 * kPlateEdge_px,
                                 style.corner_px - kPlateEdge_px, style.light, style.dark);
    // For kPanelPlate this is 1 + 4 = 5 px, so the ground is 10 px narrower than the picture and
    // its corners have radius 18 - 5 = 13.
    const double ground_px = kPlateEdge_px + style.frame_px;
    canvas.fill_rounded_rect_radial(inset(ground_px), w - 2 * ground_px, h - 2 * ground_px,
                                    style.corner_px - ground_px, style.ground.centre, style.ground.rim);
}

void hub(Canvas& canvas, Point centre, double radius_px, Colour disc, Colour cap) {
    canvas.fill_circle(centre, radius_px, disc);
    canvas.fill_circle(centre, radius_px / 2, cap);
}

// magnitude drops the sign, so it is put back here as the true minus sign, which takes three bytes
// in UTF-8: the string's size is not its number of characters.
std::string signed_number(double value) {
    const std::string digits = magnitude(value);
    return value < 0 && digits != "0" ? "\u2212" + digits : digits;
}

std::string magnitude(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 29.50 becomes 29.5, but 1000000
    // becomes 1e+06.
    std::snprintf(text, sizeof text, "%g", std::fabs(value));
    return text;
}

void scale(Canvas& canvas, const Scale& s, const ScaleStyle& style, Colour colour, Point origin) {
    const DialScale dial(s.pivot, s.table);
    const Point pivot = minus(to_point(s.pivot), origin);
    const Range r = range_of(s.table);
    // On a table whose angle falls as the value rises, the low end has the larger angle, so the
    // two are put in order first.
    if (style.arc_line_px > 0)
        canvas.stroke_arc(pivot, style.arc_radius_px, std::min(dial.angle_deg(r.low), dial.angle_deg(r.high)),
                          std::max(dial.angle_deg(r.low), dial.angle_deg(r.high)), style.arc_line_px, colour);

    std::vector<double> minor, ends, major, wedges;
    for (double v : marked_values(s, style, r)) {
        // A value goes to the first kind that fits. With ends 0 and 100 and only 0 among the
        // majors, 0 is drawn as a major and 100 as an end.
        const bool end = std::fabs(v - r.low) < kSameValue || std::fabs(v - r.high) < kSameValue;
        (holds(s.wedges, v)              ? wedges
         : holds(s.majors, v)            ? major
         : style.ends.has_value() && end ? ends
                                         : minor)
            .push_back(v);
    }
    // Minor marks go first and wedges last, so where marks touch, the weightier kind lies on top.
    draw_marks(canvas, pivot, dial, minor, style.minor, colour);
    if (style.ends)
        draw_marks(canvas, pivot, dial, ends, *style.ends, colour);
    draw_marks(canvas, pivot, dial, major, style.major, colour);
    for (double v : wedges)
        draw_wedge(canvas, pivot, dial.angle_deg(v), style.wedge, colour);
    // Numerals follow their own list, so a labelled value gets its numeral whether or not a mark
    // stands there.
    for (double v : s.labelled)
        canvas.text(label_centre(canvas, s, style, v, origin), s.label(v), style.label_font, colour);
}

// Numerals end clear_px() short of the major marks: with those starting at 80 px and a gauge drawn
// at twice its nominal width, the far side stands at 80 - 3 = 77 px. Minor marks are not
// considered, so one reaching further in gets no such room.
ScaleStyle Legible::inside(Mark major, Mark minor) const {
    return {.major = major,
            .minor = minor,
            .ends = std::nullopt,
            .wedge = {},
            .label_radius_px = major.inner_px - clear_px(),
            .label_anchor = Anchor::far_side,
            .label_font = numerals()};
}

// Uses only the pivot and table of the scale; the values are drawn as given, without removing
// duplicates.
void marks(Canvas& canvas, const Scale& s, std::span<const double> values, const Mark& mark, Colour colour,
           Point origin) {
    draw_marks(canvas, minus(to_point(s.pivot), origin), DialScale(s.pivot, s.table), values, mark, colour);
}

void band(Canvas& canvas, const Scale& s, double from, double to, double inner_px, double outer_px,
          Colour colour, Point origin) {
    const DialScale dial(s.pivot, s.table);
    // Angles are unwrapped along the table, so the smaller one starts the band clockwise.
    const double a_deg = dial.angle_deg(from), b_deg = dial.angle_deg(to);
    canvas.fill_band(minus(to_point(s.pivot), origin), inner_px, outer_px, std::min(a_deg, b_deg),
                     std::max(a_deg, b_deg), colour);
}

void pointer(Canvas& canvas, Point pivot, const PointerShape& shape, const PointerColours& colours) {
    // The last pixel's centre is at the width less 1 and its edge half a pixel on: in a picture
    // 132 px wide the tip is at 131.5, and kLongPointer's shoulder at 101.5.
    const double tip_x_px = canvas.width_px() - kPixelEdge_px;
    canvas.needle({
        .pivot = pivot,
        .tip_x_px = tip_x_px,
        .tip_half_width_px = shape.tip_half_px,
        .root_half_width_px = shape.root_half_px,
        .shoulder_x_px = tip_x_px - shape.shoulder_back_px,
        .shoulder_half_width_px = shape.shoulder_half_px,
        .tail_length_px = shape.tail_px,
        .tail_half_width_px = shape.tail_half_px,
        .hub_radius_px = shape.hub_px,
        .pointer = colours.blade,
        .tail = colours.tail,
        .hub = colours.hub,
        .hub_cap = colours.hub_cap,
    });
}

Colour unlit(Colour day) {
    auto kept = [](uint8_t c, float keep) { return static_cast<uint8_t>(std::lround(c * keep)); };
    return {kept(day.r, kNightKeep[0]), kept(day.g, kNightKeep[1]), kept(day.b, kNightKeep[2]), day.a};
}

// Scales all channels by one factor so that the largest reaches 255 and the hue stays: (100, 50,
// 0) becomes (255, 128, 0). Black has no hue to raise and would divide by zero, so it comes back
// unchanged.
Colour brightest(Colour hue) {
    const double top = std::max({hue.r, hue.g, hue.b});
    if (top == 0)
        return hue;
    auto raised = [top](uint8_t c) { return static_cast<uint8_t>(std::lround(c * 255.0 / top)); };
    return {raised(hue.r), raised(hue.g), raised(hue.b), hue.a};
}

bool glows(Colour colour) {
    // The most the night leaves of a channel, rounded up as a host may round it.
    auto most = [](int channel) { return std::ceil(255 * kNightKeep[channel]); };
    // One channel above its limit is enough. The test is strict, so no result of unlit passes it,
    // not even that of white.
    return colour.r > most(0) || colour.g > most(1) || colour.b > most(2);
}

// Each call darkens what it finds, so a second one on the same drawing would dim it twice.
void as_unlit(Canvas& drawing) {
    repaint(drawing, [](Colour c) { return unlit(c); });
}

void luminous(Canvas& drawing, Colour glow, Colour ink) {
    // The ink must not be black, as its lightness is the divisor below.
    const double ink_lightness = lightness_of(ink);
    repaint(drawing, [&](Colour c) {
        const double share = std::min(1.0, lightness_of(c) / ink_lightness);
        // Rises in a straight line between the two limits: a share of 0.6 gives 0.5, half glow and
        // half unlit colour.
        const double lit = std::clamp((share - kGlowFrom) / (kGlowFull - kGlowFrom), 0.0, 1.0);
        const Colour dark = unlit(c);
        auto mixed = [&](uint8_t g, uint8_t d) {
            // The glow is scaled by the share as well as the blend. At a share of 0.6, kLuminous's
            // blue of 160 adds 160 * 0.6 * 0.5 = 48 to half the unlit blue.
            return static_cast<uint8_t>(std::lround(g * share * lit + d * (1 - lit)));
        };
        return Colour{mixed(glow.r, dark.r), mixed(glow.g, dark.g), mixed(glow.b, dark.b), 255};
    });
}

void knob_cap(Canvas& canvas, Point centre, const TurningKnob& style) {
    // A little wider than the mask's opening, so that no edge of it shows as the cap turns.
    canvas.fill_circle_radial(centre, style.cap_px + 1.0, style.cap_centre, style.cap_rim);
    // The index ends at cap_px, where the mask's opening ends, not at the slightly wider cap.
    canvas.tick(centre, style.index_angle_deg, style.index_from_px, style.cap_px, style.index_line_px,
                style.index);
}

void knob_mask(Canvas& canvas, Point centre, const TurningKnob& style) {
    canvas.fill_circle(centre, style.radius_px + style.edge_px, style.ridge);
    canvas.fill_ring_lit(centre, style.cap_px, style.radius_px, style.light, style.dark);
    // With 24 ridges they stand 15 degrees apart. The count divides only inside the loop, so 0
    // simply draws none.
    for (int i = 0; i < style.ridges; ++i)
        canvas.tick(centre, i * 360.0 / style.ridges, style.radius_px - style.ridge_depth_px, style.radius_px,
                    style.ridge_line_px, style.ridge);
    // Gives the opening a hard edge: its pixels are either kNearBlack or left as the rim, with no
    // blends between. Smoothing is turned on again afterwards for whatever the caller draws next.
    canvas.set_antialias(false);
    canvas.fill_circle(centre, style.cap_px, kNearBlack);
    canvas.set_antialias(true);
}

} // namespace art::kit
