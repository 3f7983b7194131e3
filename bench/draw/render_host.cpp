// The host's gauges through the renderer: their elements' looks read from the records and the
// host's state, their needles' axes and their mouse areas.
#include "bench/draw/render.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "bench/host/host.h"

namespace bench {

// Turns the host's gauges and element states into the looks the renderer draws, and their mouse
// areas into boxes in drawn pixels. An element goes through shown_of, which copies its state and
// record, then look_of, which adds the pictures; Renderer::look gathers these for a gauge and draw
// passes them on. Mouse areas take their own path, from mouse_boxes through area_outlines to
// placed_areas, whose result serves both labels and outlines.
std::pair<double, double> turn_of(double angle_deg) {
    const double a = angle_deg * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a)};
}

// An element that is neither needle nor sprite keeps the turn and picture scale that ElementShown
// starts with.
ElementShown shown_of(const ElementState& state) {
    const ElementView e = state.view();
    const uint32_t flags = e.draw_flags();
    ElementShown shown;
    shown.bitmap = e.bitmap();
    shown.icon_state = state.icon_state;
    shown.hidden = (flags & kHiddenBit) != 0;
    shown.luminous = (flags & kLuminousBit) != 0;
    shown.x = e.x(), shown.y = e.y();
    shown.offset_x = e.offset_x(), shown.offset_y = e.offset_y();
    if (state.kind == Kind::Needle)
        std::tie(shown.turn_cos, shown.turn_sin) = turn_of(state.needle_deg);
    if (state.kind == Kind::Sprite) {
        // A sprite turns against the sign of its angle: a sprite_deg of 30 gives a sine of -0.5,
        // where a needle_deg of 30 gives 0.5.
        std::tie(shown.turn_cos, shown.turn_sin) = turn_of(-state.sprite_deg);
        const SpriteView sprite{e};
        shown.picture_scale[0] = sprite.picture_scale_x();
        shown.picture_scale[1] = sprite.picture_scale_y();
    }
    for (int a = 0; a < 2; ++a) {
        shown.strip_offset_px[a] = state.strip_offset_px[a];
        shown.slide_px[a] = state.slide_px[a];
    }
    return shown;
}

// The picture and mask ids are made from the shown values, so shown_of has to run first.
ElementLook look_of(const Module& module, const ElementState& state) {
    ElementLook look{state.kind, state.depth, shown_of(state)};
    look.picture = module.picture(picture_id(state.kind, look.shown));
    if (has_mask(state.kind))
        look.mask = module.picture(mask_id(look.shown, module.mask_step()));
    return look;
}

NeedleAxis needle_axis(const Module& module, const ElementState& state) {
    const NeedleView needle{state.view()};
    double tip_x = needle.reference_x(), tip_y = needle.reference_y();
    // A reference point of 0, 0 counts as none given. The tip is then the picture's right edge,
    // level with the pivot, or 0 across when the module has no such picture.
    if (tip_x == 0 && tip_y == 0) {
        const Picture* picture = module.picture(needle.bitmap());
        tip_x = picture ? picture->width : 0;
        tip_y = needle.offset_y();
    }
    const auto [c, s] = turn_of(state.needle_deg);
    // The offset is the point of the picture that sits on the pivot. With an offset of 10, 5, a
    // tip of 40, 5 and a turn of 90 degrees, dx is 30 and dy 0, so the tip lands at x, y + 30.
    const double dx = tip_x - needle.offset_x(), dy = tip_y - needle.offset_y();
    NeedleAxis axis;
    axis.pivot_x = needle.x();
    axis.pivot_y = needle.y();
    axis.tip_x = needle.x() + c * dx - s * dy;
    axis.tip_y = needle.y() + s * dx + c * dy;
    axis.angle_deg =
        std::atan2(axis.tip_y - axis.pivot_y, axis.tip_x - axis.pivot_x) * 180.0 / std::numbers::pi;
    return axis;
}

std::vector<MouseBox> mouse_boxes(const Gauge& gauge) {
    Address list = gauge.mouse_registered() ? gauge.mouse_areas() : 0;
    // A zero address means no list, and only a kVersion2bc gauge falls back on the one in its
    // header.
    if (!list && gauge.info().version == kVersion2bc)
        list = gauge.info().header.mouse_areas();
    std::vector<MouseBox> boxes;
    if (!list)
        return boxes;
    // Area records are scaled from background to drawn pixels: a background 100 wide drawn 200
    // wide makes sx 2.
    const double sx = double(gauge.drawn_width()) / gauge.background_width();
    const double sy = double(gauge.drawn_height()) / gauge.background_height();
    // The open parents, outermost first, as indices into boxes: these stay good when boxes grows,
    // where pointers would not.
    std::vector<size_t> open_at;
    int entry = 0;
    // The count takes in the end marks too: parent, child, end, parent give boxes with entries 0,
    // 1 and 3.
    for (MouseAreaView area{list}; area.kind() != AreaEnd; area = area.next(), ++entry) {
        if (area.kind() == AreaEndParent) {
            if (!open_at.empty())
                open_at.pop_back();
            continue;
        }
        MouseBox box{entry,
                     area.kind(),
                     static_cast<int>(open_at.size()),
                     0,
                     0,
                     0,
                     0,
                     area.event_id(),
                     area.function(),
                     area.cursor(),
                     area.mouse_flags()};
        // An area outside any parent covers the whole drawn gauge, whatever box its record holds.
        // One inside adds its scaled offset to the parent's place, which is already in drawn
        // pixels.
        if (open_at.empty()) {
            box.w = gauge.drawn_width();
            box.h = gauge.drawn_height();
        } else {
            const MouseBox& parent = boxes[open_at.back()];
            box.x = parent.x + area.box_x() * sx;
            box.y = parent.y + area.box_y() * sy;
            box.w = area.box_width() * sx;
            box.h = area.box_height() * sy;
        }
        boxes.push_back(box);
        if (area.kind() == AreaParent)
            open_at.push_back(boxes.size() - 1);
    }
    return boxes;
}

// A function is given as its distance from the start of the module's range: a range from 0x10000
// and a function at 0x10420 give fn+0x420.
std::string mouse_label(const Gauge& gauge, const MouseBox& box) {
    char text[48];
    if (box.function)
        std::snprintf(text, sizeof text, "fn+0x%x", box.function - gauge.module().file().range().begin);
    else
        std::snprintf(text, sizeof text, "0x%x", box.event_id);
    return text;
}

std::vector<AreaOutline> area_outlines(const Gauge& gauge) {
    std::vector<AreaOutline> outlines;
    for (const MouseBox& box : mouse_boxes(gauge))
        outlines.push_back({box.kind, box.depth, box.x, box.y, box.w, box.h,
                            box.depth != 0 && box.kind != AreaParent ? mouse_label(gauge, box) : ""});
    return outlines;
}

namespace {

// The gauges' mouse areas, as the overlay places them.
struct Placed {
    std::vector<std::vector<AreaOutline>> outlines;
    std::vector<PlacedAreas> areas;
};
// The outlines are all in place before the first area is built from them, so none of them moves
// afterwards, and Placed keeps the two together.
Placed placed_areas(std::span<const PlacedGauge> gauges) {
    Placed placed;
    for (const PlacedGauge& g : gauges)
        placed.outlines.push_back(area_outlines(*g.gauge));
    for (size_t i = 0; i < gauges.size(); ++i)
        placed.areas.push_back({placed.outlines[i], gauges[i].x, gauges[i].y, gauges[i].scale});
    return placed;
}

} // namespace

// The temporary Placed lives until the inner call returns, so the outlines outlast the areas' use.
std::vector<MouseLabel> mouse_labels(std::span<const PlacedGauge> gauges, int width_px, int height_px) {
    return mouse_labels(placed_areas(gauges).areas, width_px, height_px);
}

void Renderer::outline_mouse_areas(Image& target, std::span<const PlacedGauge> gauges) {
    outline_mouse_areas(target, placed_areas(gauges).areas);
}

void Renderer::outline_mouse_areas(Image& target, int x, int y, const Gauge& gauge) {
    const PlacedGauge placed[] = {{&gauge, x, y}};
    outline_mouse_areas(target, std::span<const PlacedGauge>(placed));
}

// Each call clears and refills its slot's list, so looks needed at the same time must have
// different slots.
GaugeLook Renderer::look(const Gauge& gauge, const std::vector<ElementState>& states, size_t slot) {
    if (looks_.size() <= slot)
        looks_.resize(slot + 1);
    std::vector<ElementLook>& looks = looks_[slot];
    looks.clear();
    for (const ElementState& state : states)
        looks.push_back(look_of(gauge.module(), state));
    return {&gauge, gauge.background_width(), gauge.background_height(), looks};
}

void Renderer::draw(Image& target, const GaugeBox& box, const Gauge& gauge,
                    const std::vector<ElementState>& states, const View& view) {
    draw(target, box, look(gauge, states), view);
}

// The canvas has the background's own size and starts opaque black; gauge does the same at the
// drawn size.
Image Renderer::native(const Gauge& gauge, const std::vector<ElementState>& states, const View& view) {
    Image canvas(gauge.background_width(), gauge.background_height(), Rgba{0, 0, 0, 255});
    draw(canvas, {0, 0, canvas.width(), canvas.height()}, gauge, states, view);
    return canvas;
}

Image Renderer::element_alone(const Gauge& gauge, const ElementState& state, const View& view) {
    return element_alone(look_of(gauge.module(), state), gauge.background_width(), gauge.background_height(),
                         view);
}

Image Renderer::gauge(const Gauge& gauge, const std::vector<ElementState>& states, const View& view) {
    Image canvas(gauge.drawn_width(), gauge.drawn_height(), Rgba{0, 0, 0, 255});
    draw(canvas, {0, 0, canvas.width(), canvas.height()}, gauge, states, view);
    return canvas;
}

Image Renderer::gauge(const Gauge& g, const View& view) { return gauge(g, g.elements(), view); }

} // namespace bench
