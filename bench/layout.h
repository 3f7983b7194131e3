// Panel layouts: a text file that places gauges by module and gauge name on a panel.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bench/host.h"
#include "bench/image.h"
#include "bench/render.h"

namespace bench {

struct LayoutGauge {
    int line;           // where the file names it
    std::string module; // file stem: Zarek_AOA names Zarek_AOA.so or Zarek_AOA.dll
    std::string gauge;  // the gauge's name as the module lists it
    int x_px, y_px;     // top-left on the panel
    int width_px;       // drawn width; 0 draws the background at its own width
};

struct Layout {
    std::string path;
    int width_px = 0, height_px = 0;
    Rgba colour = opaque(0x2b2d30);
    std::vector<LayoutGauge> gauges;
};

// The largest picture the bench draws: so many pixels a side, and so many in all.
constexpr int kMaxPanelSide_px = 16384;
constexpr int64_t kMaxPanelPixels = int64_t{8192} * 8192;
// "" when a picture of that size can be drawn, else why not.
std::string picture_size_problem(int64_t width_px, int64_t height_px);

// Parses a layout; a fault throws BenchError "FILE:LINE: what is wrong".
Layout parse_layout(const std::string& text, const std::string& path);
Layout read_layout(const std::string& path);

// The module file a layout's module name stands for in a folder of modules.
std::string module_file(const std::string& module_dir, const std::string& module);
extern const char* const kModuleSuffix;

// A layout's gauges running in a host.
struct Panel {
    Layout layout;
    std::vector<Gauge*> gauges; // in the layout's order
};

// Loads each module the layout names (once) from `module_dir` and starts its gauges at their
// widths. A missing module or gauge, or a gauge that does not fit on the panel, throws BenchError
// naming the layout's file and line.
// Modules already loaded into the host can be handed over by name.
Panel open_panel(Host& host, const Layout& layout, const std::string& module_dir,
                 std::map<std::string, const Module*> loaded = {});

// The whole panel as the host shows it now, at 1:1.
Image render_panel(Renderer& renderer, const Panel& panel, const View& view, bool mouse_areas = false);

} // namespace bench
