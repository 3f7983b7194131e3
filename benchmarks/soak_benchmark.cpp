// Not a test: a day of simulated flight of a whole panel, printing memory and time each simulated hour.
// usage: soak_benchmark LAYOUT MODULE_DIR [HOURS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"

namespace {

// Resident memory of this process in kilobytes, from /proc.
long resident_kb() {
    // The kernel writes this line as a label, blanks, a number and a unit. Skipping the label's
    // six characters leaves text in which atol passes over the blanks and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soak_benchmark LAYOUT MODULE_DIR [HOURS]\n");
        return 2;
    }
    const int hours = argc > 3 ? std::atoi(argv[3]) : 24;
    constexpr long kTicksPerHour = 3600L * bench::kTicksPerSecond;
    constexpr long kFlatLimit_kb = 1024; // growth after the first hour that counts as not flat
    try {
        bench::Host host;
        const bench::Panel panel = bench::open_panel(host, bench::read_layout(argv[1]), argv[2]);
        const bench::Flight flight = bench::read_flight("demo");
        bench::FlightPlayer player(flight, host);
        // Started once the panel and the flight are loaded, so the seconds column is a running
        // total of playing time alone.
        const auto start = std::chrono::steady_clock::now();
        long first_hour_kb = 0, most_kb = 0;
        std::printf("soak: %s, %zu gauges, the demo flight then its last state held\n", argv[1],
                    panel.gauges.size());
        std::printf("%6s %12s %12s %14s\n", "hour", "resident KB", "seconds", "calls recorded");
        for (int hour = 1; hour <= hours; ++hour) {
            // The target is counted from the start, not from the last call: hour 3 asks for three
            // times kTicksPerHour.
            player.play_to(hour * kTicksPerHour);
            const long kb = resident_kb();
            if (hour == 1)
                first_hour_kb = kb;
            // Keeps the peak, not the last reading, so memory that was given back before the end
            // still counts as growth.
            most_kb = std::max(most_kb, kb);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%6d %12ld %12.1f %14llu\n", hour, kb, s,
                        static_cast<unsigned long long>(host.calls().total()));
            // Output to a file or pipe is buffered; flushing shows each hour's row as it is done.
            std::fflush(stdout);
        }
        const long growth_kb = most_kb - first_hour_kb;
        std::printf("soak: %d simulated hours; resident memory after the first hour grew by %ld KB (at most "
                    "%ld KB)\n",
                    hours, growth_kb, most_kb);
        // With 50000 KB after the first hour, a peak of 50800 exits with 0 and a peak of 51100
        // with 1, the status a BenchError also gives.
        return growth_kb <= kFlatLimit_kb ? 0 : 1;
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
