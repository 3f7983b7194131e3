// The cockpit's lamps as a pilot sees them: the colour at each lamp's glass by its state, by day and at
// night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "bench/draw/night_view.h"
#include "bench/draw/render.h"
#include "support.h"

namespace {

using bench::Image;
using bench::Rgba;

enum class Seen { Dark, Red, Green, Amber, Blue };

const char* name_of(Seen s) {
    switch (s) {
    case Seen::Dark: return "dark";
    case Seen::Red: return "red";
    case Seen::Green: return "green";
    case Seen::Amber: return "amber";
    case Seen::Blue: return "blue";
    }
    return "?";
}

// What a pilot calls a glass's colour: dark below a dim grey; otherwise by the leading channels.
Seen seen(Rgba c) {
    const int most = std::max({c.r, c.g, c.b});
    if (most < 100)
        return Seen::Dark;
    if (c.b > 1.4 * c.r && c.b > 1.2 * c.g)
        return Seen::Blue;
    if (c.g > 1.4 * c.r && c.g > 1.4 * c.b)
        return Seen::Green;
    if (c.r > 1.8 * c.b && c.g > 0.5 * c.r)
        return Seen::Amber;
    if (c.r > 2 * c.g && c.r > 2 * c.b)
        return Seen::Red;
    return Seen::Dark;
}

double luminance(Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// At most what the night leaves of a colour that is not luminous.
bool glows(Rgba c) {
    return c.r > std::ceil(255 * bench::kNightKeep[0]) || c.g > std::ceil(255 * bench::kNightKeep[1]) ||
           c.b > std::ceil(255 * bench::kNightKeep[2]);
}

struct Set {
    uint32_t token;
    double value;
};
struct Click {
    int x, y;
};

// A lamp of a gauge, in the gauge's own pixels, with the variables and clicks that put it in a
// state and the colour it shows then. A lamp whose element carries the luminous bit shows the
// same at night; one that does not is dimmed with the panel, and lit it still leads its dark self.
struct LampCase {
    const char* gauge;
    int x, y;
    std::vector<Set> sets;
    std::vector<Click> clicks;
    Seen by_day;
    bool luminous;
};

void PrintTo(const LampCase& c, std::ostream* out) {
    *out << c.gauge << " at (" << c.x << ", " << c.y << "), " << name_of(c.by_day) << " by day";
}

constexpr uint32_t kPower = 364, kGenerator = 565, kEngine = 131, kFuelFlow = 638, kAmmunition = 357;
constexpr uint32_t kNoseGear = 332, kLeftGear = 333, kRightGear = 334, kEngineDeice = 742;

const std::vector<LampCase>& lamp_cases() {
    static const std::vector<LampCase> cases = {
        {"Gear_lights", 47, 32, {{kNoseGear, 0}}, {}, Seen::Dark, true},
        {"Gear_lights", 47, 32, {{kNoseGear, 5000}}, {}, Seen::Red, true},
        {"Gear_lights", 47, 32, {{kNoseGear, 16384}}, {}, Seen::Green, true},
        {"Gear_lights", 23, 67, {{kLeftGear, 16384}}, {}, Seen::Green, true},
        {"Gear_lights", 70, 67, {{kRightGear, 8000}}, {}, Seen::Red, true},
        {"Annunciators", 40, 58, {{kEngine, 0}}, {}, Seen::Red, true},
        {"Annunciators", 40, 58, {{kEngine, 1}}, {}, Seen::Dark, true},
        {"Annunciators", 83, 132, {{kFuelFlow, 10}}, {}, Seen::Red, true},
        {"Annunciators", 83, 132, {{kFuelFlow, 4000}}, {}, Seen::Dark, true},
        {"Annunciators", 114, 239, {{kAmmunition, 50}}, {}, Seen::Red, true},
        {"Annunciators", 114, 239, {{kAmmunition, 500}}, {}, Seen::Dark, true},
        // The master caution's glass left of its legend.
        {"Master_caution", 12, 21, {{kPower, 1}, {kGenerator, 0}}, {}, Seen::Amber, true},
        {"Master_caution", 12, 21, {{kPower, 1}, {kGenerator, 1}}, {}, Seen::Dark, true},
        {"Master_caution", 12, 68, {{kPower, 1}, {kEngine, 0}}, {}, Seen::Red, true},
        {"Master_caution", 12, 68, {{kPower, 0}, {kEngine, 0}}, {}, Seen::Dark, true},
        {"Fire_control", 162, 42, {{kPower, 1}}, {}, Seen::Dark, true},
        {"Fire_control", 162, 42, {{kPower, 1}}, {{28, 50}}, Seen::Red, true},
        {"Hydraulic_Indicator", 238, 102, {{kPower, 1}}, {}, Seen::Dark, true},
        {"Hydraulic_Indicator", 238, 102, {{kPower, 1}}, {{200, 95}}, Seen::Red, true},
        {"Deice", 96, 109, {{kEngineDeice, 0}}, {}, Seen::Dark, false},
        {"Deice", 96, 109, {{kEngineDeice, 1}}, {}, Seen::Red, false},
        {"Deice", 73, 158, {{kPower, 1}}, {}, Seen::Dark, false},
        {"Deice", 73, 158, {{kPower, 1}}, {{73, 158}}, Seen::Blue, false},
        {"Inv_lights", 53, 24, {}, {}, Seen::Dark, false},
        {"Inv_lights", 123, 24, {}, {}, Seen::Dark, false},
    };
    return cases;
}

class Lamps : public ::testing::TestWithParam<LampCase> {
protected:
    // The lamp's gauge freshly started in its state, drawn 1:1 by day or at night.
    Rgba glass(const LampCase& c, bool night) {
        bench::Host host;
        const bench::Module& module = host.load(test::module_path("HxVarn"));
        bench::Gauge& gauge = host.start(module, c.gauge);
        for (const Set& s : c.sets)
            host.set(s.token, s.value);
        host.update(gauge);
        for (const Click& click : c.clicks) {
            host.click(gauge, click.x, click.y);
            host.update(gauge);
        }
        bench::Renderer renderer;
        return renderer.gauge(gauge, {.night = night}).at(c.x, c.y);
    }
};

std::string case_name(const ::testing::TestParamInfo<LampCase>& info) {
    return std::string(info.param.gauge) + "_" + std::to_string(info.index) + "_" +
           name_of(info.param.by_day);
}

TEST_P(Lamps, ShowTheirStateByDayAndAtNight) {
    const LampCase& c = GetParam();
    const Rgba day = glass(c, false), night = glass(c, true);
    EXPECT_EQ(name_of(seen(day)), std::string(name_of(c.by_day)))
        << "by day (" << int(day.r) << ", " << int(day.g) << ", " << int(day.b) << ")";
    if (c.luminous) {
        // At night a lit glass glows as by day; a dark one glows nowhere.
        if (c.by_day == Seen::Dark) {
            EXPECT_FALSE(glows(night))
                << "at night (" << int(night.r) << ", " << int(night.g) << ", " << int(night.b) << ")";
        } else {
            EXPECT_EQ(night.r, day.r);
            EXPECT_EQ(night.g, day.g);
            EXPECT_EQ(night.b, day.b);
        }
    } else {
        EXPECT_FALSE(glows(night)) << "dimmed with the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(HxVarn, Lamps, ::testing::ValuesIn(lamp_cases()), case_name);

// A lamp whose element is not luminous is dimmed at night with all round it, yet lit it still
// reads lit: brighter than the panel beside it and than its own glass off, in its colour.
TEST(LampsAtNight, LitDeiceButtonsLeadTheirDarkSelves) {
    struct Button {
        int x, y;
        std::vector<Set> sets;
        std::vector<Click> lit_by;
        Seen colour;
    };
    const Button buttons[] = {{96, 109, {{kEngineDeice, 1}}, {}, Seen::Red},
                              {73, 158, {{kPower, 1}}, {{73, 158}}, Seen::Blue}};
    auto drawn = [](const Button& b, bool lit) {
        bench::Host host;
        const bench::Module& module = host.load(test::module_path("HxVarn"));
        bench::Gauge& gauge = host.start(module, "Deice");
        host.set(kPower, 1);
        if (lit)
            for (const Set& s : b.sets)
                host.set(s.token, s.value);
        host.update(gauge);
        if (lit)
            for (const Click& click : b.lit_by) {
                host.click(gauge, click.x, click.y);
                host.update(gauge);
            }
        bench::Renderer renderer;
        return renderer.gauge(gauge, {.night = true});
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(name_of(b.colour));
        const Image lit = drawn(b, true), dark = drawn(b, false);
        const Rgba on = lit.at(b.x, b.y), off = dark.at(b.x, b.y), plate = lit.at(150, 130);
        EXPECT_GT(luminance(on), 2 * luminance(off));
        EXPECT_GT(luminance(on), 2 * luminance(plate));
        // Its colour kept: the leading channel of the lit lens is the hue's.
        if (b.colour == Seen::Red) {
            EXPECT_GT(on.r, std::max(on.g, on.b));
        } else {
            EXPECT_GT(on.b, std::max(on.r, on.g));
        }
    }
}

} // namespace
