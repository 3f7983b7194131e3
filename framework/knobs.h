// Mouse areas of a setting knob whose two halves send key events: top increases, bottom decreases.
#pragma once
#include "framework/elements.h"

namespace gauge {

// The knob's parent area; its two halves follow it, then kAreaEndParent.
constexpr MouseArea knob(const PixelBox& box, uint32_t help_id) {
    return area_parent(box.x_px, box.y_px, box.width_px, box.height_px, help_id);
}

constexpr MouseArea knob_top_half(const PixelBox& box, uint32_t event_id) {
    return area(AreaChild, 0, 0, box.width_px, box.height_px / 2, kCursorIncrease, 0, kKnobMouseFlags,
                event_id, nullptr);
}

constexpr MouseArea knob_bottom_half(const PixelBox& box, uint32_t event_id) {
    return area(AreaChild, 0, box.height_px / 2, box.width_px, box.height_px - box.height_px / 2,
                kCursorDecrease, 0, kKnobMouseFlags, event_id, nullptr);
}

} // namespace gauge
