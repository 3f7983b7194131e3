// Builders of version 0x2bc records, one line each, and the header that names a shared routine set.
#pragma once
#include "framework/elements.h"

namespace gauge {

// The record an element-form value callback was handed, as its own kind.
template <typename Record> Record& element_record(ElementHead* element) {
    return *reinterpret_cast<Record*>(element);
}

// The value of a Needle's or an Icon's own variable, as the host last read it.
inline double needle_value(ElementHead* element) {
    return element_record<Needle2bc>(element).needle.variable.value;
}
inline double icon_value(ElementHead* element) { return element_record<Icon2bc>(element).variable.value; }

constexpr StaticImage2bc static_image_2bc(const PictureSize& picture, PixelPoint position,
                                          const ElementCommon& common) {
    return StaticImage2bc{element_head(StaticImage, picture, position, {0, 0}, common), nullptr, {}};
}

using NeedleDrive = NeedleDriveOf<ElementCallback>;

// The panel's needles leave the second reference point at (0, 0).
constexpr Needle2bc needle_2bc(const PictureSize& picture, PixelPoint position, PixelPoint pivot,
                               const ElementCommon& common, const NeedleDrive& drive) {
    return Needle2bc{
        needle_fields(picture, position, pivot, common, drive, nullptr, {0, 0}), drive.callback, {0, 0}};
}

// One axis of a Sprite: its variable (0 for none), element-form callback (or null) and scale.
struct SpriteAxis {
    uint32_t token;
    ElementCallback callback;
    double scale;
};

inline constexpr SpriteAxis kStillAxis = {0, nullptr, 0.0};

struct SpriteDrive {
    SpriteAxis x;
    SpriteAxis y;
    SpriteAxis rotation;
};

// `centre` is the offset point: where the picture's centre sits, in the face's pixels.
constexpr Sprite2bc sprite_2bc(const PictureSize& picture, PixelPoint position, PixelPoint centre,
                               const ElementCommon& common, const SpriteDrive& drive) {
    const SpriteAxis& x = drive.x;
    const SpriteAxis& y = drive.y;
    const SpriteAxis& rotation = drive.rotation;
    return Sprite2bc{
        .head = element_head(Sprite, picture, position, centre, common),
        .x_variable = variable(x.token),
        .x_callback = nullptr,
        .x_scale = x.scale,
        .y_variable = variable(y.token),
        .y_callback = nullptr,
        .y_scale = y.scale,
        .rotation_variable = variable(rotation.token),
        .rotation_callback = nullptr,
        .rotation_scale = rotation.scale,
        .picture_scale_x = 1.0f,
        .picture_scale_y = 1.0f,
        .host_188 = {},
        .x_element_callback = x.callback,
        .y_element_callback = y.callback,
        .rotation_element_callback = rotation.callback,
        .zero_328 = {},
    };
}

// One axis of a Slider: its variable (0 for none) and pixels per unit. Sliders have no callbacks.
struct SliderAxis {
    uint32_t token;
    double scale;
};

inline constexpr SliderAxis kFixedSliderAxis = {0, 0.0};

struct SliderDrive {
    SliderAxis x;
    SliderAxis y;
};

constexpr Slider2bc slider_2bc(const PictureSize& picture, PixelPoint position, const ElementCommon& common,
                               const SliderDrive& drive) {
    const SliderAxis& x = drive.x;
    const SliderAxis& y = drive.y;
    return Slider2bc{
        .head = element_head(Slider, picture, position, {0, 0}, common),
        .x_variable = variable(x.token),
        .x_callback = nullptr,
        .x_scale = x.scale,
        .host_100 = {},
        .y_variable = variable(y.token),
        .y_callback = nullptr,
        .y_scale = y.scale,
        .host_144 = {},
    };
}

// What selects an Icon's picture: its number of states (consecutive ids from the picture's own),
// its variable (0 for none) and element-form callback (or null).
struct IconDrive {
    uint32_t states;
    uint32_t token;
    ElementCallback callback;
};

inline constexpr IconDrive kOneState = {1, 0, nullptr};

constexpr Icon2bc icon_2bc(const PictureSize& picture, PixelPoint position, const ElementCommon& common,
                           const IconDrive& drive) {
    return Icon2bc{
        .head = element_head(Icon, picture, position, {0, 0}, common),
        .variable = variable(drive.token),
        .callback = nullptr,
        .host_92 = {},
        .picture_count = drive.states,
        .host_116 = {},
        .element_callback = drive.callback,
    };
}

// One axis of a version 0x2bc strip: variable, element-form callback, range (0 to 0 stays still).
using StripAxis2bc = StripAxisOf<ElementCallback>;

inline constexpr StripAxis2bc kFixedAxis2bc = {0, nullptr, 0.0, 0.0};

struct StripDrive2bc {
    StripAxis2bc x;
    StripAxis2bc y;
};

constexpr MovingImage2bc moving_image_2bc(const PictureSize& picture, PixelPoint position,
                                          const ElementCommon& common, const StripDrive2bc& drive) {
    const StripAxis2bc& x = drive.x;
    const StripAxis2bc& y = drive.y;
    return MovingImage2bc{
        moving_image_fields(picture, position, common, x.token, nullptr, x.min, x.max, y.token, nullptr,
                            y.min, y.max),
        x.callback,
        y.callback,
        {0, 0, 0, 0},
    };
}

// A version 0x2bc header. `Routines` supplies the seven lifecycle routines as static members
// query, install, initialize, update, generate, draw and kill.
template <typename Routines>
constexpr GaugeHeader2bc header_2bc(const char* name, ElementHead** root, uint32_t nominal_width,
                                    MouseArea* mouse_areas, GaugeCallback callback) {
    return GaugeHeader2bc{
        GaugeHeader{
            .version = kHeaderVersion2bc,
            .name = name,
            .root = root,
            .query = Routines::query,
            .install = Routines::install,
            .initialize = Routines::initialize,
            .update = Routines::update,
            .generate = Routines::generate,
            .draw = Routines::draw,
            .kill = Routines::kill,
            .zero_40 = 0,
            .nominal_width = nominal_width,
            .zero_48 = {},
            .mouse_areas = mouse_areas,
            .callback = callback,
        },
        {},
    };
}

} // namespace gauge
