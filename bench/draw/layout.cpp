// Reading panel layouts and drawing a whole panel.
#include "bench/draw/layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "bench/host/text_lines.h"

namespace bench {

#if defined(_WIN32)
const char* const kModuleSuffix = ".dll";
#else
const char* const kModuleSuffix = ".so";
#endif

namespace {

struct Reader {
    const std::string& path;
    const TextLine& line;

    [[noreturn]] void fail(const std::string& why) const {
        throw BenchError(path + ":" + std::to_string(line.number) + ": " + why);
    }
    int whole(size_t i, const char* what, int lo, int hi) const {
        if (i >= line.words.size())
            fail(std::string("the ") + what + " is missing");
        const auto v = parse_whole(line.words[i]);
        if (!v || *v < lo || *v > hi)
            fail(std::string("the ") + what + " \"" + line.words[i] + "\" is not a whole number from " +
                 std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int>(*v);
    }
};

const char* const kGaugeForm = "gauge MODULE \"GAUGE NAME\" at X Y [width W]";
const char* const kWindowForm = "window NAME at X Y size W H event ID [closed]";

bool inside(const LayoutWindow& window, int x_px, int y_px, int w_px, int h_px) {
    return x_px >= window.x_px && y_px >= window.y_px && x_px + w_px <= window.x_px + window.width_px &&
           y_px + h_px <= window.y_px + window.height_px;
}

bool overlaps(const LayoutWindow& window, int x_px, int y_px, int w_px, int h_px) {
    return x_px < window.x_px + window.width_px && y_px < window.y_px + window.height_px &&
           x_px + w_px > window.x_px && y_px + h_px > window.y_px;
}

} // namespace

Layout parse_layout(const std::string& text, const std::string& path) {
    Layout layout;
    layout.path = path;
    bool sized = false;
    std::map<std::pair<std::string, std::string>, int> placed;
    for (const TextLine& line : split_lines(text, path)) {
        const Reader r{path, line};
        const std::string& statement = line.words[0];
        if (statement == "panel") {
            if (sized)
                r.fail("the panel's size is given twice");
            if (!layout.gauges.empty())
                r.fail("the panel's size must come before its gauges");
            layout.width_px = r.whole(1, "panel width", 1, kMaxPanelSide_px);
            layout.height_px = r.whole(2, "panel height", 1, kMaxPanelSide_px);
            if (line.words.size() != 3)
                r.fail("expected: panel WIDTH HEIGHT");
            if (std::string why = picture_size_problem(layout.width_px, layout.height_px); !why.empty())
                r.fail("the panel " + std::to_string(layout.width_px) + "x" +
                       std::to_string(layout.height_px) + " " + why);
            sized = true;
        } else if (statement == "colour" || statement == "color") {
            const std::string hex = line.words.size() == 2 ? line.words[1] : "";
            const auto v = hex.size() == 8 && hex.rfind("0x", 0) == 0 ? parse_whole(hex) : std::nullopt;
            if (!v)
                r.fail("expected: colour 0xRRGGBB");
            layout.colour = opaque(static_cast<uint32_t>(*v));
        } else if (statement == "gauge") {
            if (!sized)
                r.fail("the panel's size (panel WIDTH HEIGHT) must come first");
            const auto& w = line.words;
            if (w.size() != 6 && w.size() != 8)
                r.fail(std::string("expected: ") + kGaugeForm);
            if (w[3] != "at" || (w.size() == 8 && w[6] != "width"))
                r.fail(std::string("expected: ") + kGaugeForm);
            LayoutGauge g{line.number,
                          w[1],
                          w[2],
                          r.whole(4, "x", -kMaxPanelSide_px, kMaxPanelSide_px),
                          r.whole(5, "y", -kMaxPanelSide_px, kMaxPanelSide_px),
                          w.size() == 8 ? r.whole(7, "width", 1, kMaxPanelSide_px) : 0};
            if (g.module.empty() || g.gauge.empty())
                r.fail("the module and the gauge name must not be empty");
            auto [it, fresh] = placed.try_emplace({g.module, g.gauge}, line.number);
            if (!fresh)
                r.fail("gauge \"" + g.gauge + "\" of " + g.module + " is already placed on line " +
                       std::to_string(it->second) + "; a gauge's records serve one place");
            layout.gauges.push_back(g);
        } else if (statement == "window") {
            if (!sized)
                r.fail("the panel's size (panel WIDTH HEIGHT) must come first");
            const auto& w = line.words;
            if ((w.size() != 10 && w.size() != 11) || w[2] != "at" || w[5] != "size" || w[8] != "event" ||
                (w.size() == 11 && w[10] != "closed"))
                r.fail(std::string("expected: ") + kWindowForm);
            LayoutWindow window{line.number,
                                w[1],
                                r.whole(3, "x", 0, layout.width_px - 1),
                                r.whole(4, "y", 0, layout.height_px - 1),
                                r.whole(6, "width", 1, kMaxPanelSide_px),
                                r.whole(7, "height", 1, kMaxPanelSide_px),
                                static_cast<uint32_t>(r.whole(9, "event", 1, 0x7fffffff)),
                                w.size() == 10};
            if (window.x_px + window.width_px > layout.width_px ||
                window.y_px + window.height_px > layout.height_px)
                r.fail("window \"" + window.name + "\" reaches past the panel's edge");
            for (const LayoutWindow& other : layout.windows)
                if (other.name == window.name)
                    r.fail("window \"" + window.name + "\" is already given on line " +
                           std::to_string(other.line));
            layout.windows.push_back(window);
        } else {
            r.fail("unknown statement \"" + statement + "\" (expected panel, colour, gauge or window)");
        }
    }
    if (!sized)
        throw BenchError(path + ": the layout gives no panel size (panel WIDTH HEIGHT)");
    return layout;
}

Layout read_layout(const std::string& path) { return parse_layout(read_text_file(path), path); }

std::string module_file(const std::string& module_dir, const std::string& module) {
    return module_dir + "/" + module + kModuleSuffix;
}

Panel open_panel(Host& host, const Layout& layout, const std::string& module_dir,
                 std::map<std::string, const Module*> modules) {
    Panel panel{layout, {}, &host};
    for (const LayoutGauge& place : layout.gauges) {
        auto at_line = [&](const std::string& why) {
            return BenchError(layout.path + ":" + std::to_string(place.line) + ": " + why);
        };
        auto found = modules.find(place.module);
        if (found == modules.end()) {
            const std::string file = module_file(module_dir, place.module);
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(file, ignored))
                throw at_line("no module " + place.module + " (looked for " + file + ")");
            try {
                found = modules.emplace(place.module, &host.load(file)).first;
            } catch (const BenchError& e) {
                throw at_line(e.what());
            }
        }
        const Module& module = *found->second;
        if (!module.find(place.gauge)) {
            std::string names;
            for (const GaugeInfo& g : module.gauges())
                names += (names.empty() ? "\"" : ", \"") + g.name + "\"";
            throw at_line("module " + place.module + " has no gauge named \"" + place.gauge + "\" (it has " +
                          names + ")");
        }
        Gauge* gauge = nullptr;
        try {
            gauge = &host.start(module, place.gauge, {.width_px = place.width_px});
        } catch (const BenchError& e) {
            throw at_line(e.what());
        }
        if (place.x_px < 0 || place.y_px < 0 || place.x_px + gauge->drawn_width() > layout.width_px ||
            place.y_px + gauge->drawn_height() > layout.height_px)
            throw at_line("gauge \"" + place.gauge + "\" drawn " + std::to_string(gauge->drawn_width()) +
                          "x" + std::to_string(gauge->drawn_height()) + " at (" + std::to_string(place.x_px) +
                          ", " + std::to_string(place.y_px) + ") does not fit on the " +
                          std::to_string(layout.width_px) + "x" + std::to_string(layout.height_px) +
                          " panel");
        for (const LayoutWindow& window : layout.windows) {
            const bool whole =
                inside(window, place.x_px, place.y_px, gauge->drawn_width(), gauge->drawn_height());
            const bool meets =
                overlaps(window, place.x_px, place.y_px, gauge->drawn_width(), gauge->drawn_height());
            if (meets && !whole)
                throw at_line("gauge \"" + place.gauge + "\" lies partly in window \"" + window.name +
                              "\" (line " + std::to_string(window.line) +
                              "): a gauge lies wholly inside a window or outside it");
        }
        panel.gauges.push_back(gauge);
    }
    return panel;
}

bool Panel::open(const LayoutWindow& window) const {
    return window.open != (host && host->systems().window_toggled(window.event_id));
}

bool Panel::shown(size_t i) const {
    const LayoutGauge& place = layout.gauges[i];
    for (const LayoutWindow& window : layout.windows)
        if (inside(window, place.x_px, place.y_px, gauges[i]->drawn_width(), gauges[i]->drawn_height()))
            return open(window);
    return true;
}

Image render_panel(Renderer& renderer, const Panel& panel, const View& view, bool mouse_areas, double scale) {
    Image image;
    render_panel(renderer, panel, view, image, mouse_areas, scale);
    return image;
}

void render_panel(Renderer& renderer, const Panel& panel, const View& view, Image& into, bool mouse_areas,
                  double scale) {
    std::vector<PanelGaugeLook> gauges;
    std::vector<std::vector<AreaOutline>> areas(mouse_areas ? panel.gauges.size() : 0);
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const Gauge& gauge = *panel.gauges[i];
        const LayoutGauge& place = panel.layout.gauges[i];
        if (mouse_areas)
            areas[i] = area_outlines(gauge);
        gauges.push_back({place.x_px, place.y_px, gauge.drawn_width(), gauge.drawn_height(), panel.shown(i),
                          renderer.look(gauge, gauge.elements(), i),
                          mouse_areas ? areas[i] : std::span<const AreaOutline>()});
    }
    draw_panel(renderer, {panel.layout.width_px, panel.layout.height_px, panel.layout.colour, gauges}, view,
               into, mouse_areas, scale);
}

} // namespace bench
