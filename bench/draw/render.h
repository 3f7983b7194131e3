// The renderer: draws gauges' elements into RGBA pictures from what they look like now, and the
// host's gauges through it.
#pragma once
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "bench/draw/image.h"
#include "bench/host/picture.h"
#include "bench/host/views.h"

namespace bench {

class Gauge;
class Module;
struct ElementState;

struct View {
    // Night: everything is dimmed but the elements that carry the luminous bit, drawn at full
    // brightness; which twin of a lit/unlit pair is shown is the module's choice (hidden bit).
    bool night = false;
};

// The largest picture the bench draws: so many pixels a side, and so many in all.
constexpr int kMaxPanelSide_px = 16384;
constexpr int64_t kMaxPanelPixels = int64_t{8192} * 8192;
// "" when a picture of that size can be drawn, else why not.
std::string picture_size_problem(int64_t width_px, int64_t height_px);

// A colour as the night view shows what is not luminous.
Rgba night_dimmed(Rgba colour);

// What an element shows at an update: its record's picture, place and draw flags (the hidden and
// luminous bits), and what the host's state adds that drawing reads. The host leaves it
// (shown_of), a scene's deltas carry it (scene.h), and its look follows from it.
struct ElementShown {
    uint32_t bitmap = 0; // the picture its record names: an icon's first
    int32_t icon_state = 0;
    bool hidden = false, luminous = false;
    int32_t x = 0, y = 0; // its position, and the offset (a needle's pivot)
    int32_t offset_x = 0, offset_y = 0;
    // The cosine and sine of a needle's turn (needle_deg) or of a sprite picture's (-sprite_deg),
    // as the host's C library gives them: turned from the angle in one place, turn_of.
    double turn_cos = 1, turn_sin = 0;
    double strip_offset_px[2] = {0, 0};
    double slide_px[2] = {0, 0};
    float picture_scale[2] = {1, 1}; // a sprite's, as its record gives it
    // Alike to the bit: a NaN is the same as itself, 0 not the same as -0.
    bool operator==(const ElementShown& other) const;
};

// The picture an element of that kind shows (an icon: its present state's), and the mask of a
// strip's or a sprite's window (none for other kinds).
uint32_t picture_id(Kind kind, const ElementShown& shown);
bool has_mask(Kind kind);
uint32_t mask_id(const ElementShown& shown, uint32_t mask_step);

// An element as the renderer draws it: what it is, what it shows and the pictures it names.
struct ElementLook {
    Kind kind = Kind::StaticImage;
    int depth = 0; // place in the chain: 0 for the background
    ElementShown shown;
    const Picture* picture = nullptr; // picture_id's
    const Picture* mask = nullptr;    // mask_id's
    bool operator==(const ElementLook&) const = default;
};

// The cosine and sine of a turn by that many degrees, as an element's look holds them.
std::pair<double, double> turn_of(double angle_deg);
// The length of (x, y) as the renderer measures a turned placement's scale: the value the
// Linux bench's C library gives (its 32-bit hypot works in the x87's extended precision), worked
// out the same way where there is no x87, such as in the browser.
double extended_hypot(double x, double y);
// The same by integer arithmetic alone, as it is done without an x87.
double extended_hypot_emulated(double x, double y);

// A gauge as the renderer draws it: its background's size and its elements' looks in chain order.
struct GaugeLook {
    const void* key = nullptr; // the same for the same gauge from frame to frame
    int background_width = 0, background_height = 0;
    std::span<const ElementLook> elements;
};

// Whether the first element is a background drawn at the gauge's top-left, which then covers the
// gauge's whole box.
bool background_covers(std::span<const ElementLook> elements);

// What an element shows as the host leaves it after its last update, and its look.
ElementShown shown_of(const ElementState& state);
ElementLook look_of(const Module& module, const ElementState& state);

// Where a needle is drawn, in background pixels: its pivot, and its tip, the second reference
// point (or the picture's right end on the pivot's row where that point is unset) turned with it.
struct NeedleAxis {
    double pivot_x, pivot_y;
    double tip_x, tip_y;
    double angle_deg; // screen angle of the line from pivot to tip
};
NeedleAxis needle_axis(const Module& module, const ElementState& state);

// A mouse area as drawn: nested as the list brackets it, in pixels of the drawn gauge.
struct MouseBox {
    int entry;     // its place in the list, 0 for the first
    uint32_t kind; // AreaParent or AreaChild
    int depth;     // 0 for the outermost area
    double x, y, w, h;
    uint32_t event_id;
    Address function;
    int32_t cursor;
    uint32_t mouse_flags;
};
// The gauge's registered mouse areas (version 0x262) or its header's list (version 0x2bc).
std::vector<MouseBox> mouse_boxes(const Gauge& gauge);
// What a click in the area does, as the mouse overlay labels it: its key event, or its mouse
// function as an offset into the module.
std::string mouse_label(const Gauge& gauge, const MouseBox& box);

// A mouse area as the overlay outlines it, in pixels of the drawn gauge, with its label.
struct AreaOutline {
    uint32_t kind; // AreaParent or AreaChild
    int depth;     // 0 for the outermost area, which is not outlined
    double x, y, w, h;
    std::string label; // an active area's key event or mouse function
    bool operator==(const AreaOutline&) const = default;
};
// The gauge's mouse areas as the overlay outlines them.
std::vector<AreaOutline> area_outlines(const Gauge& gauge);

// A gauge as drawn on a picture, its top-left at (x, y), its drawn size times `scale`.
struct PlacedGauge {
    const Gauge* gauge;
    int x, y;
    double scale = 1.0;
};
// A gauge's mouse areas placed so on a picture.
struct PlacedAreas {
    std::span<const AreaOutline> areas;
    int x, y;
    double scale = 1.0;
};

// A label of the mouse overlay: the area's key event or mouse function, and its box on the picture.
struct MouseLabel {
    std::string text;
    int x, y, w, h;
};
// Where the overlay labels the active areas of the gauges on a picture of that size: inside an
// area where the label fits, else beside it, clear of the other areas where there is room; no
// label meets another. A label with no room left on the picture is not drawn.
std::vector<MouseLabel> mouse_labels(std::span<const PlacedAreas> gauges, int width_px, int height_px);
std::vector<MouseLabel> mouse_labels(std::span<const PlacedGauge> gauges, int width_px, int height_px);

// Where a gauge goes on a picture: its background stretched over this box, in whole pixels.
struct GaugeBox {
    int x, y, width, height;
};

// A gauge on a panel: its box at 1:1, whether it is shown now (its window open), how it looks,
// and its mouse areas.
struct PanelGaugeLook {
    int x, y, width, height;
    bool shown = true;
    GaugeLook look;
    std::span<const AreaOutline> areas;
};
// A whole panel as the renderer draws it.
struct PanelLook {
    int width = 0, height = 0;
    Rgba colour;
    std::span<const PanelGaugeLook> gauges;
};

class Renderer;
// The whole panel at 1:1 or scaled by `scale`, drawn into a picture it keeps: the panel's colour
// between the gauges, each shown gauge straight at its place and size, and with `mouse_areas` the
// overlay of their mouse areas.
void draw_panel(Renderer& renderer, const PanelLook& panel, const View& view, Image& into,
                bool mouse_areas = false, double scale = 1.0);

// Keeps each picture it has drawn, converted for drawing at each size it was drawn at: use one
// renderer for the gauges of one host (or one scene), and let it go with them.
class Renderer {
public:
    // The gauge drawn straight into a picture over the box, each element placed once from its
    // picture to the picture's pixels, clipped to the box; what the box shows of the picture
    // before is covered.
    void draw(Image& target, const GaugeBox& box, const GaugeLook& gauge, const View& view);
    // One element alone on a transparent ground of that size, its background's, at 1:1.
    Image element_alone(const ElementLook& element, int width_px, int height_px, const View& view);

    // The host's gauges, through their looks:
    // the gauge as the host shows it after its last update, at its drawn size; opaque, as its
    // background covers it.
    Image gauge(const Gauge& gauge, const View& view);
    // The gauge drawn from element states other than the host's (the contact sheet's values).
    Image gauge(const Gauge& gauge, const std::vector<ElementState>& states, const View& view);
    // At the background's own size, 1:1, before any scaling.
    Image native(const Gauge& gauge, const std::vector<ElementState>& states, const View& view);
    // One element alone on a transparent ground, at the background's size.
    Image element_alone(const Gauge& gauge, const ElementState& state, const View& view);
    void draw(Image& target, const GaugeBox& box, const Gauge& gauge, const std::vector<ElementState>& states,
              const View& view);
    // The looks of the gauge's elements in those states, in a list the renderer keeps: one list for
    // each slot, so that the looks of several gauges can be held at once.
    GaugeLook look(const Gauge& gauge, const std::vector<ElementState>& states, size_t slot = 0);

    // Outlines each mouse area of the gauges drawn at their places, the active ones labelled
    // with their key event or mouse function as mouse_labels places them.
    static void outline_mouse_areas(Image& target, std::span<const PlacedAreas> gauges);
    static void outline_mouse_areas(Image& target, std::span<const PlacedGauge> gauges);
    static void outline_mouse_areas(Image& target, int x, int y, const Gauge& gauge);

    // A picture converted for drawing, premultiplied: pure black is transparent except in
    // backgrounds; a window's mask becomes what it shows through (white where the picture shows)
    // and what it covers with (its other colours).
    enum class Role { Element, Background, WindowShows, WindowCovers };
    struct Texture {
        Image image;
        bool opaque = false; // every pixel covers what lies beneath
        // The box its pixels that are not wholly transparent fill (x1, y1 exclusive; empty: none).
        int content_x0 = 0, content_y0 = 0, content_x1 = 0, content_y1 = 0;
        // Row by row, the stretches of pixels that show, each wholly opaque or not: row y's are
        // runs[row_runs[y]] up to runs[row_runs[y + 1]].
        struct Run {
            int x0, x1;
            bool opaque;
        };
        std::vector<Run> runs;
        std::vector<uint32_t> row_runs;
    };

private:
    struct Frame;
    // The picture converted, dimmed for the night view where asked, at its own size or averaged
    // down to a smaller one.
    const Texture* texture(const Picture* picture, Role role, bool dimmed, int width_px, int height_px);
    // A picture that stands still on the canvas: which, as converted, and where its top-left lies.
    struct Standing {
        const Texture* texture = nullptr;
        int x = 0, y = 0;
        bool operator==(const Standing&) const = default;
    };
    // With `standing`, nothing is drawn: a background, or a picture that stands at whole pixels,
    // says there what it would draw; anything else leaves it empty.
    void draw_element(Image& canvas, const Frame& frame, const ElementLook& element, const View& view,
                      bool background, Standing* standing = nullptr);

    std::map<std::tuple<const Picture*, Role, bool, int, int>, Texture> textures_;
    // A picture that stands still between pixels, sampled once into the target's pixel grid and
    // from then on moved by whole pixels; by the picture, its scale and where between pixels it lies.
    struct Settled {
        Texture texture;
        int x0, y0; // its top-left pixel, from the whole pixel the picture's first pixel lies past
    };
    std::map<std::tuple<const Texture*, double, double, double, double>, Settled> settled_;
    // A gauge's first elements as they stand still (its background, the pictures at whole pixels
    // over it until the first that moves), and the pixels they drew over its box: kept once two
    // frames in a row draw them the same, and from then on copied, until they change.
    struct Still {
        std::vector<std::pair<size_t, Standing>> layers; // by the element's place among the states
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;              // the box they fill, on the picture
        Image pixels;                                    // empty until kept
    };
    std::unordered_map<const void*, Still> still_;
    std::vector<std::pair<size_t, Standing>> layers_; // this frame's, reused
    std::vector<std::vector<ElementLook>> looks_;     // the host's gauges' looks, reused
};

} // namespace bench
