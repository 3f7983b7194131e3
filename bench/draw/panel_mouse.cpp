// The pilot's mouse on a panel: the gauge and area under a point, drags and held repeat areas.
#include "bench/draw/panel_mouse.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {
namespace {

struct Placed {
    Gauge* gauge;
    int x_px, y_px;
};

// The gauge under a panel point: the last drawn lies on top, and a gauge in a closed panel window
// is not there to click.
std::optional<Placed> gauge_at(const Panel& panel, int x_px, int y_px) {
    for (size_t i = panel.gauges.size(); i-- > 0;) {
        Gauge* gauge = panel.gauges[i];
        const LayoutGauge& place = panel.layout.gauges[i];
        if (panel.shown(i) && x_px >= place.x_px && y_px >= place.y_px &&
            x_px < place.x_px + gauge->drawn_width() && y_px < place.y_px + gauge->drawn_height())
            return Placed{gauge, place.x_px, place.y_px};
    }
    return std::nullopt;
}

// A point limited to a box, in whole pixels inside it.
int limited(int v, double from, double size) {
    const int lo = static_cast<int>(std::ceil(from));
    const int hi = std::max(lo, static_cast<int>(std::ceil(from + size)) - 1);
    return std::clamp(v, lo, hi);
}

} // namespace

std::optional<MouseBox> area_under(const Gauge& gauge, int x_px, int y_px) {
    if (!gauge.mouse_registered())
        return std::nullopt;
    std::vector<bool> holds; // per open parent
    std::optional<MouseBox> hit;
    for (const MouseBox& box : mouse_boxes(gauge)) {
        holds.resize(std::min<size_t>(holds.size(), box.depth));
        const bool inside = (holds.empty() || holds.back()) && x_px >= box.x && x_px < box.x + box.w &&
                            y_px >= box.y && y_px < box.y + box.h;
        if (box.kind == AreaParent)
            holds.push_back(inside);
        else if (inside && box.depth > 0 && (!hit || box.depth > hit->depth))
            hit = box;
    }
    return hit;
}

void PanelMouse::act(Host& host, const Panel& panel, MouseAction action, int x_px, int y_px, long ticks) {
    switch (action) {
    case MouseAction::Down: {
        held_ = {};
        const auto placed = gauge_at(panel, x_px, y_px);
        if (!placed)
            return;
        const int x = x_px - placed->x_px, y = y_px - placed->y_px;
        if (const auto box = area_under(*placed->gauge, x, y))
            held_ = {placed->gauge, *box, box->mouse_flags, placed->x_px, placed->y_px, x, y, ticks};
        host.click(*placed->gauge, x, y);
        break;
    }
    case MouseAction::Move:
        if (held_.gauge && (held_.flags & kDragFlag)) {
            held_.x_px = limited(x_px - held_.gauge_x_px, held_.box.x, held_.box.w);
            held_.y_px = limited(y_px - held_.gauge_y_px, held_.box.y, held_.box.h);
            host.click(*held_.gauge, held_.x_px, held_.y_px);
        }
        break;
    case MouseAction::Up: held_ = {}; break;
    }
}

void PanelMouse::ticked(Host& host, long ticks) {
    const long held_for = ticks - held_.pressed_tick;
    if (held_.gauge && (held_.flags & kRepeatFlag) && !(held_.flags & kDragFlag) &&
        held_for >= kRepeatDelay_ticks && (held_for - kRepeatDelay_ticks) % kRepeatEvery_ticks == 0)
        host.click(*held_.gauge, held_.x_px, held_.y_px);
}

} // namespace bench
