// How well the drift meter tells the truth: flights through the bench against WGS84 (GeographicLib).
//
// drift_benchmark [MODULE]: flies each flight through the bench with the Korvo_Drift module,
// reads the counter and the needle on every tick, and compares them with the ground speed and
// drift of the flight, measured on the WGS84 ellipsoid with GeographicLib from the positions
// flown. Prints Markdown tables of the largest errors and the time sixty minutes of flight take.
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/aircraft/flight.h"
#include "bench/host/host.h"

namespace {

constexpr const char* kGaugeName = "Korvo Ground Speed and Drift Gauge";
// A nautical mile is 1852 m and an hour 3600 s, so 1 m/s is about 1.944 kt.
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
constexpr int kTicks = bench::kTicksPerSecond;

constexpr double kAirspeed_kt = 250;
constexpr double kWind_kt = 40;
constexpr double kWindFromRightOfHeading_deg = 60;
// Steady flights are planned and flown one second longer than this, so that the last measured tick
// still has a later neighbour for truth_at.
constexpr double kSteadyFlight_s = 60;
constexpr double kSettled_s = 6; // the ground-speed window: 36 samples of 3 ticks
// Both bounds are inclusive and apply to the size of an error, not its sign. They judge the steady
// flights and so decide the exit status; the turn and acceleration rows are printed without being
// held to them.
constexpr double kSpeedBound_pct = 0.6;
constexpr double kDriftBound_deg = 1.0;

constexpr double kPi = 3.14159265358979323846;

double degrees(double rad) { return rad * 180 / kPi; }

double fold_deg(double deg) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction either way
    // brings it into (-180, 180]: 350 becomes -10, -190 becomes 170 and -180 becomes 180.
    double d = std::fmod(deg, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

// What the bench showed on one tick, and where the flight was and thought it was going.
struct Tick {
    double latitude_deg;
    double longitude_deg;
    double heading_deg;
    // The flight source's own speed and track are kept to be compared with GeographicLib; the
    // meter's errors are worked out from the positions and heading instead.
    double flight_speed_kt;
    double flight_track_deg;
    double reading_kt;
    double needle_deg;
};

// How far the flight source's own ground velocity is from GeographicLib's, over the steady flights.
struct Agreement {
    double speed = 0; // relative
    double track_deg = 0;
};
// Raised by worst_between through the pointer steady_tables hands it, so it holds its result once
// steady_tables has run; main prints it after that.
Agreement g_agreement;

// Signed, without a minus sign on a value that rounds to zero.
std::string signed_text(double v, int decimals) {
    // One unit of the last printed place. With 2 decimals it is 0.01, so -0.004 is replaced by 0.0
    // and prints as +0.00, where printf alone would give -0.00.
    const double unit = std::pow(10.0, -decimals);
    char text[32];
    std::snprintf(text, sizeof text, "%+.*f", decimals, std::fabs(v) < unit / 2 ? 0.0 : v);
    return text;
}

double counter_reading_kt(const bench::Gauge& gauge) {
    // A drum's value is ten times the digit it shows, so 57 is a drum seven tenths of the way from
    // 5 to 6.
    auto drum = [&](int index) { return gauge.element(index)->value[1]; };
    // The upper three drums count by the digit they have reached, and the lowest keeps its
    // fraction so that the reading is continuous. Drums 4 to 1 at 0, 20, 57 and 75 read 0 + 200 +
    // 50 + 7.5 = 257.5 kt.
    return 1000 * std::floor(drum(4) / 10) + 100 * std::floor(drum(3) / 10) + 10 * std::floor(drum(2) / 10) +
           drum(1) / 10;
}

// Every tick of a flight, from its start (tick 0) on; a fresh host loads the module each time,
// so that every flight starts with the estimator at zero.
std::vector<Tick> fly(const std::string& module_path, const bench::FlightPlan& plan, int ticks) {
    bench::Host host;
    const bench::Module& module = host.load(module_path);
    bench::Gauge& gauge = host.start(module, kGaugeName);
    bench::FlightSource flight(plan);
    std::vector<Tick> flown;
    auto record = [&] {
        // State and gauge are read at the same moment, so a Tick pairs the reading with the
        // position it belongs to.
        const bench::FlightState& s = flight.state();
        flown.push_back({s.latitude_deg, s.longitude_deg, s.heading_deg, s.ground_speed_kt, s.track_deg,
                         counter_reading_kt(gauge), gauge.element(5)->value[0]});
    };
    // Recording the start before any advance makes the index in the result equal the tick number;
    // the result holds ticks + 1 entries.
    record();
    for (int i = 0; i < ticks; ++i) {
        // One tick per call, so that no tick passes unrecorded: truth_at relies on neighbouring
        // entries being exactly one tick apart.
        bench::fly(host, flight, 1);
        record();
    }
    return flown;
}

struct Truth {
    double ground_speed_kt;
    double track_deg;
    double drift_deg;
};

// The ground velocity at tick k on WGS84: the geodesic from the tick before to the tick after.
Truth truth_at(const std::vector<Tick>& flown, size_t k) {
    // Needs a neighbour on both sides: k must be at least 1 and k + 1 a valid index. Centring on k
    // puts the truth at the moment of the reading rather than half a tick off.
    const Tick& a = flown[k - 1];
    const Tick& b = flown[k + 1];
    double distance_m, azimuth1_deg, azimuth2_deg;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude_deg, a.longitude_deg, b.latitude_deg, b.longitude_deg,
                                             distance_m, azimuth1_deg, azimuth2_deg);
    // The azimuth changes along a geodesic, so the track at the middle is taken halfway between
    // the two ends. Folding the difference first matters near south: from 179.9 to -179.9 it is
    // 0.2 and the middle 180, where a plain average gives 0. The result can lie outside (-180,
    // 180], so users fold their differences.
    const double track_deg = azimuth1_deg + fold_deg(azimuth2_deg - azimuth1_deg) / 2;
    // The two positions are two ticks apart, which is 2 / kTicks seconds. Drift comes out positive
    // when the track lies to the right of the heading.
    return {distance_m / (2.0 / kTicks) * kKnotsPerMetreSecond, track_deg,
            fold_deg(track_deg - flown[k].heading_deg)};
}

// The largest errors over a stretch of a flight, with the truth where each was largest.
struct Worst {
    double speed_error_pct = 0;
    double speed_truth_kt = 0;
    double drift_error_deg = 0;
    double drift_truth_deg = 0;
};

Worst worst_between(const std::vector<Tick>& flown, double from_s, double to_s,
                    Agreement* agreement = nullptr) {
    Worst w;
    // The last entry has no later neighbour, so size - 2 is the last usable index. The caller must
    // supply at least two entries, and from_s must be at least one tick, because truth_at also
    // looks one back.
    const size_t last = std::min<size_t>(flown.size() - 2, static_cast<size_t>(std::lround(to_s * kTicks)));
    for (size_t k = static_cast<size_t>(std::lround(from_s * kTicks)); k <= last; ++k) {
        const Truth t = truth_at(flown, k);
        if (agreement) {
            agreement->speed =
                std::max(agreement->speed, std::fabs(flown[k].flight_speed_kt / t.ground_speed_kt - 1));
            // The truth's track is not folded and may differ from the source's by a whole turn, so
            // the difference is folded before its size is taken.
            agreement->track_deg =
                std::max(agreement->track_deg, std::fabs(fold_deg(flown[k].flight_track_deg - t.track_deg)));
        }
        // Positive when the counter reads high: 252.5 kt against a true 250 gives +1 %.
        const double speed_pct = (flown[k].reading_kt / t.ground_speed_kt - 1) * 100;
        const double drift_deg = flown[k].needle_deg - t.drift_deg;
        // With >= rather than >, the first tick is taken even if its error is exactly zero, so the
        // truth beside it is filled in. Among equal errors the latest wins.
        if (std::fabs(speed_pct) >= std::fabs(w.speed_error_pct)) {
            w.speed_error_pct = speed_pct;
            w.speed_truth_kt = t.ground_speed_kt;
        }
        // Tracked apart from the speed, so the two truths in a Worst may come from different
        // ticks.
        if (std::fabs(drift_deg) >= std::fabs(w.drift_error_deg)) {
            w.drift_error_deg = drift_deg;
            w.drift_truth_deg = t.drift_deg;
        }
    }
    return w;
}

bench::FlightPlan steady(double lat_deg, double lon_deg, double heading_deg, bench::Wind wind) {
    // A single leg holds heading, airspeed and wind throughout; its extra second matches the extra
    // second the callers fly.
    return {.start = {lat_deg, lon_deg, heading_deg, kAirspeed_kt},
            .legs = {{.duration_s = kSteadyFlight_s + 1, .wind = wind}}};
}

// The heading that holds a track against a wind (for a wind weaker than the airspeed).
double heading_for_track(double track_deg, bench::Wind wind) {
    // The part of the wind that blows across the track, positive from the right. The heading must
    // lean into it until the airspeed's sideways part cancels it: for track 0 with 40 kt from 090,
    // asin(40 / 250) gives heading 9.2, and for track 180 it gives 170.8.
    const double cross_kt = wind.speed_kt * std::sin((wind.from_deg - track_deg) * kPi / 180);
    return track_deg + degrees(std::asin(cross_kt / kAirspeed_kt));
}

struct Column {
    const char* title;
    double heading_deg; // with the wind from 60 degrees right of it, or
    bool holds_track;   // the heading that holds this track in a wind from 090
};

void steady_tables(const std::string& module_path, bool& within_bounds) {
    // Nine latitudes by ten columns are flown once each and kept in rows, so both tables below are
    // printed from the same flights.
    std::vector<Column> columns;
    // Titles pair with headings by position: entry 3, "135", is flown at 45 * 3.
    static const char* const kHeadings[] = {"000", "045", "090", "135", "180", "225", "270", "315"};
    for (int i = 0; i < 8; ++i)
        columns.push_back({kHeadings[i], 45.0 * i, false});
    columns.push_back({"track N", 0, true});
    columns.push_back({"track S", 180, true});

    std::vector<std::vector<Worst>> rows;
    // The table prints a row's latitude as its index times 10, so a change to the start or step
    // here must be made there too.
    for (int lat_deg = 0; lat_deg <= 80; lat_deg += 10) {
        rows.emplace_back();
        for (const Column& c : columns) {
            // The sum is passed on unfolded: heading 315 gives a wind from 375, the same direction
            // as 015.
            const bench::Wind wind = c.holds_track
                                         ? bench::Wind{90, kWind_kt}
                                         : bench::Wind{c.heading_deg + kWindFromRightOfHeading_deg, kWind_kt};
            const double heading_deg = c.holds_track ? heading_for_track(c.heading_deg, wind) : c.heading_deg;
            const auto flown = fly(module_path, steady(lat_deg, 10, heading_deg, wind),
                                   static_cast<int>((kSteadyFlight_s + 1) * kTicks));
            const Worst w = worst_between(flown, kSettled_s, kSteadyFlight_s, &g_agreement);
            // Combined with &=, so one flight out of bounds keeps the verdict false whatever
            // follows.
            within_bounds &= std::fabs(w.speed_error_pct) <= kSpeedBound_pct &&
                             std::fabs(w.drift_error_deg) <= kDriftBound_deg;
            rows.back().push_back(w);
        }
    }

    // Prints one Markdown table; cell turns a Worst into the text of its figure, which lets one
    // layout serve both speed and drift.
    auto table = [&](const char* title, auto cell) {
        std::printf("%s\n\n| latitude |", title);
        for (const Column& c : columns)
            std::printf(" %s |", c.title);
        std::printf("\n|---|");
        for (size_t i = 0; i < columns.size(); ++i)
            std::printf("---:|");
        std::printf("\n");
        for (size_t r = 0; r < rows.size(); ++r) {
            std::printf("| %d |", static_cast<int>(r * 10));
            for (const Worst& w : rows[r])
                std::printf(" %s |", cell(w).c_str());
            std::printf("\n");
        }
        std::printf("\n");
    };
    std::printf(
        "Steady flight at %.0f kt true airspeed in a %.0f kt wind, from %.0f s to %.0f s; columns are the "
        "heading (wind from %.0f degrees right of it) or the track held (wind from 090).\n\n",
        kAirspeed_kt, kWind_kt, kSettled_s, kSteadyFlight_s, kWindFromRightOfHeading_deg);
    table("Largest ground-speed error, % of the truth:",
          [](const Worst& w) { return signed_text(w.speed_error_pct, 2); });
    table("Largest drift error, degrees:", [](const Worst& w) { return signed_text(w.drift_error_deg, 3); });
}

struct Stretch {
    const char* what;
    double from_s;
    double to_s;
};

// The legs of a plan have to last length_s plus the extra second other_table flies, as 20 + 60 +
// 31 = 111 does for a length of 110. The number of stretches also matters: one marks a steady
// flight.
struct Flight {
    const char* name;
    bench::FlightPlan plan;
    double length_s;
    std::vector<Stretch> stretches;
};

std::vector<Flight> other_flights() {
    const bench::Wind calm = {0, 0};
    const bench::Wind from_300 = {300, kWind_kt};
    // The flights across 180 E start close enough to cross inside the window, after roughly 33 s
    // eastbound and 43 s westbound. The turn is 60 s at 3 degrees a second, 180 in all, and the
    // acceleration 60 s at 2.5 kt/s, 150 kt. Their stretches begin 6 s after a leg changes, at 26
    // and 86 s, to let the speed window refill.
    return {
        {"due north, calm, 45 N", steady(45, 10, 0, calm), kSteadyFlight_s, {{"6 s to 60 s", 6, 60}}},
        {"due south, calm, 45 N", steady(45, 10, 180, calm), kSteadyFlight_s, {{"6 s to 60 s", 6, 60}}},
        {"across 180 E eastbound, 30 N",
         steady(30, 179.95, 80, from_300),
         kSteadyFlight_s,
         {{"6 s to 60 s", 6, 60}}},
        {"across 180 E westbound, 65 N",
         steady(65, -179.9, 260, from_300),
         kSteadyFlight_s,
         {{"6 s to 60 s", 6, 60}}},
        {"standard-rate 180 turn right, 50 N",
         {.start = {50, 10, 0, kAirspeed_kt},
          .legs = {{.duration_s = 20, .wind = from_300},
                   {.duration_s = 60, .turn_rate_deg_s = 3},
                   {.duration_s = 31}}},
         110,
         {{"in the turn, 6 s in to the end", 26, 80}, {"6 s after rolling out to 110 s", 86, 110}}},
        {"acceleration 150 to 300 kt at 2.5 kt/s, 30 N",
         {.start = {30, 10, 90, 150},
          .legs = {{.duration_s = 20, .wind = from_300},
                   {.duration_s = 60, .acceleration_kt_s = 2.5},
                   {.duration_s = 31}}},
         110,
         {{"accelerating, 6 s in to the end", 26, 80}, {"6 s after, to 110 s", 86, 110}}},
    };
}

void other_table(const std::string& module_path, bool& within_bounds) {
    std::printf(
        "Other flights (%.0f kt wind from 300 unless calm), with the true ground speed and drift where "
        "each error was largest:\n\n",
        kWind_kt);
    std::printf(
        "| flight | measured | true ground speed (kt) | error (%%) | true drift (deg) | error (deg) |\n");
    std::printf("|---|---|---:|---:|---:|---:|\n");
    for (const Flight& f : other_flights()) {
        const auto flown = fly(module_path, f.plan, static_cast<int>((f.length_s + 1) * kTicks));
        for (const Stretch& s : f.stretches) {
            const Worst w = worst_between(flown, s.from_s, s.to_s);
            std::printf("| %s | %s | %.1f | %s | %s | %s |\n", f.name, s.what, w.speed_truth_kt,
                        signed_text(w.speed_error_pct, 2).c_str(), signed_text(w.drift_truth_deg, 2).c_str(),
                        signed_text(w.drift_error_deg, 3).c_str());
            // A flight with one stretch counts towards the verdict. The turn and the acceleration
            // have two and are reported without being judged, so splitting a steady flight's
            // stretch would take it out of the verdict.
            if (f.stretches.size() == 1)
                within_bounds &= std::fabs(w.speed_error_pct) <= kSpeedBound_pct &&
                                 std::fabs(w.drift_error_deg) <= kDriftBound_deg;
        }
    }
    std::printf("\n");
}

// Sixty simulated minutes through the bench with the meter running, and the flight source alone.
void timing(const std::string& module_path) {
    // At 0.2 degrees a second the hour makes 720 degrees, two full circles, so the meter meets the
    // wind from every side.
    const bench::FlightPlan plan = {
        .start = {47, 8, 0, kAirspeed_kt},
        .legs = {{.duration_s = 3600, .turn_rate_deg_s = 0.2, .wind = bench::Wind{300, kWind_kt}}}};
    const int ticks = 3600 * kTicks;
    using Clock = std::chrono::steady_clock;

    // Timed on the same plan to show how much of the total below is the flight source; it is
    // printed beside the total, not subtracted.
    bench::FlightSource alone(plan);
    const auto alone_start = Clock::now();
    for (int i = 0; i < ticks; ++i)
        alone.advance();
    const double alone_ms = std::chrono::duration<double, std::milli>(Clock::now() - alone_start).count();

    bench::Host host;
    const bench::Module& module = host.load(module_path);
    // Loading and starting happen before the clock starts, so the figure covers running ticks
    // alone.
    host.start(module, kGaugeName);
    bench::FlightSource flight(plan);
    const auto start = Clock::now();
    bench::fly(host, flight, ticks);
    const double total_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("Sixty simulated minutes (%d ticks) through the bench with the meter running: %.0f ms "
                "(%.2f us a tick; the flight source alone %.0f ms).\n",
                ticks, total_ms, total_ms * 1000 / ticks, alone_ms);
}

} // namespace

int main(int argc, char** argv) {
    const std::string module_path = argc > 1 ? argv[1] : DRIFT_MODULE_PATH;
    try {
        bool within_bounds = true;
        std::printf("Korvo_Drift against the WGS84 truth (GeographicLib), flown through the bench.\n\n");
        // Runs before the agreement is printed below, since it is what fills g_agreement.
        steady_tables(module_path, within_bounds);
        other_table(module_path, within_bounds);
        std::printf("Every steady flight after %.0f s within %.1f %% and %.0f degree: %s\n\n", kSettled_s,
                    kSpeedBound_pct, kDriftBound_deg, within_bounds ? "yes" : "NO");
        std::printf(
            "The flight source's own ground velocity agrees with GeographicLib's to %.1e of the speed and "
            "%.1e degrees of track on every tick of the steady flights.\n\n",
            g_agreement.speed, g_agreement.track_deg);
        timing(module_path);
        // Timing has no part in the status. A BenchError also ends with 1, but its message goes to
        // stderr, apart from the Markdown.
        return within_bounds ? 0 : 1;
    } catch (const bench::BenchError& e) {
        std::fprintf(stderr, "drift_benchmark: %s\n", e.what());
        return 1;
    }
}
