// Drawing surface of one gauge picture: a cairo ARGB32 image of an exact size, with dial helpers.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// A straight (not premultiplied) colour. Alpha 0 is transparent in the written picture.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    static constexpr Colour rgb(uint32_t hex) {
        return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex),
                255};
    }
    constexpr Colour with_alpha(uint8_t alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Colour&) const = default;
};

inline constexpr Colour kTransparent = {0, 0, 0, 0};
// The host shows (1, 1, 1) as opaque black; in a strip's mask it lets the strip show through.
inline constexpr Colour kNearBlack = {1, 1, 1, 255};

// Picture coordinates in pixels, y down, with whole numbers at pixel centres: (0, 0) is the
// centre of the top-left pixel, so a shape symmetric about y = 10 is centred on row 10, and a
// circle about (138, 138) is centred on that pixel, where the host puts a needle's pivot.
struct Point {
    double x;
    double y;
};

// Angles are screen angles in degrees: 0 points right, positive turns clockwise (y is down).
Point point_at(Point centre, double radius_px, double angle_deg);

struct Font {
    double size_px;
    bool bold = true;
    bool condensed = false;
    double width = 1.0; // the glyphs' width as a share of the font's own: numerals on small dials are narrow
    double spacing_px = 0;            // more room between letters, that a small legend's do not run together
    bool spacing_between_ink = false; // the spacing is then all that parts each letter's ink from the next's
};

struct TextExtent {
    double width_px;
    double height_px;
};

// A needle pointing right from its pivot: a tapered pointer, a counterweight and a hub.
struct NeedleShape {
    Point pivot;
    double tip_x_px;
    double tip_half_width_px;  // 0 for a sharp point
    double root_half_width_px; // pointer half-width where it leaves the hub
    double shoulder_x_px;      // where the taper to the tip begins
    double shoulder_half_width_px;
    double tail_length_px; // counterweight reach left of the pivot
    double tail_half_width_px;
    double hub_radius_px;
    Colour pointer;
    Colour tail;
    Colour hub;
    Colour hub_cap;
};

// One label of a vertical strip (a tape or a drum): its text centred on y_px.
struct StripLabel {
    double y_px;
    std::string text;
};

class Canvas {
public:
    // A fully transparent picture.
    Canvas(int width_px, int height_px);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width_px() const { return width_px_; }
    int height_px() const { return height_px_; }
    Point centre() const;

    // For drawing these helpers do not cover; the pixel-centre transform is in place.
    cairo_t* cairo() { return cr_; }

    Colour pixel(int x_px, int y_px) const;

    // Edges are antialiased by default; masks turn it off where pixels must be exact colours.
    void set_antialias(bool on);

    void fill(Colour colour);
    // Exactly the pixels x..x+w-1, y..y+h-1, no blending; kTransparent clears them.
    void fill_pixels(int x_px, int y_px, int w_px, int h_px, Colour colour);

    void fill_rect(Point top_left, double w_px, double h_px, Colour colour);
    void stroke_rect(Point top_left, double w_px, double h_px, double line_px, Colour colour);
    void fill_rounded_rect(Point top_left, double w_px, double h_px, double radius_px, Colour colour);
    // Lit from the top left: `light` there, shading to `dark` at the bottom right.
    void fill_rounded_rect_lit(Point top_left, double w_px, double h_px, double radius_px, Colour light,
                               Colour dark);
    // Shaded from `inner` at its middle to `outer` at its corners.
    void fill_rounded_rect_radial(Point top_left, double w_px, double h_px, double radius_px, Colour inner,
                                  Colour outer);
    void fill_polygon(std::span<const Point> points, Colour colour);
    void stroke_polygon(std::span<const Point> points, double line_px, Colour colour);
    void line(Point from, Point to, double line_px, Colour colour);

    void fill_circle(Point centre, double radius_px, Colour colour);
    void stroke_circle(Point centre, double radius_px, double line_px, Colour colour);
    // A disc shaded from `inner` at its centre to `outer` at its rim.
    void fill_circle_radial(Point centre, double radius_px, Colour inner, Colour outer);
    // A ring lit from the top left: `light` there, shading to `dark` at the bottom right.
    void fill_ring_lit(Point centre, double inner_px, double outer_px, Colour light, Colour dark);

    // Arcs and bands run clockwise from from_deg to to_deg.
    void stroke_arc(Point centre, double radius_px, double from_deg, double to_deg, double line_px,
                    Colour colour);
    void fill_band(Point centre, double inner_px, double outer_px, double from_deg, double to_deg,
                   Colour colour);

    // Radial marks from inner_px to outer_px about the centre.
    void tick(Point centre, double angle_deg, double inner_px, double outer_px, double line_px,
              Colour colour);
    void ticks(Point centre, std::span<const double> angles_deg, double inner_px, double outer_px,
               double line_px, Colour colour);

    TextExtent measure(std::string_view text, const Font& font);
    // Text whose inked box is centred on the point.
    void text(Point centre, std::string_view text, const Font& font, Colour colour);
    // Labels of a vertical strip, each centred on (centre_x_px, its y).
    void strip_labels(double centre_x_px, std::span<const StripLabel> labels, const Font& font,
                      Colour colour);

    void needle(const NeedleShape& shape);

    // Draws another picture over this one with its top-left pixel at the given pixel.
    void draw(const Canvas& other, int x_px, int y_px);

private:
    void set_colour(Colour colour);
    void rounded_rect_path(Point top_left, double w_px, double h_px, double radius_px);
    void select_font(const Font& font);
    void set_width(const Font& font);
    // The inked extents of the text as laid out in the font, letter by letter where it is spaced.
    cairo_text_extents_t laid_out(const std::string& text, const Font& font);
    // Where the pen stands for each of the text's letters, from 0 for the first.
    std::vector<double> pens(const std::vector<std::string>& letters, const Font& font);
    void show(const std::string& text, const Font& font);

    int width_px_;
    int height_px_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace art
