// Builders that let a gauge write each element record on one line, in chain order.
#pragma once
#include "framework/gauge_data.h"
#include "framework/records.h"

namespace gauge {

// A child list of exactly one element, as every chain of these modules has.
struct ChildList {
    ElementHead* entries[2];
};

constexpr ChildList child(ElementHead& element) { return ChildList{{&element, nullptr}}; }

inline constexpr FailureRecord kFailureEnd = {0, 0, 0};

constexpr ElementHead element_head(ElementKind kind, const PictureSize& picture, PixelPoint position,
                                   PixelPoint offset, uint32_t draw_flags, GaugeHeader* gauge,
                                   FailureRecord* failures, ChildList* children) {
    return ElementHead{
        .kind = kind,
        .bitmap = picture.id,
        .x = position.x_px,
        .y = position.y_px,
        .host_16 = {},
        .offset_x = offset.x_px,
        .offset_y = offset.y_px,
        .gauge = gauge,
        .host_36 = {},
        .children = children ? children->entries : nullptr,
        .failures = failures,
        .draw_flags = draw_flags,
        .host_52 = {},
    };
}

constexpr HostVariable variable(uint32_t token) { return HostVariable{token, {}, 0.0, {}}; }

template <int N>
struct CalibrationTable {
    CalibrationEntry entries[N];
};

template <int N>
constexpr CalibrationTable<N> calibration(const CalPoint (&points)[N]) {
    CalibrationTable<N> table{};
    for (int i = 0; i < N; ++i)
        table.entries[i] = CalibrationEntry{points[i].x_px, points[i].y_px, points[i].value, {}};
    return table;
}

struct Element262 {
    GaugeHeader* gauge;
    FailureRecord* failures;
    uint32_t draw_flags;
};

constexpr StaticImage262 static_image_262(const PictureSize& picture, PixelPoint position,
                                          const Element262& common, ChildList* children) {
    return StaticImage262{
        element_head(StaticImage, picture, position, {0, 0}, common.draw_flags, common.gauge,
                     common.failures, children),
        nullptr,
        {},
    };
}

template <int N>
constexpr Needle262 needle_262(const PictureSize& picture, PixelPoint position, PixelPoint pivot,
                               const Element262& common, ChildList* children, uint32_t token,
                               VariableCallback callback, PixelPoint reference,
                               CalibrationTable<N>& table, int rotation_limit_deg) {
    return Needle262{
        .head = element_head(Needle, picture, position, pivot, common.draw_flags, common.gauge,
                             common.failures, children),
        .variable = variable(token),
        .callback = callback,
        .host_92 = {},
        .reference_x = reference.x_px,
        .reference_y = reference.y_px,
        .table = table.entries,
        .table_count = N,
        .rotation_limit_deg = rotation_limit_deg,
        .host_124 = {},
    };
}

// One moving axis of a strip: its variable, callback and range (0 to 0 for a fixed axis).
struct StripAxis {
    uint32_t token;
    VariableCallback callback;
    double min;
    double max;
};

inline constexpr StripAxis kFixedAxis = {0, nullptr, 0.0, 0.0};

constexpr MovingImage262 moving_image_262(const PictureSize& picture, PixelPoint position,
                                          const Element262& common, ChildList* children,
                                          const StripAxis& x, const StripAxis& y) {
    return MovingImage262{
        MovingImageFields{
            .head = element_head(MovingImage, picture, position, {0, 0}, common.draw_flags,
                                 common.gauge, common.failures, children),
            .x_variable = variable(x.token),
            .x_callback = x.callback,
            .x_min = x.min,
            .x_max = x.max,
            .host_108 = {},
            .y_variable = variable(y.token),
            .y_callback = y.callback,
            .y_min = y.min,
            .y_max = y.max,
            .host_160 = {},
        },
        0,
    };
}

constexpr MouseArea area(MouseAreaKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t cursor, uint32_t help_id, uint32_t mouse_flags, uint32_t event_id,
                         MouseFunction function) {
    return MouseArea{kind, x, y, width, height, cursor, help_id, mouse_flags, event_id, function, 0};
}

constexpr MouseArea area_parent(int32_t x, int32_t y, int32_t width, int32_t height,
                                uint32_t help_id) {
    return area(AreaParent, x, y, width, height, -1, help_id, 0, 0, nullptr);
}

inline constexpr MouseArea kAreaWholeGauge = area(AreaParent, 0, 0, 0, 0, -1, 0, 0, 0, nullptr);
inline constexpr MouseArea kAreaEndParent = area(AreaEndParent, 0, 0, 0, 0, -1, 0, 0, 0, nullptr);
inline constexpr MouseArea kAreaEnd = area(AreaEnd, 0, 0, 0, 0, -1, 0, 0, 0, nullptr);

} // namespace gauge
