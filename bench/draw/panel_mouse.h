// The host's routing of a pilot's mouse on a panel: press, drag and hold, at panel points.
#pragma once
#include <cstdint>
#include <optional>

#include "bench/draw/layout.h"
#include "bench/host/clock.h"

namespace bench {

enum class MouseAction { Down, Move, Up };

// Mouse flags the host acts on: a drag area is called again as the held mouse moves, a repeat
// area again while the button stays down.
inline constexpr uint32_t kDragFlag = 0x800000;
inline constexpr uint32_t kRepeatFlag = 0x200000;

// A held repeat area clicks again after half a second, then six times a second.
inline constexpr long kRepeatDelay_ticks = kTicksPerSecond / 2;
inline constexpr long kRepeatEvery_ticks = 3;

// The child area a click at (x, y) of the drawn gauge goes to, by the host's rule: the innermost
// child box that holds it, inside parents that all hold it.
std::optional<MouseBox> area_under(const Gauge& gauge, int x_px, int y_px);

// The mouse over a panel. A press clicks the area under it as the host does; while the button is
// held, a drag area is clicked again at each move (at the point limited to the area) and a repeat
// area again and again after a short wait; a release ends both. A click that stops its module
// throws its BenchError, the press or move having been taken.
class PanelMouse {
public:
    // The mouse at a panel point, `ticks` ticks into the run.
    void act(Host& host, const Panel& panel, MouseAction action, int x_px, int y_px, long ticks);
    // After the host's tick that makes `ticks` ticks: a held repeat area clicks again when due.
    void ticked(Host& host, long ticks);
    // Lets go of what is held, as when the panel is made anew.
    void release() { held_ = {}; }

private:
    struct Held {
        Gauge* gauge = nullptr;
        MouseBox box{}; // the area pressed, in the gauge's drawn pixels
        uint32_t flags = 0;
        int gauge_x_px = 0, gauge_y_px = 0; // where the gauge lies on the panel
        int x_px = 0, y_px = 0;             // the point last clicked, in the gauge's drawn pixels
        long pressed_tick = 0;
    };
    Held held_;
};

} // namespace bench
