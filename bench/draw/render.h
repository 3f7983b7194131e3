// The renderer: draws what the host shows of a gauge into an RGBA picture.
#pragma once
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "bench/host/host.h"
#include "bench/draw/image.h"

namespace bench {

struct View {
    // Night: everything is dimmed but the elements that carry the luminous bit, drawn at full
    // brightness; which twin of a lit/unlit pair is shown is the module's choice (hidden bit).
    bool night = false;
};

// A colour as the night view shows what is not luminous.
Rgba night_dimmed(Rgba colour);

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

// A gauge as drawn on a picture, its top-left at (x, y), its drawn size times `scale`.
struct PlacedGauge {
    const Gauge* gauge;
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
std::vector<MouseLabel> mouse_labels(std::span<const PlacedGauge> gauges, int width_px, int height_px);

// Where a gauge goes on a picture: its background stretched over this box, in whole pixels.
struct GaugeBox {
    int x, y, width, height;
};

// Whether the states' first element is a background drawn at the gauge's top-left, which then
// covers the gauge's whole box.
bool background_covers(const std::vector<ElementState>& states);

// Keeps each picture it has drawn, converted for drawing at each size it was drawn at: use one
// renderer for the gauges of one host, and let it go with the host.
class Renderer {
public:
    // The gauge as the host shows it after its last update, at its drawn size; opaque, as its
    // background covers it.
    Image gauge(const Gauge& gauge, const View& view);
    // The gauge drawn from element states other than the host's (the contact sheet's values).
    Image gauge(const Gauge& gauge, const std::vector<ElementState>& states, const View& view);
    // At the background's own size, 1:1, before any scaling.
    Image native(const Gauge& gauge, const std::vector<ElementState>& states, const View& view);
    // One element alone on a transparent ground, at the background's size.
    Image element_alone(const Gauge& gauge, const ElementState& state, const View& view);
    // The gauge drawn straight into a picture over the box, each element placed once from its
    // picture to the picture's pixels, clipped to the box; what the box shows of the picture
    // before is covered.
    void draw(Image& target, const GaugeBox& box, const Gauge& gauge, const std::vector<ElementState>& states,
              const View& view);

    // Outlines each mouse area of the gauges drawn at their places, the active ones labelled
    // with their key event or mouse function as mouse_labels places them.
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
    void draw_element(Image& canvas, const Frame& frame, const Gauge& gauge, const ElementState& state,
                      const View& view, bool background, Standing* standing = nullptr);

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
    std::unordered_map<const Gauge*, Still> still_;
    std::vector<std::pair<size_t, Standing>> layers_; // this frame's, reused
};

} // namespace bench
