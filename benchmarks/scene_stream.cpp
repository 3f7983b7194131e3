// Writes a layout's scene and the deltas of its updates along a flight, as a live panel sends them
// to a page, for the renderer built for the browser to be fed with (its test and its benchmark).
// scene_stream LAYOUT MODULE_DIR FLIGHT OUT_DIR SECONDS...
//   FLIGHT: a flight file, "demo" or "cruise" (the demo flight's level-off, then straight and level).
//   OUT_DIR/scene.bin    the scene before the first update
//   OUT_DIR/deltas.bin   each delta as its length (u32, little-endian) and its bytes: one for each
//                        tick up to the last of the SECONDS, by day; at each of the SECONDS one more
//                        by night, the next one back by day
//   OUT_DIR/index.json   where a page is to draw: [{"delta": N, "seconds": T, "night": B}, ...],
//                        N counting the deltas from 0
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/scene.h"
#include "bench/host/host.h"

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw bench::BenchError(path + ": cannot write the file");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: scene_stream LAYOUT MODULE_DIR FLIGHT OUT_DIR SECONDS...\n");
        return 2;
    }
    try {
        const std::string flight_name = argv[3], out_dir = argv[4];
        std::vector<long> marks;
        for (int i = 5; i < argc; ++i)
            marks.push_back(std::lround(std::atof(argv[i]) * bench::kTicksPerSecond));
        std::sort(marks.begin(), marks.end());
        bench::Host host;
        const bench::Panel panel = bench::open_panel(host, bench::read_layout(argv[1]), argv[2]);
        const bench::Flight flight = flight_name == "cruise"
                                         ? bench::parse_flight(bench::cruise_flight_text(), "cruise flight")
                                         : bench::read_flight(flight_name);
        bench::FlightPlayer player(flight, host);
        bench::Scene scene = bench::scene_of(panel);
        bench::SceneState sent = bench::state_of(panel, scene, {});
        std::filesystem::create_directories(out_dir);
        write_file(out_dir + "/scene.bin", bench::encode_scene(scene, sent));

        std::string deltas, index = "[";
        int count = 0;
        auto send = [&](bool night) {
            const bench::SceneState now = bench::state_of(panel, scene, {night});
            if (!bench::scene_fits(scene, panel))
                throw bench::BenchError("a module installed another chain: its scene no longer fits");
            const std::string delta = bench::encode_delta(scene, sent, now);
            const uint32_t size = static_cast<uint32_t>(delta.size());
            for (int i = 0; i < 4; ++i)
                deltas.push_back(static_cast<char>(size >> (8 * i)));
            deltas += delta;
            sent = now;
            return count++;
        };
        for (long tick = 1; tick <= marks.back(); ++tick) {
            player.play_to(tick);
            const int day = send(false);
            if (!std::binary_search(marks.begin(), marks.end(), tick))
                continue;
            const int night = send(true);
            char entry[160];
            std::snprintf(entry, sizeof entry, "%s{\"delta\": %d, \"seconds\": %g, \"night\": false}",
                          index.size() > 1 ? ", " : "", day, double(tick) / bench::kTicksPerSecond);
            index += entry;
            std::snprintf(entry, sizeof entry, ", {\"delta\": %d, \"seconds\": %g, \"night\": true}", night,
                          double(tick) / bench::kTicksPerSecond);
            index += entry;
        }
        write_file(out_dir + "/deltas.bin", deltas);
        write_file(out_dir + "/index.json", index + "]\n");
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "scene_stream: %s\n", e.what());
        return 1;
    }
    return 0;
}
