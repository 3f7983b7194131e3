// Builders that let a gauge write each element record on one line, in chain order.
#pragma once
#include "framework/chain.h"
#include "framework/gauge_data.h"
#include "framework/records.h"

namespace gauge {

inline constexpr FailureRecord kFailureEnd = {0, 0, 0};

// What every element carries besides its picture and place: its gauge, failure list and flags.
struct ElementCommon {
    GaugeHeader* gauge;
    FailureRecord* failures;
    uint32_t draw_flags;
};

// The head of an element; its child link is set by the chain the element is written in.
constexpr ElementHead element_head(ElementKind kind, const PictureSize& picture, PixelPoint position,
                                   PixelPoint offset, const ElementCommon& common) {
    return ElementHead{
        .kind = kind,
        .bitmap = picture.id,
        .x = position.x_px,
        .y = position.y_px,
        .host_16 = {},
        .offset_x = offset.x_px,
        .offset_y = offset.y_px,
        .gauge = common.gauge,
        .host_36 = {},
        .children = nullptr,
        .failures = common.failures,
        .draw_flags = common.draw_flags,
        .host_52 = {},
    };
}

constexpr HostVariable variable(uint32_t token) { return HostVariable{token, {}, 0.0, {}}; }

template <int N> struct CalibrationTable { CalibrationEntry entries[N]; };

template <int N> constexpr CalibrationTable<N> calibration(const CalPoint (&points)[N]) {
    CalibrationTable<N> table{};
    for (int i = 0; i < N; ++i)
        table.entries[i] = CalibrationEntry{points[i].x_px, points[i].y_px, points[i].value, {}};
    return table;
}

constexpr StaticImage262 static_image_262(const PictureSize& picture, PixelPoint position,
                                          const ElementCommon& common) {
    return StaticImage262{element_head(StaticImage, picture, position, {0, 0}, common), nullptr, {}};
}

// What turns a needle: its variable, value callback (of the record version's form), calibration
// table and largest turn per update (0: no limit).
template <typename Callback> struct NeedleDriveOf {
    uint32_t token;
    Callback callback;
    CalibrationEntry* table;
    uint32_t table_count;
    int rotation_limit_deg;
};

template <typename Callback, int N>
constexpr NeedleDriveOf<Callback> needle_drive(uint32_t token, Callback callback, CalibrationTable<N>& table,
                                               int rotation_limit_deg) {
    return NeedleDriveOf<Callback>{token, callback, table.entries, N, rotation_limit_deg};
}

using NeedleDrive262 = NeedleDriveOf<VariableCallback>;

// The needle fields both record versions share; a version 0x2bc needle leaves the variable-form
// callback and the second reference point empty.
template <typename Callback>
constexpr NeedleFields needle_fields(const PictureSize& picture, PixelPoint position, PixelPoint pivot,
                                     const ElementCommon& common, const NeedleDriveOf<Callback>& drive,
                                     VariableCallback callback, PixelPoint reference) {
    return NeedleFields{
        .head = element_head(Needle, picture, position, pivot, common),
        .variable = variable(drive.token),
        .callback = callback,
        .host_92 = {},
        .reference_x = reference.x_px,
        .reference_y = reference.y_px,
        .table = drive.table,
        .table_count = drive.table_count,
        .rotation_limit_deg = drive.rotation_limit_deg,
        .host_124 = {},
    };
}

constexpr Needle262 needle_262(const PictureSize& picture, PixelPoint position, PixelPoint pivot,
                               const ElementCommon& common, const NeedleDrive262& drive,
                               PixelPoint reference) {
    return needle_fields(picture, position, pivot, common, drive, drive.callback, reference);
}

// One moving axis of a strip: its variable, callback and range (0 to 0 for a fixed axis). The
// callback has the form of the record's version: variable form in 0x262, element form in 0x2bc.
template <typename Callback> struct StripAxisOf {
    uint32_t token;
    Callback callback;
    double min;
    double max;
};

using StripAxis = StripAxisOf<VariableCallback>;

inline constexpr StripAxis kFixedAxis = {0, nullptr, 0.0, 0.0};

// The strip fields both record versions share, with the variable-form callbacks given.
constexpr MovingImageFields moving_image_fields(const PictureSize& picture, PixelPoint position,
                                                const ElementCommon& common, uint32_t x_token,
                                                VariableCallback x_callback, double x_min, double x_max,
                                                uint32_t y_token, VariableCallback y_callback, double y_min,
                                                double y_max) {
    return MovingImageFields{
        .head = element_head(MovingImage, picture, position, {0, 0}, common),
        .x_variable = variable(x_token),
        .x_callback = x_callback,
        .x_min = x_min,
        .x_max = x_max,
        .host_108 = {},
        .y_variable = variable(y_token),
        .y_callback = y_callback,
        .y_min = y_min,
        .y_max = y_max,
        .host_160 = {},
    };
}

constexpr MovingImage262 moving_image_262(const PictureSize& picture, PixelPoint position,
                                          const ElementCommon& common, const StripAxis& x,
                                          const StripAxis& y) {
    return MovingImage262{
        moving_image_fields(picture, position, common, x.token, x.callback, x.min, x.max, y.token, y.callback,
                            y.min, y.max),
        0,
    };
}

// Cursors and mouse flags the modules' mouse lists use.
inline constexpr int32_t kCursorNone = -1;
inline constexpr int32_t kCursorIncrease = 1;
inline constexpr int32_t kCursorDecrease = 2;
inline constexpr int32_t kCursorSwitch = 5;
inline constexpr uint32_t kKnobMouseFlags = 0x20200000;
inline constexpr uint32_t kSwitchMouseFlags = 0x20000000;
inline constexpr uint32_t kDragMouseFlags = 0x800000;

constexpr MouseArea area(MouseAreaKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t cursor, uint32_t help_id, uint32_t mouse_flags, uint32_t event_id,
                         MouseFunction function) {
    return MouseArea{kind, x, y, width, height, cursor, help_id, mouse_flags, event_id, function, 0};
}

constexpr MouseArea area_parent(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t help_id) {
    return area(AreaParent, x, y, width, height, kCursorNone, help_id, 0, 0, nullptr);
}

inline constexpr MouseArea kAreaWholeGauge = area(AreaParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr);
inline constexpr MouseArea kAreaEndParent = area(AreaEndParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr);
inline constexpr MouseArea kAreaEnd = area(AreaEnd, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr);

} // namespace gauge
