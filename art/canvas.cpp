// Drawing helpers over a cairo image surface, in pixel-centre coordinates.
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/fonts.h"

namespace art {
namespace {

// Cairo puts whole numbers at pixel corners. The constructor shifts the origin by this half pixel,
// so a 1 px horizontal line at y = 10 fills row 10 instead of half covering rows 9 and 10.
constexpr double kPixelCentre_px = 0.5;

double radians(double angle_deg) { return angle_deg * std::numbers::pi / 180.0; }

double unit(uint8_t channel) { return channel / 255.0; }

// Cairo takes stop colours straight and premultiplies them itself, so the channels go in unscaled
// by alpha.
void add_stop(cairo_pattern_t* pattern, double offset, Colour colour) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, unit(colour.r), unit(colour.g), unit(colour.b),
                                      unit(colour.a));
}

// Fills the path drawn so far with a shade running from `first` to `last`, and lets the shade go.
void fill_shaded(cairo_t* cr, cairo_pattern_t* shade, Colour first, Colour last) {
    add_stop(shade, 0, first);
    add_stop(shade, 1, last);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so this drops only the creator's;
    // the pattern lives on until another source replaces it.
    cairo_pattern_destroy(shade);
}

// The end moved on by whole turns until it lies clockwise of the start, as cairo's arcs need.
double clockwise_end_deg(double from_deg, double to_deg) {
    // From 350 to 10 the end becomes 370, a 20 degree arc over the right-hand side. Equal angles
    // are left alone, so they mean an empty arc, not a full turn.
    while (to_deg < from_deg)
        to_deg += 360.0;
    return to_deg;
}

} // namespace

// With y down, adding the sine moves clockwise on screen: 90 degrees gives the point straight
// below the centre.
Point point_at(Point centre, double radius_px, double angle_deg) {
    return {centre.x + radius_px * std::cos(radians(angle_deg)),
            centre.y + radius_px * std::sin(radians(angle_deg))};
}

// The context is built on the surface, so surface_ must stay declared before cr_: members are
// initialised in declaration order. The shift set here stays in force for every method that does
// not switch to the identity matrix.
Canvas::Canvas(int width_px, int height_px)
    : width_px_(width_px), height_px_(height_px),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_px, height_px)),
      cr_(cairo_create(surface_)) {
    cairo_translate(cr_, kPixelCentre_px, kPixelCentre_px);
    // Every option that decides a glyph's pixels, none left to the surface's defaults: grey
    // antialiasing, slight hinting at every size, glyph advances not rounded to whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

// Copying is deleted, so these two references have one owner and are released once.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// An odd size gives a pixel's centre, an even one the boundary between two: 21 gives 10, 276 gives
// 137.5.
Point Canvas::centre() const { return {(width_px_ - 1) / 2.0, (height_px_ - 1) / 2.0}; }

// Gives the pixel back as a straight colour, undoing cairo's premultiplied storage. Both
// coordinates count from 0 at the top left and must lie inside the picture.
Colour Canvas::pixel(int x_px, int y_px) const {
    // Drawing still pending in cairo must reach memory before the bytes are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The stride is in bytes, hence the byte pointer. Each pixel is one native-endian 32-bit word
    // with alpha on top, so the shifts below hold on either byte order.
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y_px * stride + x_px * 4);
    const uint32_t a = argb >> 24;
    if (a == 0)
        return kTransparent;
    // Half of alpha is added so the division rounds to nearest: 64 at alpha 128 gives (16320 + 64)
    // / 128 = 128. A premultiplied channel is at most alpha, so the result fits in 255. Alpha 0
    // has returned already, as it would divide by zero.
    auto straight = [a](uint32_t premultiplied) {
        return static_cast<uint8_t>((premultiplied * 255 + a / 2) / a);
    };
    return {straight((argb >> 16) & 0xff), straight((argb >> 8) & 0xff), straight(argb & 0xff),
            static_cast<uint8_t>(a)};
}

// Applies to shapes drawn from now on until changed. Text keeps the grey antialiasing of the font
// options set in the constructor.
void Canvas::set_antialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void Canvas::set_colour(Colour colour) {
    cairo_set_source_rgba(cr_, unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a));
}

void Canvas::fill(Colour colour) {
    cairo_save(cr_);
    // SOURCE replaces what is there, alpha included. The default operator would blend, and filling
    // with kTransparent would then change nothing.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    set_colour(colour);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::fill_pixels(int x_px, int y_px, int w_px, int h_px, Colour colour) {
    cairo_save(cr_);
    // Without the half-pixel shift, whole numbers are pixel edges again and the rectangle covers
    // whole pixels. The restore below brings back the shift, the antialiasing and the operator.
    cairo_identity_matrix(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    set_colour(colour);
    cairo_rectangle(cr_, x_px, y_px, w_px, h_px);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Coordinates are pixel centres, so a rectangle at 0 with width 10 half covers pixels 0 and 10. To
// fill pixels 0 to 9 exactly, start at -0.5.
void Canvas::fill_rect(Point top_left, double w_px, double h_px, Colour colour) {
    set_colour(colour);
    cairo_rectangle(cr_, top_left.x, top_left.y, w_px, h_px);
    cairo_fill(cr_);
}

// The line straddles the outline, half its width inside and half outside, so the painted box is
// line_px larger than w_px by h_px.
void Canvas::stroke_rect(Point top_left, double w_px, double h_px, double line_px, Colour colour) {
    set_colour(colour);
    cairo_set_line_width(cr_, line_px);
    cairo_rectangle(cr_, top_left.x, top_left.y, w_px, h_px);
    cairo_stroke(cr_);
}

// Leaves the path in the context for the caller to fill. Only the corners are drawn, clockwise
// from the top right; cairo joins each arc to the end of the last, which makes the straight sides,
// and closing adds the left one. The radius should be at most half the shorter side, or the
// corners overlap.
void Canvas::rounded_rect_path(Point top_left, double w_px, double h_px, double radius_px) {
    const double right = top_left.x + w_px;
    const double bottom = top_left.y + h_px;
    const double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, right - radius_px, top_left.y + radius_px, radius_px, -quarter, 0);
    cairo_arc(cr_, right - radius_px, bottom - radius_px, radius_px, 0, quarter);
    cairo_arc(cr_, top_left.x + radius_px, bottom - radius_px, radius_px, quarter, 2 * quarter);
    cairo_arc(cr_, top_left.x + radius_px, top_left.y + radius_px, radius_px, 2 * quarter, 3 * quarter);
    cairo_close_path(cr_);
}

void Canvas::fill_rounded_rect(Point top_left, double w_px, double h_px, double radius_px, Colour colour) {
    rounded_rect_path(top_left, w_px, h_px, radius_px);
    set_colour(colour);
    cairo_fill(cr_);
}

void Canvas::fill_rounded_rect_lit(Point top_left, double w_px, double h_px, double radius_px, Colour light,
                                   Colour dark) {
    rounded_rect_path(top_left, w_px, h_px, radius_px);
    // The shade follows the box's diagonal, so its two ends fall on the corners of the unrounded
    // box.
    fill_shaded(cr_,
                cairo_pattern_create_linear(top_left.x, top_left.y, top_left.x + w_px, top_left.y + h_px),
                light, dark);
}

void Canvas::fill_rounded_rect_radial(Point top_left, double w_px, double h_px, double radius_px,
                                      Colour inner, Colour outer) {
    const Point middle = {top_left.x + w_px / 2, top_left.y + h_px / 2};
    rounded_rect_path(top_left, w_px, h_px, radius_px);
    // The radius is half the diagonal, so `outer` is reached only at the square corners. In a 60
    // by 80 box it is 50, and the middle of the right side, 30 away, is 60% of the way there.
    fill_shaded(
        cr_,
        cairo_pattern_create_radial(middle.x, middle.y, 0, middle.x, middle.y, std::hypot(w_px, h_px) / 2),
        inner, outer);
}

void Canvas::fill_polygon(std::span<const Point> points, Colour colour) {
    // With no current point the first cairo_line_to acts as a move. This relies on the path being
    // empty on entry: fills and strokes clear it, and text() does so explicitly.
    for (const Point& p : points)
        cairo_line_to(cr_, p.x, p.y);
    cairo_close_path(cr_);
    set_colour(colour);
    cairo_fill(cr_);
}

void Canvas::stroke_polygon(std::span<const Point> points, double line_px, Colour colour) {
    for (const Point& p : points)
        cairo_line_to(cr_, p.x, p.y);
    cairo_close_path(cr_);
    set_colour(colour);
    cairo_set_line_width(cr_, line_px);
    // Round joins keep a sharp corner from growing a long mitre spike.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

void Canvas::line(Point from, Point to, double line_px, Colour colour) {
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    set_colour(colour);
    cairo_set_line_width(cr_, line_px);
    // Butt caps end the line exactly at its two points, so a tick from 101 to 121 is 20 px long
    // whatever its width.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
}

void Canvas::fill_circle(Point centre, double radius_px, Colour colour) {
    // Starts a fresh subpath; otherwise cairo_arc would draw a line from any current point to the
    // start of the circle.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, radius_px, 0, 2 * std::numbers::pi);
    set_colour(colour);
    cairo_fill(cr_);
}

void Canvas::stroke_circle(Point centre, double radius_px, double line_px, Colour colour) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, radius_px, 0, 2 * std::numbers::pi);
    set_colour(colour);
    cairo_set_line_width(cr_, line_px);
    cairo_stroke(cr_);
}

void Canvas::fill_circle_radial(Point centre, double radius_px, Colour inner, Colour outer) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, radius_px, 0, 2 * std::numbers::pi);
    fill_shaded(cr_, cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius_px), inner,
                outer);
}

// The outer circle runs clockwise and the inner one back, so under cairo's default winding rule
// they cancel inside the hole and it stays unpainted.
void Canvas::fill_ring_lit(Point centre, double inner_px, double outer_px, Colour light, Colour dark) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, outer_px, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, centre.x, centre.y, inner_px, 2 * std::numbers::pi, 0);
    // The shade spans the corners of the square around the ring, which the ring itself does not
    // touch: its top-left point lies about 15% along and its bottom-right one about 85%.
    fill_shaded(cr_,
                cairo_pattern_create_linear(centre.x - outer_px, centre.y - outer_px, centre.x + outer_px,
                                            centre.y + outer_px),
                light, dark);
}

// The radius is that of the line's middle: a 2 px line at radius 100 covers 99 to 101.
void Canvas::stroke_arc(Point centre, double radius_px, double from_deg, double to_deg, double line_px,
                        Colour colour) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, radius_px, radians(from_deg),
              radians(clockwise_end_deg(from_deg, to_deg)));
    set_colour(colour);
    cairo_set_line_width(cr_, line_px);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
}

void Canvas::fill_band(Point centre, double inner_px, double outer_px, double from_deg, double to_deg,
                       Colour colour) {
    // Worked out once so that both arcs end on the same radius. The outer arc goes out to it,
    // cairo joins straight across to the inner arc coming back, and closing the path makes the
    // other end.
    const double end_deg = clockwise_end_deg(from_deg, to_deg);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, outer_px, radians(from_deg), radians(end_deg));
    cairo_arc_negative(cr_, centre.x, centre.y, inner_px, radians(end_deg), radians(from_deg));
    cairo_close_path(cr_);
    set_colour(colour);
    cairo_fill(cr_);
}

void Canvas::tick(Point centre, double angle_deg, double inner_px, double outer_px, double line_px,
                  Colour colour) {
    line(point_at(centre, inner_px, angle_deg), point_at(centre, outer_px, angle_deg), line_px, colour);
}

void Canvas::ticks(Point centre, std::span<const double> angles_deg, double inner_px, double outer_px,
                   double line_px, Colour colour) {
    for (double angle_deg : angles_deg)
        tick(centre, angle_deg, inner_px, outer_px, line_px, colour);
}

void Canvas::select_font(const Font& font) {
    cairo_set_font_face(cr_, font_face(font.bold, font.condensed));
    // Setting the size resets the font matrix to an even scale, which clears any narrowing left by
    // an earlier set_width.
    cairo_set_font_size(cr_, font.size_px);
}

void Canvas::set_width(const Font& font) {
    if (font.width == 1.0)
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, font.size_px * font.width, font.size_px);
    cairo_set_font_matrix(cr_, &matrix);
}

namespace {

// The text's characters, each a whole UTF-8 sequence.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a sequence and join the last entry; any other byte
        // starts a new one. A degree sign, two bytes long, so stays one letter.
        if (out.empty() || (c & 0xc0) != 0x80)
            out.emplace_back();
        out.back() += static_cast<char>(c);
    }
    return out;
}

} // namespace

// Measures with the font now set in the context, so select_font and set_width come first.
// Positions are relative to the start of the text.
std::vector<double> Canvas::pens(const std::vector<std::string>& letters, const Font& font) {
    // Each letter at its advance and the spacing on from the last; or, spaced between their ink,
    // each letter's ink the spacing past the last one's, a blank between them adding its width.
    std::vector<double> at;
    double pen = 0, ink_end = 0, blank = 0;
    bool inked = false;
    for (const std::string& letter : letters) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, letter.c_str(), &e);
        const bool ink = e.width > 0 || e.height > 0;
        // Subtracting the bearing places the ink, not the pen. With spacing 1, a first letter
        // inked from 1 to 9 and a next one with bearing 1, the pen goes to 9 and the ink starts at
        // 10. A blank of advance 5 between them moves the pen to 14. The first inked letter has
        // nothing to space from and keeps its pen.
        if (font.spacing_between_ink && ink && inked)
            pen = ink_end + blank + font.spacing_px - e.x_bearing;
        at.push_back(pen);
        if (ink)
            ink_end = pen + e.x_bearing + e.width, inked = true, blank = 0;
        else
            blank += e.x_advance;
        pen += e.x_advance + (font.spacing_between_ink ? 0 : font.spacing_px);
    }
    return at;
}

// Returns cairo's extents with the inked box replaced when letters are spaced; the advances remain
// those of the unspaced text.
cairo_text_extents_t Canvas::laid_out(const std::string& text, const Font& font) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    // show() makes the same test. The two must agree, or the text would be centred by one layout
    // and drawn in another. With zero spacing, spacing_between_ink has no effect.
    if (font.spacing_px == 0)
        return extents;
    // The inked box of the letters as the pens place them.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    const std::vector<std::string> letters = characters(text);
    const std::vector<double> at = pens(letters, font);
    for (size_t i = 0; i < letters.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, letters[i].c_str(), &e);
        // A blank has no ink, and counting it would stretch the box to its pen position and the
        // baseline.
        if (e.width <= 0 && e.height <= 0)
            continue;
        left = std::min(left, at[i] + e.x_bearing);
        right = std::max(right, at[i] + e.x_bearing + e.width);
        // Bearings are measured from the baseline with y down, so ink above it is negative and the
        // smallest value is the top.
        top = std::min(top, e.y_bearing);
        bottom = std::max(bottom, e.y_bearing + e.height);
    }
    extents.x_bearing = left;
    extents.y_bearing = top;
    extents.width = right - left;
    extents.height = bottom - top;
    return extents;
}

void Canvas::show(const std::string& text, const Font& font) {
    if (font.spacing_px == 0) {
        cairo_show_text(cr_, text.c_str());
        return;
    }
    double x, y;
    // Read once before the loop, since each cairo_show_text moves the current point on.
    cairo_get_current_point(cr_, &x, &y);
    const std::vector<std::string> letters = characters(text);
    const std::vector<double> at = pens(letters, font);
    for (size_t i = 0; i < letters.size(); ++i) {
        cairo_move_to(cr_, x + at[i], y);
        cairo_show_text(cr_, letters[i].c_str());
    }
}

TextExtent Canvas::measure(std::string_view text, const Font& font) {
    select_font(font);
    set_width(font);
    // The view need not end in a null byte, which cairo's text calls require, so it is copied into
    // a string.
    const cairo_text_extents_t extents = laid_out(std::string(text), font);
    return {extents.width, extents.height};
}

void Canvas::text(Point centre, std::string_view text, const Font& font, Colour colour) {
    select_font(font);
    set_width(font);
    const std::string owned(text);
    const cairo_text_extents_t extents = laid_out(owned, font);
    // Takes the pen back from the ink's middle. With bearing 1 and width 20, centring on x = 50
    // puts the pen at 39 and the ink from 40 to 60. With y bearing -14 and height 14, centring on
    // y = 44 puts the baseline at 51.
    cairo_move_to(cr_, centre.x - (extents.x_bearing + extents.width / 2),
                  centre.y - (extents.y_bearing + extents.height / 2));
    set_colour(colour);
    show(owned, font);
    // Showing text leaves a current point behind, which the next polygon would take as its first
    // corner.
    cairo_new_path(cr_);
}

void Canvas::strip_labels(double centre_x_px, std::span<const StripLabel> labels, const Font& font,
                          Colour colour) {
    for (const StripLabel& label : labels)
        text({centre_x_px, label.y_px}, label.text, font, colour);
}

// Painted back to front: the hub goes last to cover the joint where pointer and counterweight meet
// at the pivot.
void Canvas::needle(const NeedleShape& s) {
    const double y = s.pivot.y;
    // The outline runs along the upper edge to the tip and back along the lower one. A tip half
    // width of 0 makes the two tip points coincide, giving a sharp point.
    const Point pointer[] = {
        {s.pivot.x, y - s.root_half_width_px},           {s.shoulder_x_px, y - s.shoulder_half_width_px},
        {s.tip_x_px, y - s.tip_half_width_px},           {s.tip_x_px, y + s.tip_half_width_px},
        {s.shoulder_x_px, y + s.shoulder_half_width_px}, {s.pivot.x, y + s.root_half_width_px},
    };
    fill_polygon(pointer, s.pointer);

    const double tail_end_x = s.pivot.x - s.tail_length_px;
    fill_rect({tail_end_x, y - s.tail_half_width_px}, s.tail_length_px, 2 * s.tail_half_width_px, s.tail);
    // This disc rounds off the counterweight, so it reaches its half width beyond tail_length_px:
    // length 20 and half width 4 end 24 px left of the pivot.
    fill_circle({tail_end_x, y}, s.tail_half_width_px, s.tail);

    fill_circle(s.pivot, s.hub_radius_px, s.hub);
    fill_circle(s.pivot, s.hub_radius_px / 2, s.hub_cap);
}

void Canvas::draw(const Canvas& other, int x_px, int y_px) {
    cairo_save(cr_);
    // Whole-pixel offsets then line the two pixel grids up; under the half-pixel shift the copy
    // would be resampled and blurred. The default operator blends, so what lies beneath shows
    // through the other picture's transparent parts.
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, other.surface_, x_px, y_px);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

} // namespace art
