// Fuzzes every value callback of every built module, and every gauge's updates, with random and special
// inputs. usage: value_fuzz MODULE_DIR [INPUTS_PER_CALLBACK] [UPDATES_PER_GAUGE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bench/tools/exercise.h"
#include "bench/host/guard.h"
#include "bench/host/host.h"
#include "bench/draw/layout.h"

namespace {

using namespace bench;

struct Axis {
    Address callback;
    Address argument; // the element (element form) or its variable record (variable form)
    Address variable; // the variable record the host fills
    bool bounded;     // a needle, strip or icon: its result is a number for any input
};

// The callbacks of an element. Those of needles, strips and icons pick a place on a scale, so they
// give a number for any input; those of sliders and sprites scale their input, finite for finite.
std::vector<Axis> axes(const Gauge& gauge, const ElementState& e) {
    const bool element_form = gauge.info().version == kVersion2bc;
    const Address at = e.record;
    std::vector<AxisLayout> layouts;
    switch (e.kind) {
    case Kind::Needle: layouts = {NeedleView::kAxis}; break;
    case Kind::MovingImage: layouts = {MovingImageView::kX, MovingImageView::kY}; break;
    case Kind::Icon: layouts = {IconView::kAxis}; break;
    case Kind::Slider: layouts = {SliderView::kX, SliderView::kY}; break;
    case Kind::Sprite: layouts = {SpriteView::kX, SpriteView::kY, SpriteView::kRotation}; break;
    case Kind::StaticImage: break;
    }
    const bool bounded = e.kind == Kind::Needle || e.kind == Kind::MovingImage || e.kind == Kind::Icon;
    std::vector<Axis> found;
    for (const AxisLayout& layout : layouts) {
        const Address variable = at + layout.variable;
        const Address callback = element_form
                                     ? (layout.element_callback ? read_u32(at + layout.element_callback) : 0)
                                     : read_u32(at + layout.variable_callback);
        if (callback)
            found.push_back({callback, element_form ? at : variable, variable, bounded});
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: value_fuzz MODULE_DIR [INPUTS_PER_CALLBACK] [UPDATES_PER_GAUGE]\n");
        return 2;
    }
    const long inputs = argc > 2 ? std::atol(argv[2]) : 1000000;
    const long updates = argc > 3 ? std::atol(argv[3]) : 20000;
    constexpr long kStateEvery = 10000; // inputs between updates that move the module's own state
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == kModuleSuffix)
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    int failures = 0, callbacks = 0;
    InputSource fuzz(14);
    for (const std::string& path : paths) {
        Host host;
        const Module& module = host.load(path);
        for (const GaugeInfo& info : module.gauges()) {
            Gauge& gauge = host.start(module, info.name);
            host.run_ticks(1);
            const std::vector<uint32_t> tokens = host.tokens_read();
            std::vector<double> given; // the host values of the last shake, which a callback may pass on
            auto shake = [&](bool finite_only) {
                given.clear();
                for (uint32_t token : tokens) {
                    given.push_back(token == Host::kTickToken ? std::floor(fuzz.next(true))
                                                              : fuzz.next(finite_only));
                    host.set(token, given.back());
                }
                host.update(gauge);
            };
            // Updates with finite values everywhere, the tick counter jumping back and forth among
            // them: everything the gauge shows stays finite.
            for (long u = 0; u < updates; ++u) {
                shake(true);
                for (const ElementState& e : gauge.elements())
                    for (double v : {e.value[0], e.value[1], e.value[2], e.needle_deg, e.strip_offset_px[0],
                                     e.strip_offset_px[1], e.slide_px[0], e.slide_px[1], e.sprite_deg})
                        if (!std::isfinite(v) && failures++ < 20)
                            std::printf("%s: \"%s\": element %d shows %g after finite inputs\n", path.c_str(),
                                        info.name.c_str(), e.depth, v);
            }
            for (const ElementState& e : gauge.elements()) {
                for (const Axis& axis : axes(gauge, e)) {
                    ++callbacks;
                    int reported = 0;
                    const std::string stopped = contain("fuzzing a value callback", [&] {
                        for (long i = 0; i < inputs; ++i) {
                            if (i % kStateEvery == 0)
                                shake(false);
                            const double v = fuzz.next(false, 1);
                            const HostVariableView variable{axis.variable};
                            variable.set_value(v);
                            host.set(variable.token(), v);
                            const double r = call_module_f64(axis.callback, &axis.argument, 1);
                            // A callback may pass on a value the host gave it as it is; a needle,
                            // strip or icon must not make an infinity or NaN of anything else.
                            auto same = [r](double g) { return std::isnan(g) ? std::isnan(r) : r == g; };
                            const bool bad = !std::isfinite(r) && (std::isfinite(v) || axis.bounded) &&
                                             !same(v) && std::none_of(given.begin(), given.end(), same);
                            if (bad && reported++ < 3) {
                                ++failures;
                                std::printf(
                                    "%s: \"%s\": element %d: callback +0x%x returned %.17g for %.17g\n",
                                    path.c_str(), info.name.c_str(), e.depth,
                                    axis.callback - module.file().range().begin, r, v);
                            }
                        }
                    });
                    if (!stopped.empty()) {
                        ++failures;
                        std::printf("%s: \"%s\": element %d: %s\n", path.c_str(), info.name.c_str(), e.depth,
                                    stopped.c_str());
                    }
                }
            }
            host.kill(gauge);
        }
    }
    std::printf("value_fuzz: %d callbacks, %ld inputs each, %ld updates per gauge: %d failure(s)\n",
                callbacks, inputs, updates, failures);
    return failures == 0 ? 0 : 1;
}
