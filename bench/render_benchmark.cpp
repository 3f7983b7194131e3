// Prints what drawing one frame of a whole panel at 1:1 costs: render_benchmark LAYOUT [MODULE_DIR].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/flight_file.h"
#include "bench/layout.h"
#include "bench/render.h"

namespace {

constexpr int kFrames = 200;
constexpr double kFlightTime_s = 120; // mid-flight: in the turn, lights on, needles off their rests

// Takes its own copy to sort, so the caller's samples stay as measured. The vector must hold at
// least one value. An even count gives the upper of the two middle values: index 100 of 200.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Exits with 2 for a wrong argument count, 1 for a BenchError or an empty image, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: render_benchmark LAYOUT [MODULE_DIR]\n");
        return 2;
    }
    try {
        bench::Host host;
        const bench::Layout layout = bench::read_layout(argv[1]);
        const bench::Panel panel = bench::open_panel(host, layout, argc == 3 ? argv[2] : "dist/linux/gauges");
        const bench::Flight flight = bench::read_flight("demo");
        // The player is a temporary that ends with this statement; the frames below draw the state
        // it leaves in the host and the panel.
        bench::FlightPlayer(flight, host).play_to(std::lround(kFlightTime_s * bench::kTicksPerSecond));
        bench::Renderer renderer;
        size_t elements = 0;
        for (const bench::Gauge* g : panel.gauges)
            elements += g->elements().size();
        for (bool night : {false, true}) {
            std::vector<double> ms;
            bench::render_panel(renderer, panel,
                                {night}); // pictures converted once, as every later frame finds them
            for (int i = 0; i < kFrames; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const bench::Image image = bench::render_panel(renderer, panel, {night});
                // The clock is read while the image still lives, so freeing its pixels is not
                // counted.
                const auto end = std::chrono::steady_clock::now();
                ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                if (image.empty())
                    return 1;
            }
            // Widened before multiplying, so the product is not computed in int. A median of 2 ms
            // is 2e6 ns, which over 1000x500 pixels prints as 4.0 ns.
            const double pixels = double(layout.width_px) * layout.height_px;
            std::printf(
                "%s: %dx%d panel, %zu gauges, %zu elements, %s view: median %.2f ms a frame, best %.2f ms "
                "(%d frames), %.1f ns a panel pixel\n",
                argv[1], layout.width_px, layout.height_px, panel.gauges.size(), elements,
                night ? "night" : "day", median(ms), *std::min_element(ms.begin(), ms.end()), kFrames,
                median(ms) * 1e6 / pixels);
        }
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "render_benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}
