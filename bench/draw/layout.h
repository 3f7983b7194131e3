// Panel layouts: a text file that places gauges by module and gauge name on a panel.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bench/draw/image.h"
#include "bench/draw/render.h"
#include "bench/host/host.h"

namespace bench {

struct LayoutGauge {
    int line;           // where the file names it
    std::string module; // file stem: Zarek_AOA names Zarek_AOA.so or Zarek_AOA.dll
    std::string gauge;  // the gauge's name as the module lists it
    int x_px, y_px;     // top-left on the panel
    int width_px;       // drawn width; 0 draws the background at its own width
};

// A panel window: a part of the panel that a key event opens and closes, with the gauges that
// lie wholly inside it.
struct LayoutWindow {
    int line;
    std::string name;
    int x_px, y_px, width_px, height_px;
    uint32_t event_id; // the window buttons' event that opens and closes it
    bool open;         // as the panel starts
};

struct Layout {
    std::string path;
    int width_px = 0, height_px = 0;
    Rgba colour = opaque(0x2b2d30);
    std::vector<LayoutGauge> gauges;
    std::vector<LayoutWindow> windows;
};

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
    const Host* host = nullptr;
    std::vector<int> window_of; // the first window each gauge lies in, or -1

    // Whether the window is open now: as it starts, switched by each of its events since.
    bool open(const LayoutWindow& window) const;
    // Whether the layout's gauge i is shown: it lies in no window, or in an open one.
    bool shown(size_t gauge) const;
};

// Loads each module the layout names (once) from `module_dir` and starts its gauges at their
// widths. A missing module or gauge, or a gauge that does not fit on the panel, throws BenchError
// naming the layout's file and line.
// Modules already loaded into the host can be handed over by name.
Panel open_panel(Host& host, const Layout& layout, const std::string& module_dir,
                 std::map<std::string, const Module*> loaded = {});

// The whole panel as the host shows it now, at 1:1 or scaled by `scale`: each gauge drawn straight
// at its place and size on the panel's picture. The second form draws into a picture it keeps.
Image render_panel(Renderer& renderer, const Panel& panel, const View& view, bool mouse_areas = false,
                   double scale = 1.0);
void render_panel(Renderer& renderer, const Panel& panel, const View& view, Image& into,
                  bool mouse_areas = false, double scale = 1.0);

} // namespace bench
