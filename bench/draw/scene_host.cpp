// The scene of a panel that a host runs, and what it shows at each update.
#include <algorithm>

#include "bench/draw/layout.h"
#include "bench/draw/scene.h"
#include "bench/host/host.h"

namespace bench {
namespace {

// The modules of the panel's gauges in the order they first appear.
std::vector<const Module*> modules_of(const Panel& panel) {
    // The list's order fixes each module's place, and so the keys of the scene's pictures. Gauges
    // from modules A, B, A give the list A, B and the places 0, 1, 0. scene_of and state_of each
    // build the list anew, and their places agree only while the panel's gauges keep their modules
    // in the same order.
    std::vector<const Module*> modules;
    for (const Gauge* g : panel.gauges)
        if (std::find(modules.begin(), modules.end(), &g->module()) == modules.end())
            modules.push_back(&g->module());
    return modules;
}

uint32_t place_of(const std::vector<const Module*>& modules, const Module& module) {
    return static_cast<uint32_t>(std::find(modules.begin(), modules.end(), &module) - modules.begin());
}

// An entry already in the map is left as it is, so a picture sent with the scene keeps with_scene
// true when state_of names it again with false. An id the module has no picture for is skipped and
// leaves no entry.
void add_picture(Scene& scene, const Module& module, uint32_t place, uint32_t id, bool with_scene) {
    if (scene.pictures.count({place, id}))
        return;
    if (const Picture* p = module.picture(id))
        scene.pictures.emplace(PictureKey{place, id}, ScenePicture{*p, with_scene});
}

// The pictures an element names now: what it shows and its window's mask.
void add_named(Scene& scene, const Module& module, uint32_t place, Kind kind, const ElementShown& shown,
               bool with_scene) {
    add_picture(scene, module, place, picture_id(kind, shown), with_scene);
    if (has_mask(kind))
        add_picture(scene, module, place, mask_id(shown, module.mask_step()), with_scene);
}

} // namespace

Scene scene_of(const Panel& panel) {
    Scene scene;
    scene.width_px = panel.layout.width_px;
    scene.height_px = panel.layout.height_px;
    scene.colour = panel.layout.colour;
    // mask_steps is filled in the order of this list, so a gauge's place indexes it as well.
    const std::vector<const Module*> modules = modules_of(panel);
    for (const Module* m : modules)
        scene.mask_steps.push_back(m->mask_step());
    // panel.layout.gauges runs parallel to panel.gauges: index i gives the position from the
    // layout and the sizes from the running gauge.
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const Gauge& gauge = *panel.gauges[i];
        const uint32_t place = place_of(modules, gauge.module());
        SceneGauge g{panel.layout.gauges[i].x_px,
                     panel.layout.gauges[i].y_px,
                     gauge.drawn_width(),
                     gauge.drawn_height(),
                     gauge.background_width(),
                     gauge.background_height(),
                     place,
                     {}};
        for (const ElementState& state : gauge.elements()) {
            g.elements.push_back({state.kind, state.depth});
            const ElementShown shown = shown_of(state);
            add_named(scene, gauge.module(), place, state.kind, shown, true);
            // An icon's pictures have consecutive ids from shown.bitmap: with bitmap 40 and three
            // pictures, 40, 41 and 42 are added. With all of them in the scene, a later change of
            // state among them needs no picture in a delta.
            if (state.kind == Kind::Icon) // every state it may show
                for (uint32_t k = 0; k < IconView{state.view()}.picture_count(); ++k)
                    add_picture(scene, gauge.module(), place, shown.bitmap + k, true);
        }
        scene.gauges.push_back(std::move(g));
    }
    for (const LayoutWindow& w : panel.layout.windows)
        scene.windows.push_back({w.name, w.x_px, w.y_px, w.width_px, w.height_px});
    return scene;
}

bool scene_fits(const Scene& scene, const Panel& panel) {
    // The counts are compared first, because the loops below index both sides with the same i and
    // e.
    if (scene.gauges.size() != panel.gauges.size() || scene.windows.size() != panel.layout.windows.size())
        return false;
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const Gauge& gauge = *panel.gauges[i];
        const SceneGauge& g = scene.gauges[i];
        if (g.width != gauge.drawn_width() || g.height != gauge.drawn_height() ||
            g.background_width != gauge.background_width() ||
            g.background_height != gauge.background_height() || g.elements.size() != gauge.elements().size())
            return false;
        for (size_t e = 0; e < g.elements.size(); ++e)
            if (g.elements[e] != SceneElement{gauge.elements()[e].kind, gauge.elements()[e].depth})
                return false;
    }
    return true;
}

SceneState state_of(const Panel& panel, Scene& scene, const View& view) {
    SceneState state;
    // A panel without a host is taken at tick 0.
    state.tick = static_cast<uint32_t>(panel.host ? panel.host->value(Host::kTickToken) : 0);
    state.night = view.night;
    // Follows the layout's order, as scene.windows does, so the same index means the same window
    // in both.
    for (const LayoutWindow& window : panel.layout.windows)
        state.windows_open.push_back(panel.open(window));
    const std::vector<const Module*> modules = modules_of(panel);
    state.gauges.resize(panel.gauges.size());
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const Gauge& gauge = *panel.gauges[i];
        GaugeShown& shown = state.gauges[i];
        // A gauge that is not shown still has its areas and elements recorded below.
        shown.shown = panel.shown(i);
        shown.areas = area_outlines(gauge);
        for (const ElementState& element : gauge.elements()) {
            shown.elements.push_back(shown_of(element));
            // Passing false marks only pictures that are new to the scene, which is how
            // encode_delta can tell what the receiver does not have yet.
            add_named(scene, gauge.module(), place_of(modules, gauge.module()), element.kind,
                      shown.elements.back(), false);
        }
    }
    return state;
}

} // namespace bench
