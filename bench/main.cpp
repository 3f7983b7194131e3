// The bench's command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/host.h"

namespace {

const char* const kUsage =
    "usage: bench COMMAND ...\n"
    "  list MODULE    the gauges of a module with their sizes and elements\n"
    "  --help         this text\n";

const char* kind_name(bench::Kind kind) {
    switch (kind) {
    case bench::Kind::StaticImage: return "StaticImage";
    case bench::Kind::Needle: return "Needle";
    case bench::Kind::Slider: return "Slider";
    case bench::Kind::Icon: return "Icon";
    case bench::Kind::MovingImage: return "MovingImage";
    case bench::Kind::Sprite: return "Sprite";
    }
    return "?";
}

int list(const std::string& path) {
    bench::Host host;
    const bench::Module& module = host.load(path);
    for (const bench::GaugeInfo& info : module.gauges()) {
        bench::Gauge& gauge = host.start(module, info.name);
        std::printf("\"%s\"  version 0x%x  %dx%d  nominal width %u\n", info.name.c_str(), info.version,
                    gauge.background_width(), gauge.background_height(), info.header.nominal_width());
        for (const bench::ElementState& e : gauge.elements()) {
            const bench::ElementView v = e.view();
            const bench::Picture* picture = module.picture(v.bitmap());
            std::printf("  %2d %-11s bitmap %-5u %4dx%-4d at (%d, %d) flags 0x%x\n", e.depth, kind_name(e.kind),
                        v.bitmap(), picture->width, picture->height, v.x(), v.y(), v.draw_flags());
        }
        host.kill(gauge);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    try {
        if (command == "list" && argc == 3)
            return list(argv[2]);
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
