// A panel's scene: what the renderer draws a panel from away from its host, and the compact forms
// it travels in, the scene once and then a delta for each update.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/draw/image.h"
#include "bench/draw/render.h"
#include "bench/host/picture.h"

namespace bench {

struct Panel;

// What stays as it is while a panel runs: the panel, each gauge's box and chain, and the pictures.
struct SceneElement {
    Kind kind = Kind::StaticImage;
    int depth = 0; // place in the chain: 0 for the background
    bool operator==(const SceneElement&) const = default;
};
struct SceneGauge {
    int x = 0, y = 0, width = 0, height = 0; // its box on the panel at 1:1
    int background_width = 0, background_height = 0;
    uint32_t module = 0; // whose pictures it names: its place among the scene's modules
    std::vector<SceneElement> elements;
    bool operator==(const SceneGauge&) const = default;
};
// A panel window: a part of the panel that the window buttons open and close, its gauges drawn
// only while it is open (its box on the panel at 1:1).
struct SceneWindow {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SceneWindow&) const = default;
};
// A picture by its module's place and its bitmap id.
using PictureKey = std::pair<uint32_t, uint32_t>;
struct ScenePicture {
    Picture picture;
    // Sent with the scene, or added since (an element came to name it), to go with the next delta.
    bool with_scene = true;
};
struct Scene {
    int width_px = 0, height_px = 0;
    Rgba colour;
    std::vector<uint32_t> mask_steps; // by module: from a strip's or a sprite's picture to its mask
    std::vector<SceneGauge> gauges;
    std::vector<SceneWindow> windows;
    std::map<PictureKey, ScenePicture> pictures;
};

// What changes from update to update: whether each gauge is shown (its panel window open), its
// mouse areas, what each element shows, which windows are open, and the lighting; the host's tick
// it was taken at.
struct GaugeShown {
    bool shown = false;
    std::vector<AreaOutline> areas;
    std::vector<ElementShown> elements;
    bool operator==(const GaugeShown&) const = default;
};
struct SceneState {
    uint32_t tick = 0;
    bool night = false;
    std::vector<GaugeShown> gauges;
    std::vector<uint8_t> windows_open; // by window: 1 open, 0 closed
    bool operator==(const SceneState&) const = default;
};

// The scene of a panel as its host runs it, with the pictures its elements name and may come to
// name (an icon's every state, a strip's or a sprite's mask), and what it shows now by that view.
Scene scene_of(const Panel& panel);
// What the panel shows now; a picture an element has come to name that the scene lacks is added to
// it, to go with the next delta.
SceneState state_of(const Panel& panel, Scene& scene, const View& view);
// Whether the panel's gauges still have the scene's boxes and chains; when a module installs another
// chain, its state no longer fits the scene, and a new scene is sent instead of a delta.
bool scene_fits(const Scene& scene, const Panel& panel);

// The bytes, little-endian; a varint is unsigned LEB128 (7 bits a byte, low first), a signed one
// zigzagged first; f64 and f32 are IEEE bit patterns.
//
// The scene: "GSCN", version 1 (u8); the panel's width and height (varints) and colour (r, g, b,
// a); the count of modules and each one's mask step (varints); the count of gauges and each one's
// x, y (signed), width, height, background width and height, module and element count (varints),
// then each element's kind (u8) and depth (varint); the count of windows and each one's name
// (varint length, bytes), x, y, width and height (varints); and last the delta from the blank
// state (every gauge hidden, every element as ElementShown{} leaves it, every window closed, day,
// tick 0) to what it shows, carrying every picture of the scene.
//
// A delta: version 0xD1 (u8); flags (u8: 1 night, 2 pictures follow, 4 windows follow); the count
// of gauge records (u16); the tick (u32). Nothing changed is these 8 bytes alone. The windows, if
// they follow: whether each is open (a u8 each, 1 or 0, as many as the scene has). The pictures,
// if any: a count, then each one's module, id, width, height and palette size (varints), the
// palette (r, g, b each) and its indices (a byte a pixel, top row first). Each gauge record: the
// gauges skipped since the last record (varint), what follows (u8: 1 shown, 2 mouse areas, 4
// elements); the mouse areas as a count, then each one's kind (u8), depth (varint), x, y, w, h
// (f64) and label (varint length, bytes); the elements as a count of records, then each one's
// elements skipped since the last (varint), the fields that changed (varint, by DeltaField) and
// those fields in that order.
enum DeltaField : uint32_t {
    FieldTurn = 1 << 0,          // cos, sin: f64 each
    FieldStripX = 1 << 1,        // f64
    FieldStripY = 1 << 2,        // f64
    FieldSlideX = 1 << 3,        // f64
    FieldSlideY = 1 << 4,        // f64
    FieldIconState = 1 << 5,     // signed varint
    FieldFlags = 1 << 6,         // u8: 1 hidden, 2 luminous
    FieldBitmap = 1 << 7,        // varint
    FieldPosition = 1 << 8,      // x, y: signed varints
    FieldOffset = 1 << 9,        // x, y: signed varints
    FieldPictureScale = 1 << 10, // x, y: f32 each
    FieldsAll = (1 << 11) - 1,
};
constexpr size_t kDeltaHeaderBytes = 8;

std::string encode_scene(const Scene& scene, const SceneState& state);
// Only what changed from `before` to `after` (states of the same scene), with the pictures that
// `after` names, `before` does not and the scene has added since it was sent.
std::string encode_delta(const Scene& scene, const SceneState& before, const SceneState& after);

// Reading them back: "" or what is wrong with the bytes, in which case nothing was changed.
std::string decode_scene(std::span<const uint8_t> bytes, Scene& scene, SceneState& state);
std::string apply_delta(std::span<const uint8_t> bytes, Scene& scene, SceneState& state);

// The panel the scene shows in that state, as render_panel draws it from the host: by the state's
// lighting, or by the view's where one is given.
void draw_scene(Renderer& renderer, const Scene& scene, const SceneState& state, Image& into,
                bool mouse_areas = false, double scale = 1.0, const View* view = nullptr);

} // namespace bench
