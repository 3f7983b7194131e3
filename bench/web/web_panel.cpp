// The renderer in the browser: a panel's scene loaded once, each update's delta applied, the panel
// drawn into RGBA pixels for a canvas, all by the bench's own drawing code.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/draw/render.h"
#include "bench/draw/scene.h"

namespace {

struct WebPanel {
    bench::Scene scene;
    bench::SceneState state;
    bool loaded = false;
    // Its pictures are the scene's: a scene loaded anew starts a renderer anew.
    std::unique_ptr<bench::Renderer> renderer = std::make_unique<bench::Renderer>();
    bench::Image pixels;
    std::string error;
};

constexpr double kMaxScale = 8;

int failed(WebPanel* panel, std::string why) {
    panel->error = std::move(why);
    return 1;
}

} // namespace

extern "C" {

// A panel with nothing loaded; free it with web_panel_free.
EMSCRIPTEN_KEEPALIVE WebPanel* web_panel_new() { return new WebPanel; }

EMSCRIPTEN_KEEPALIVE void web_panel_free(WebPanel* panel) { delete panel; }

// Loads a scene (encode_scene's bytes): 0, or 1 with what is wrong in web_panel_error, the panel
// then as it was.
EMSCRIPTEN_KEEPALIVE int web_panel_load_scene(WebPanel* panel, const uint8_t* bytes, size_t size) {
    bench::Scene scene;
    bench::SceneState state;
    if (std::string why = bench::decode_scene({bytes, size}, scene, state); !why.empty())
        return failed(panel, why);
    panel->scene = std::move(scene);
    panel->state = std::move(state);
    panel->renderer = std::make_unique<bench::Renderer>();
    panel->loaded = true;
    return 0;
}

// Applies the next update's delta (encode_delta's bytes): 0, or 1 with what is wrong, the panel then
// as it was.
EMSCRIPTEN_KEEPALIVE int web_panel_apply_delta(WebPanel* panel, const uint8_t* bytes, size_t size) {
    if (!panel->loaded)
        return failed(panel, "no scene is loaded");
    if (std::string why = bench::apply_delta({bytes, size}, panel->scene, panel->state); !why.empty())
        return failed(panel, why);
    return 0;
}

// Draws the panel as the last delta left it, `scale` times its size (as `bench render --scale`),
// with its mouse areas outlined where asked, by the delta's lighting (`night` -1) or by day (0) or
// night (1): 0, or 1 with why not. The pixels then lie at web_panel_pixels, web_panel_width by
// web_panel_height, RGBA row by row from the top, each alpha 255 (a panel covers itself), until
// the next draw.
EMSCRIPTEN_KEEPALIVE int web_panel_draw(WebPanel* panel, double scale, int mouse_areas, int night) {
    if (!panel->loaded)
        return failed(panel, "no scene is loaded");
    if (!(scale > 0 && scale <= kMaxScale))
        return failed(panel, "the scale " + std::to_string(scale) + " is not above 0 and at most 8");
    const int64_t width = std::llround(panel->scene.width_px * scale),
                  height = std::llround(panel->scene.height_px * scale);
    if (std::string why = bench::picture_size_problem(width, height); !why.empty())
        return failed(panel, "the picture " + why);
    const bench::View view{night < 0 ? panel->state.night : night != 0};
    bench::draw_scene(*panel->renderer, panel->scene, panel->state, panel->pixels, mouse_areas != 0, scale,
                      &view);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* web_panel_pixels(WebPanel* panel) {
    return panel->pixels.empty() ? nullptr : &panel->pixels.row(0)->r;
}
EMSCRIPTEN_KEEPALIVE int web_panel_width(WebPanel* panel) { return panel->pixels.width(); }
EMSCRIPTEN_KEEPALIVE int web_panel_height(WebPanel* panel) { return panel->pixels.height(); }
// The host's tick and lighting of the update the panel shows.
EMSCRIPTEN_KEEPALIVE uint32_t web_panel_tick(WebPanel* panel) { return panel->state.tick; }
EMSCRIPTEN_KEEPALIVE int web_panel_night(WebPanel* panel) { return panel->state.night; }
// The layout's panel windows: how many, each one's name and box on the panel at 1:1 (as `which`
// 0 to 3 asks: x, y, width, height), and whether it is open now (its gauges drawn).
EMSCRIPTEN_KEEPALIVE int web_panel_window_count(WebPanel* panel) {
    return static_cast<int>(panel->scene.windows.size());
}
EMSCRIPTEN_KEEPALIVE const char* web_panel_window_name(WebPanel* panel, int i) {
    return i >= 0 && i < web_panel_window_count(panel) ? panel->scene.windows[i].name.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE int web_panel_window_box(WebPanel* panel, int i, int which) {
    if (i < 0 || i >= web_panel_window_count(panel))
        return 0;
    const bench::SceneWindow& w = panel->scene.windows[i];
    const int box[4] = {w.x, w.y, w.width, w.height};
    return which >= 0 && which < 4 ? box[which] : 0;
}
EMSCRIPTEN_KEEPALIVE int web_panel_window_open(WebPanel* panel, int i) {
    return i >= 0 && i < web_panel_window_count(panel) && panel->state.windows_open[i];
}
// Why the last call that returned 1 failed.
EMSCRIPTEN_KEEPALIVE const char* web_panel_error(WebPanel* panel) { return panel->error.c_str(); }

} // extern "C"
