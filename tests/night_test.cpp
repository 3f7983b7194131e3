// The cockpit at night as the bench draws it: with the panel lights off nothing glows, with them on
// only what is painted to glow does, in the lit paint's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/draw/night_view.h"
#include "bench/draw/render.h"
#include "panel_support.h"

namespace {

using bench::Image;
using bench::Rgba;

// Brighter in some channel than the night leaves anything it dims.
bool glows(Rgba p) {
    auto most = [](int channel) { return std::ceil(255 * bench::kNightKeep[channel]); };
    return p.r > most(0) || p.g > most(1) || p.b > most(2);
}

// The instruments' lit paint glows green: its green leads its red and blue.
bool lit_paint(Rgba p) { return p.g > p.r && p.g > p.b; }

struct Count {
    int glowing = 0, in_paint = 0;
};

// A part of a gauge's picture: all of it unless a width is given.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

Count count(const Image& image, const Area& area) {
    Count c;
    const int right = area.width ? area.x + area.width : image.width();
    const int bottom = area.height ? area.y + area.height : image.height();
    for (int y = area.y; y < bottom; ++y)
        for (int x = area.x; x < right; ++x) {
            const Rgba p = image.at(x, y);
            if (!glows(p))
                continue;
            ++c.glowing;
            c.in_paint += lit_paint(p);
        }
    return c;
}

// The panel's dials that light with the panel lights, each with the part of its picture the dial
// takes (pixels of its background picture).
const struct {
    const char* name;
    Area dial;
} kLitDials[] = {
    {"Airspeed", {}},
    {"VSI", {}},
    {"Gyro", {}},
    {"Hydraulic_Indicator", {266, 22, 166, 166}},
    {"Turn_Coordinator", {}},
    {"Mach_indicator", {}},
    {"Fuel_Flow", {}},
    {"Fuel_Qty", {}},
    {"EGT", {}},
    {"RPM", {}},
    {"Oil_Press", {}},
    {"Oil_Temp", {}},
    {"Voltmeter", {}},
    {"Ammeter", {}},
};

TEST(Night, DialsGlowInTheirLitPaintOnlyAndOnlyWhenLit) {
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("HxVarn"));
    bench::Renderer renderer;
    for (const auto& [name, dial] : kLitDials) {
        SCOPED_TRACE(name);
        bench::Gauge& gauge = host.start(module, name);
        host.set(test::kPowerToken, 1.0);
        host.set(test::kPanelLightsToken, 0.0);
        host.update(gauge);
        const Count unlit = count(renderer.gauge(gauge, {.night = true}), dial);
        EXPECT_EQ(unlit.glowing, 0) << "with the panel lights off";
        host.set(test::kPanelLightsToken, 1.0);
        host.update(gauge);
        const Count lit = count(renderer.gauge(gauge, {.night = true}), dial);
        EXPECT_GT(lit.glowing, 500) << "its markings glow with the panel lights on";
        // Blending at the paint's edges with the dimmed face may tip a pixel's balance.
        EXPECT_GT(lit.in_paint, lit.glowing * 99 / 100) << "and glow in the lit paint";
        host.kill(gauge);
    }
}

} // namespace
