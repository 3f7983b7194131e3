// Drawing a gauge's elements as the host shows them: placement, turning, masks, night view.
#include "bench/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "bench/lighting.h"

namespace bench {
namespace {

// The night view keeps this much of each channel of what is not luminous: a dark, cool cockpit.
constexpr float kNightKeep[3] = {0.16f, 0.18f, 0.26f};
// Shifts below this size fit an int with ample room for adding a picture's width or height.
constexpr double kHuge_px = 1 << 24;

// What share of each channel an element keeps, in 8-bit fixed point (256 keeps it whole).
struct Tint {
    int keep_256[3] = {256, 256, 256};
    bool full() const { return keep_256[0] == 256 && keep_256[1] == 256 && keep_256[2] == 256; }
    void set(const float (&k)[3]) {
        // Adding a half rounds to the nearest step: 0.16 gives 40.96 and is kept as 41, 0.26 gives
        // 66.56 and is kept as 67.
        for (int i = 0; i < 3; ++i)
            keep_256[i] = static_cast<int>(k[i] * 256 + 0.5f);
    }
};

Tint tint_for(const ElementState& state, const View& view) {
    Tint t;
    if (dimmed(state, view.night ? Lighting::Night : Lighting::Day))
        t.set(kNightKeep);
    return t;
}

Rgba tinted(Rgba p, const Tint& t) {
    if (t.full())
        return p;
    // The 128 is half of 256 and rounds the result: 200 at a share of 41 is 8200, plus 128 is
    // 8328, which shifts down to 32. Alpha is passed through unscaled, so dimming never changes
    // what an element covers.
    auto scaled = [](uint8_t c, int keep_256) { return static_cast<uint8_t>((c * keep_256 + 128) >> 8); };
    return {scaled(p.r, t.keep_256[0]), scaled(p.g, t.keep_256[1]), scaled(p.b, t.keep_256[2]), p.a};
}

// target = m * (source - from) + to, in pixel-centre coordinates of both pictures.
struct Placement {
    double m[4] = {1, 0, 0, 1};
    double from_x = 0, from_y = 0;
    double to_x = 0, to_y = 0;
    bool finite() const {
        for (double v : {m[0], m[1], m[2], m[3], from_x, from_y, to_x, to_y})
            if (!std::isfinite(v))
                return false;
        return true;
    }
};

// Scales first and then turns. As y runs down, a positive angle turns clockwise on the screen: at
// 90 degrees the source direction (1, 0) becomes (0, scale_x), which points down. The caller still
// has to fill in the from and to points.
Placement turned(double angle_deg, double scale_x, double scale_y) {
    const double a = angle_deg * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    Placement p;
    p.m[0] = c * scale_x;
    p.m[1] = -s * scale_y;
    p.m[2] = s * scale_x;
    p.m[3] = c * scale_y;
    return p;
}

struct Box {
    int x0, y0, x1, y1; // x1, y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Boxes that do not overlap give a result whose ends are crossed, which empty() reports; such
    // a box has no meaningful size.
    Box meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// A mask window: (1, 1, 1) shows the picture, (0, 0, 0) what lies beneath, other colours cover it.
// A sprite's picture goes on beyond its edges with its edge pixels.
struct Window {
    const Picture* mask;
    int x, y;
    bool edges_go_on = false;
};

// Bilinear sampling in 8-bit fixed point; taps outside the picture are transparent, or with
// `clamped` take the nearest edge pixel.
Rgba sample(const Renderer::Texture& t, double x, double y, bool clamped) {
    if (clamped) {
        // Clamping the point itself means the lower taps cannot go negative, so tap() needs to
        // limit only the upper side.
        x = std::clamp(x, 0.0, t.width - 1.0);
        y = std::clamp(y, 0.0, t.height - 1.0);
    }
    // Whole coordinates are pixel centres, so a point less than one pixel outside still blends
    // with the edge. Written as a negation, the test also turns away NaN, which must not reach the
    // casts below.
    if (!(x > -1 && y > -1 && x < t.width && y < t.height))
        return {};
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    // The fractions run from 0 to 256 inclusive: 0.999 rounds to 256, which gives the whole weight
    // to the next pixel.
    const int fx = static_cast<int>((x - fx0) * 256 + 0.5), fy = static_cast<int>((y - fy0) * 256 + 0.5);
    auto tap = [&](int px, int py) -> Rgba {
        if (clamped) {
            px = std::min(px, t.width - 1);
            py = std::min(py, t.height - 1);
        }
        if (px < 0 || py < 0 || px >= t.width || py >= t.height)
            return {};
        return t.pixels[static_cast<size_t>(py) * t.width + px];
    };
    const Rgba a = tap(x0, y0), b = tap(x0 + 1, y0), c = tap(x0, y0 + 1), d = tap(x0 + 1, y0 + 1);
    // The four weights add up to 256 * 256 = 65536, so the shift by 16 in mix divides by their sum
    // and 32768 rounds. An opaque tap of 200 with half the weight beside a transparent one gives
    // 100 with alpha 128: colour fades along with coverage.
    const int wa = (256 - fx) * (256 - fy), wb = fx * (256 - fy), wc = (256 - fx) * fy, wd = fx * fy;
    auto mix = [&](uint8_t Rgba::*ch) {
        return static_cast<uint8_t>((wa * (a.*ch) + wb * (b.*ch) + wc * (c.*ch) + wd * (d.*ch) + 32768) >>
                                    16);
    };
    return {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), mix(&Rgba::a)};
}

constexpr Tint kWhole{};

inline void put(Rgba& dst, Rgba src, const Tint& tint) {
    if (src.a == 0)
        return;
    src = tinted(src, tint);
    dst = src.a == 255 ? src : over(dst, src);
}

// Draws a texture into the canvas through a placement, clipped to `clip`, optionally through a
// window whose own colours take `mask_tint` (the texture comes tinted already).
void draw_placed(Image& canvas, const Renderer::Texture& texture, const Placement& p, Box clip,
                 const Tint& mask_tint, const Window* window) {
    // A NaN or infinity in the placement would spread to the coordinates that are cast to int
    // below, so nothing is drawn.
    if (!p.finite())
        return;
    clip = clip.meet({0, 0, canvas.width(), canvas.height()});
    // Without a window the work is limited to the picture's bounding box. With one, the clip stays
    // as given, because mask colours are painted even where the picture does not reach.
    if (!window) {
        constexpr double kFar = std::numeric_limits<double>::infinity();
        double lo_x = kFar, lo_y = kFar, hi_x = -kFar, hi_y = -kFar;
        // Pixel centres are whole numbers, so the picture's outer edges lie half a pixel beyond
        // the first and last centres.
        for (double cx : {-0.5, texture.width - 0.5})
            for (double cy : {-0.5, texture.height - 0.5}) {
                const double dx = cx - p.from_x, dy = cy - p.from_y;
                const double tx = p.m[0] * dx + p.m[1] * dy + p.to_x, ty = p.m[2] * dx + p.m[3] * dy + p.to_y;
                lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx);
                lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
            }
        // Limits the value while it is still a double, since casting one outside int's range is
        // undefined.
        auto inside = [](double v, int lo, int hi) {
            return static_cast<int>(std::clamp(v, double(lo), double(hi)));
        };
        clip = clip.meet(
            {inside(std::floor(lo_x), clip.x0, clip.x1), inside(std::floor(lo_y), clip.y0, clip.y1),
             inside(std::ceil(hi_x) + 1, clip.x0, clip.x1), inside(std::ceil(hi_y) + 1, clip.y0, clip.y1)});
    }
    if (clip.empty())
        return;
    // A zero determinant means the picture has collapsed to a line or a point; it covers no area
    // and has no inverse.
    const double det = p.m[0] * p.m[3] - p.m[1] * p.m[2];
    if (det == 0 || !std::isfinite(det))
        return;
    // Drawing goes from each target pixel back to its source point, so a turned picture leaves no
    // holes. That takes the inverse of the 2x2 matrix.
    const double inv[4] = {p.m[3] / det, -p.m[1] / det, -p.m[2] / det, p.m[0] / det};
    const double shift_x = p.to_x - p.from_x, shift_y = p.to_y - p.from_y;
    // True for a pure move by whole pixels, where each target pixel matches exactly one source
    // pixel and sampling is not needed. The size test comes before the casts to int below.
    const bool whole_shift = p.m[0] == 1 && p.m[1] == 0 && p.m[2] == 0 && p.m[3] == 1 &&
                             std::fabs(shift_x) < kHuge_px && std::fabs(shift_y) < kHuge_px &&
                             shift_x == std::floor(shift_x) && shift_y == std::floor(shift_y);
    const int step_x = whole_shift ? static_cast<int>(shift_x) : 0,
              step_y = whole_shift ? static_cast<int>(shift_y) : 0;
    const bool clamped = window && window->edges_go_on;
    if (whole_shift && !window) {
        // Most pictures stand still at whole pixels: copy them row by row.
        const int x0 = std::max(clip.x0, step_x), x1 = std::min(clip.x1, step_x + texture.width);
        const int y0 = std::max(clip.y0, step_y), y1 = std::min(clip.y1, step_y + texture.height);
        for (int ty = y0; ty < y1; ++ty) {
            Rgba* out = canvas.row(ty);
            // Points at the source row that lands on canvas row ty; the limits y0 and y1 keep ty -
            // step_y within the texture.
            const Rgba* in = texture.pixels.data() + static_cast<ptrdiff_t>(ty - step_y) * texture.width;
            for (int tx = x0; tx < x1; ++tx) {
                const Rgba p = in[tx - step_x];
                if (p.a == 255)
                    out[tx] = p;
                else if (p.a != 0)
                    out[tx] = over(out[tx], p);
            }
        }
        return;
    }
    for (int ty = clip.y0; ty < clip.y1; ++ty) {
        Rgba* out = canvas.row(ty);
        const double dy = ty - p.to_y;
        int first = clip.x0, last = clip.x1 - 1;
        if (!window) {
            // Along the row the source point moves on a straight line: keep the stretch of it
            // that lies within a pixel of the picture.
            auto keep = [&](double slope, double at_zero, double lo, double hi) {
                // With no slope the source coordinate is the same along the whole row, so the row
                // is kept entire or dropped by making last smaller than first.
                if (slope == 0) {
                    if (at_zero < lo || at_zero > hi)
                        last = first - 1;
                    return;
                }
                // Solves for the columns where the line meets both limits. With slope 0.5, value
                // -3 at column 0 and limits -1 and 10, they are 4 and 26. A negative slope gives
                // them in reverse, hence the swap.
                double a = (lo - at_zero) / slope, b = (hi - at_zero) / slope;
                if (a > b)
                    std::swap(a, b);
                first = static_cast<int>(std::max(double(first), std::ceil(a)));
                last = static_cast<int>(std::min(double(last), std::floor(b)));
            };
            // The second argument is the source x at canvas column 0 of this row, which is what
            // keep() expects; the next call does the same for y.
            keep(inv[0], inv[1] * dy + p.from_x - inv[0] * p.to_x, -1, texture.width);
            keep(inv[2], inv[3] * dy + p.from_y - inv[2] * p.to_x, -1, texture.height);
        }
        for (int tx = first; tx <= last; ++tx) {
            if (window) {
                // The lookup is relative to the window's corner. draw_element passes the mask's
                // own rectangle as the clip, which keeps these coordinates inside the mask.
                const Rgb m = window->mask->at(tx - window->x, ty - window->y);
                if (m == kTransparent)
                    continue;
                if (!(m == kNearBlack)) {
                    put(out[tx], {m.r, m.g, m.b, 255}, mask_tint);
                    continue;
                }
            }
            Rgba src;
            // A whole-pixel move behind a window still reads source pixels directly, since only
            // the mask calls for the slower loop.
            if (whole_shift) {
                int sx = tx - step_x, sy = ty - step_y;
                if (clamped) {
                    sx = std::clamp(sx, 0, texture.width - 1);
                    sy = std::clamp(sy, 0, texture.height - 1);
                } else if (sx < 0 || sy < 0 || sx >= texture.width || sy >= texture.height) {
                    continue;
                }
                src = texture.pixels[static_cast<size_t>(sy) * texture.width + sx];
            } else {
                const double dx = tx - p.to_x, dy = ty - p.to_y;
                src = sample(texture, inv[0] * dx + inv[1] * dy + p.from_x,
                             inv[2] * dx + inv[3] * dy + p.from_y, clamped);
            }
            // The texture was tinted when it was made, so another tint here would darken it twice.
            put(out[tx], src, kWhole);
        }
    }
}

Placement shifted(double x, double y) {
    Placement p;
    p.to_x = x;
    p.to_y = y;
    return p;
}

// Stands for no clipping by the caller; draw_placed cuts it down to the canvas.
constexpr Box kEverywhere = {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

} // namespace

// Applies the same channel shares as the dimmed textures, so a plain colour matches them at night.
Rgba night_dimmed(Rgba colour) {
    Tint t;
    t.set(kNightKeep);
    return tinted(colour, t);
}

NeedleAxis needle_axis(const Module& module, const ElementState& state) {
    const NeedleView needle{state.view()};
    double tip_x = needle.reference_x(), tip_y = needle.reference_y();
    // A reference point of (0, 0) counts as not given. The tip is then taken at the picture's
    // right edge, level with the pivot, as for a needle drawn pointing right.
    if (tip_x == 0 && tip_y == 0) {
        const Picture* picture = module.picture(needle.bitmap());
        tip_x = picture ? picture->width : 0;
        tip_y = needle.offset_y();
    }
    // Uses the same turn as draw_element, so the axis agrees with the picture. With the pivot at
    // (100, 100), offset (5, 5), reference (45, 5) and 90 degrees, the arm (40, 0) becomes (0, 40)
    // and the tip is (100, 140).
    const Placement p = turned(state.needle_deg, 1, 1);
    const double dx = tip_x - needle.offset_x(), dy = tip_y - needle.offset_y();
    NeedleAxis axis;
    axis.pivot_x = needle.x();
    axis.pivot_y = needle.y();
    axis.tip_x = needle.x() + p.m[0] * dx + p.m[1] * dy;
    axis.tip_y = needle.y() + p.m[2] * dx + p.m[3] * dy;
    // Measured from pivot to tip on the screen, so it differs from needle_deg when the tip does
    // not lie level with and to the right of the pivot in the picture.
    axis.angle_deg =
        std::atan2(axis.tip_y - axis.pivot_y, axis.tip_x - axis.pivot_x) * 180.0 / std::numbers::pi;
    return axis;
}

std::vector<MouseBox> mouse_boxes(const Gauge& gauge) {
    // A registered list comes first; if there is none, or it is null, a gauge of version
    // kVersion2bc falls back to the list in its header.
    Address list = gauge.mouse_registered() ? gauge.mouse_areas() : 0;
    if (!list && gauge.info().version == kVersion2bc)
        list = gauge.info().header.mouse_areas();
    std::vector<MouseBox> boxes;
    if (!list)
        return boxes;
    // Area boxes are given in background pixels and scaled to the drawn size. For a 200-pixel
    // background drawn 100 wide, sx is 0.5 and an area 40 pixels in from its parent lands 20 in.
    const double sx = double(gauge.drawn_width()) / gauge.background_width();
    const double sy = double(gauge.drawn_height()) / gauge.background_height();
    // A stack of the parents still open, innermost last; its size is the depth of the next area.
    // It holds indexes, because boxes can move its contents as it grows.
    std::vector<size_t> open_at;
    int entry = 0;
    // The count advances on end-of-parent records too, so entry is the record's place in the list
    // and not the index in boxes.
    for (MouseAreaView area{list}; area.kind() != AreaEnd; area = area.next(), ++entry) {
        if (area.kind() == AreaEndParent) {
            // An end-of-parent record with no open parent is passed over.
            if (!open_at.empty())
                open_at.pop_back();
            continue;
        }
        MouseBox box{entry,           area.kind(),     static_cast<int>(open_at.size()), 0, 0, 0, 0,
                     area.event_id(), area.function(), area.cursor(),                   area.mouse_flags()};
        // An area outside any parent takes the whole drawn gauge, whatever box it states.
        if (open_at.empty()) {
            box.w = gauge.drawn_width();
            box.h = gauge.drawn_height();
        } else {
            // The parent's corner is already in drawn pixels, so only the child's own offset is
            // scaled before being added.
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

std::string mouse_label(const Gauge& gauge, const MouseBox& box) {
    char text[48];
    if (box.function)
        std::snprintf(text, sizeof text, "fn+0x%x", box.function - gauge.module().file().range().begin);
    else
        std::snprintf(text, sizeof text, "0x%x", box.event_id);
    return text;
}

const Renderer::Texture* Renderer::texture(const Module& module, uint32_t id, bool background, bool dimmed) {
    const Picture* picture = module.picture(id);
    if (!picture)
        return nullptr;
    // Pixels are converted once for each combination of picture, background use and dimming, then
    // reused. The key holds the picture's address, so a cached entry is good only while that
    // picture stays in place unchanged.
    auto [it, fresh] = textures_.try_emplace({picture, background, dimmed});
    Texture& t = it->second;
    if (fresh) {
        Tint night;
        if (dimmed)
            night.set(kNightKeep);
        t.width = picture->width;
        t.height = picture->height;
        t.pixels.resize(picture->indices.size());
        for (size_t i = 0; i < t.pixels.size(); ++i) {
            const Rgb c = picture->palette[picture->indices[i]];
            // A background keeps the transparent colour as an ordinary colour; elsewhere it
            // becomes an empty pixel. The test uses the untinted palette colour, since dimming
            // would change it and the match would fail.
            t.pixels[i] = !background && c == kTransparent ? Rgba{} : tinted(Rgba{c.r, c.g, c.b, 255}, night);
        }
    }
    return &t;
}

void Renderer::draw_element(Image& canvas, const Gauge& gauge, const ElementState& state, const View& view,
                            bool background) {
    const Module& module = gauge.module();
    const ElementView e = state.view();
    const Tint tint = tint_for(state, view);
    // An icon's pictures have consecutive ids: with bitmap 1010 and icon state 2, picture 1012 is
    // drawn.
    const uint32_t id =
        state.kind == Kind::Icon ? e.bitmap() + static_cast<uint32_t>(state.icon_state) : e.bitmap();
    const Texture* picture = texture(module, id, background, !tint.full());
    if (!picture)
        return;
    // The offset is the point of the picture that sits on the element's position, so the top-left
    // corner lies that far up and to the left.
    const double left = e.x() - e.offset_x(), top = e.y() - e.offset_y();
    switch (state.kind) {
    case Kind::StaticImage:
    case Kind::Icon: draw_placed(canvas, *picture, shifted(left, top), kEverywhere, tint, nullptr); break;
    case Kind::Slider:
        draw_placed(canvas, *picture, shifted(left + state.slide_px[0], top + state.slide_px[1]), kEverywhere,
                    tint, nullptr);
        break;
    case Kind::Needle: {
        Placement p = turned(state.needle_deg, 1, 1);
        // The picture turns about its offset point, and that point stays on the element's position
        // at any angle.
        p.from_x = e.offset_x(), p.from_y = e.offset_y();
        p.to_x = e.x(), p.to_y = e.y();
        draw_placed(canvas, *picture, p, kEverywhere, tint, nullptr);
        break;
    }
    case Kind::MovingImage:
    case Kind::Sprite: {
        // The mask is found by id, mask_step() after the picture's own. Without it there is no
        // window to look through, and the element is not drawn.
        const Picture* mask = module.picture(e.bitmap() + module.mask_step());
        if (!mask)
            return;
        const int wx = e.x(),
                  wy = e.y(); // the window stands at the position; a sprite's offset is its centre
        const Window window{mask, wx, wy, state.kind == Kind::Sprite};
        const Box clip = {wx, wy, wx + mask->width, wy + mask->height};
        Placement p;
        if (state.kind == Kind::MovingImage) {
            // The strip offset is the picture point shown in the window's top-left corner: an
            // offset of (0, 30) puts row 30 at the top.
            p.from_x = state.strip_offset_px[0], p.from_y = state.strip_offset_px[1];
            p.to_x = wx, p.to_y = wy;
        } else {
            // A card behind the glass (ElementState says how): the picture point the view has
            // moved to shows at the offset point, and the picture turns back from the view's turn.
            const SpriteView sprite{e};
            // A scale of zero, below zero or not finite counts as 1; a zero would otherwise make
            // the placement impossible to invert and the sprite would vanish.
            auto usable = [](float s) { return std::isfinite(s) && s > 0 ? double(s) : 1.0; };
            const double scale_x = usable(sprite.picture_scale_x()),
                         scale_y = usable(sprite.picture_scale_y());
            p = turned(-state.sprite_deg, scale_x, scale_y);
            // The middle of the picture in pixel-centre terms is (width - 1) / 2, so 50 for a
            // width of 101. The slide is divided by the scale to become picture pixels: a slide of
            // 10 at scale 2 moves the source point to 55.
            p.from_x = (picture->width - 1) / 2.0 + state.slide_px[0] / scale_x;
            p.from_y = (picture->height - 1) / 2.0 + state.slide_px[1] / scale_y;
            // The offset is used as a point on the gauge in its own right and is not added to the
            // window's position.
            p.to_x = e.offset_x(), p.to_y = e.offset_y();
        }
        draw_placed(canvas, *picture, p, clip, tint, &window);
        break;
    }
    }
}

// Paints at the background's own size on opaque black, in the order of the states, so later
// elements cover earlier ones. An element at depth 0 is drawn as a background, with its
// transparent colour kept.
Image Renderer::native(const Gauge& gauge, const std::vector<ElementState>& states, const View& view) {
    Image canvas(gauge.background_width(), gauge.background_height(), Rgba{0, 0, 0, 255});
    for (const ElementState& state : states) {
        if (drawn(state))
            draw_element(canvas, gauge, state, view, state.depth == 0);
    }
    return canvas;
}

// Leaves out the drawn() test, so an element that native() would skip is still rendered. Passing
// false for background keeps the transparent colour see-through even for an element at depth 0.
Image Renderer::element_alone(const Gauge& gauge, const ElementState& state, const View& view) {
    Image canvas(gauge.background_width(), gauge.background_height());
    draw_element(canvas, gauge, state, view, false);
    return canvas;
}

// Elements are placed in background pixels, so the gauge is composed at that size and scaled once
// as a whole. When the sizes already agree, the pixels are returned without resampling.
Image Renderer::gauge(const Gauge& gauge, const std::vector<ElementState>& states, const View& view) {
    Image drawn = native(gauge, states, view);
    if (drawn.width() == gauge.drawn_width() && drawn.height() == gauge.drawn_height())
        return drawn;
    return resample(drawn, gauge.drawn_width(), gauge.drawn_height());
}

Image Renderer::gauge(const Gauge& g, const View& view) { return gauge(g, g.elements(), view); }

namespace {

constexpr int kLabelScale = 1;
constexpr int kLabelPad_px = 2;   // from the label's edge to its text
constexpr int kLabelInset_px = 2; // from an area's corner to a label inside it
constexpr int kLabelGap_px = 1;   // kept clear between a label and another label or its area

// An active area as outlined on the picture, with the label it carries.
struct LabelledArea {
    Box box;
    std::string text;
};

// A mouse area of a placed gauge, in whole pixels of the picture.
Box on_picture(const PlacedGauge& placed, const MouseBox& box) {
    // Position and size are rounded separately, so equal areas get equal boxes wherever they
    // stand: x 10.5 with width 20.4 covers columns 11 up to, but not including, 31.
    const int x = placed.x + static_cast<int>(std::lround(box.x)),
              y = placed.y + static_cast<int>(std::lround(box.y));
    return {x, y, x + static_cast<int>(std::lround(box.w)), y + static_cast<int>(std::lround(box.h))};
}

// Leaves out areas at depth 0 and parents, so neither gets a label nor counts as an obstacle when
// labels are placed.
std::vector<LabelledArea> labelled_areas(std::span<const PlacedGauge> gauges) {
    std::vector<LabelledArea> areas;
    for (const PlacedGauge& placed : gauges) {
        for (const MouseBox& box : mouse_boxes(*placed.gauge))
            if (box.depth != 0 && box.kind != AreaParent)
                areas.push_back({on_picture(placed, box), mouse_label(*placed.gauge, box)});
    }
    return areas;
}

Box grown(const Box& b, int by_px) { return {b.x0 - by_px, b.y0 - by_px, b.x1 + by_px, b.y1 + by_px}; }

} // namespace

// Places labels one at a time in the order of the areas and does not move one once it is set, so
// earlier areas get the better places. The result may hold fewer labels than there are areas.
std::vector<MouseLabel> mouse_labels(std::span<const PlacedGauge> gauges, int width_px, int height_px) {
    const std::vector<LabelledArea> areas = labelled_areas(gauges);
    std::vector<MouseLabel> labels;
    std::vector<Box> taken; // the labels placed so far, each with the gap around it
    for (size_t i = 0; i < areas.size(); ++i) {
        const Box& area = areas[i].box;
        // The text's width ends with the blank column after its last letter.
        const int w = Image::text_width(areas[i].text, kLabelScale) + 2 * kLabelPad_px - 1;
        // The extra row belongs with outline_mouse_areas, which draws the text one pixel below the
        // label's top.
        const int h = Image::text_height(kLabelScale) + 1;
        auto at = [&](int x, int y) { return Box{x, y, x + w, y + h}; };
        // A place is free when it lies wholly on the picture and meets none of the labels set so
        // far, counting the gap around them.
        auto free = [&](const Box& b) {
            return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width_px && b.y1 <= height_px &&
                   std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return !t.meet(b).empty(); });
        };
        // The label's own area is left out of the test, or a place inside it could not pass.
        auto clear_of_other_areas = [&](const Box& b) {
            for (size_t j = 0; j < areas.size(); ++j)
                if (j != i && !grown(areas[j].box, kLabelGap_px).meet(b).empty())
                    return false;
            return true;
        };
        // Inside the area where it fits, else beside it: right, left, below, above.
        std::vector<Box> beside;
        const Box inside = at(area.x0 + kLabelInset_px, area.y0 + kLabelInset_px);
        // The inset is required at the right and bottom too, so a label inside does not touch the
        // area's far edges.
        if (inside.x1 + kLabelInset_px <= area.x1 && inside.y1 + kLabelInset_px <= area.y1)
            beside.push_back(inside);
        beside.push_back(at(area.x1 + kLabelGap_px, area.y0));
        beside.push_back(at(area.x0 - kLabelGap_px - w, area.y0));
        beside.push_back(at(area.x0, area.y1 + kLabelGap_px));
        beside.push_back(at(area.x0, area.y0 - kLabelGap_px - h));
        std::optional<Box> chosen;
        // All places are tried clear of other areas before any overlap is accepted, so a clear
        // place above wins over one to the right that covers a neighbour.
        for (bool keep_clear : {true, false}) // of the other areas' outlines, while there is room
            for (const Box& b : beside)
                if (!chosen && free(b) && (!keep_clear || clear_of_other_areas(b)))
                    chosen = b;
        // Crowded out of every place beside the area: the nearest free row, at the area's left
        // or beside a label already placed.
        const int home_x = std::clamp(area.x0 + kLabelInset_px, 0, std::max(0, width_px - w));
        // Going to twice the height reaches rows up to a full picture height above and below the
        // area; free() turns away those off the picture.
        for (int step = 0; !chosen && step <= 2 * height_px; ++step) {
            // Rows alternate outward from the area's top: steps 0, 1, 2, 3, 4 give offsets 0, -1,
            // 1, -2, 2, so the first row that works is the nearest.
            const int y = area.y0 + (step % 2 ? -(step + 1) / 2 : step / 2);
            if (free(at(home_x, y)))
                chosen = at(home_x, y);
            // A taken box already includes its gap and its right end is exclusive, so starting at
            // x1 or ending at x0 leaves the gap without further adjustment.
            for (size_t t = 0; !chosen && t < taken.size(); ++t)
                for (int x : {taken[t].x1, taken[t].x0 - w})
                    if (!chosen && free(at(x, y)))
                        chosen = at(x, y);
        }
        if (!chosen)
            continue; // no room anywhere on the picture: the outline alone
        // Stored with the gap added, so that later labels keep their distance through the plain
        // overlap test in free().
        taken.push_back(grown(*chosen, kLabelGap_px));
        labels.push_back({areas[i].text, chosen->x0, chosen->y0, w, h});
    }
    return labels;
}

void Renderer::outline_mouse_areas(Image& target, std::span<const PlacedGauge> gauges) {
    constexpr Rgba kParent = {150, 90, 200, 255};
    constexpr Rgba kChild = {255, 196, 0, 255};
    constexpr Rgba kLabelGround = {0, 0, 0, 200};
    for (const PlacedGauge& placed : gauges)
        for (const MouseBox& box : mouse_boxes(*placed.gauge)) {
            // An area at depth 0 spans the whole gauge, so an outline would only frame the gauge
            // itself.
            if (box.depth == 0)
                continue;
            const Box b = on_picture(placed, box);
            const bool parent = box.kind == AreaParent;
            target.outline_rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, parent ? 1 : 2,
                                parent ? kParent : kChild);
        }
    // Over every outline, so that a label reaching past its gauge stays whole.
    for (const MouseLabel& label : mouse_labels(gauges, target.width(), target.height())) {
        // The ground is filled before the text, which would otherwise be covered by it. Both use
        // the position and size from mouse_labels, and the text starts inside by the padding
        // allowed for there.
        target.fill_rect(label.x, label.y, label.w, label.h, kLabelGround);
        target.text(label.x + kLabelPad_px, label.y + 1, label.text, kLabelScale, kChild);
    }
}

void Renderer::outline_mouse_areas(Image& target, int x, int y, const Gauge& gauge) {
    // Treats a single gauge as a list of one, so both forms place labels by the same rules; the
    // array lives until the call returns.
    const PlacedGauge placed[] = {{&gauge, x, y}};
    outline_mouse_areas(target, placed);
}

} // namespace bench
