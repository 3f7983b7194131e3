// The ground speed and drift gauge as a host sees it: records, the estimator, drums and needle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rows.h"

namespace {

using bench::Kind;
using test::kFixed;
using test::kNone;

constexpr const char* kGaugeName = "Korvo Ground Speed and Drift Gauge";
constexpr uint32_t kLatitudeToken = 0x47;
constexpr uint32_t kLongitudeToken = 0x48;
constexpr uint32_t kTickToken = 0x01;
constexpr uint32_t kHeadingToken = 0x56;
constexpr uint32_t kDrumToken = 0x3d;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Host units: 10001750 units are 90 degrees of latitude; longitude in degrees is the value
// times 1e-8 times 3.552713384847677e-7 times 360, east positive.
double latitude_units(double deg) { return deg * 10001750.0 / 90.0; }
double longitude_units(double east_deg) { return east_deg / (1e-8 * 3.552713384847677e-7 * 360.0); }

// 64800 ticks to the hour, 3437 nautical miles to the radian of arc.
double arc_rad(double speed_kt, double ticks) { return speed_kt * ticks / 64800.0 / 3437.0; }

double rad(double deg) { return deg * test::kPi / 180.0; }
double deg(double r) { return r * 180.0 / test::kPi; }

struct Fix {
    double lat_deg;
    double lon_deg; // east positive
};

// The end of a great-circle arc from `from` leaving on an initial course (sphere).
Fix travel(Fix from, double course_deg, double arc) {
    const double lat1 = rad(from.lat_deg), c = rad(course_deg);
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(arc) + std::cos(lat1) * std::sin(arc) * std::cos(c));
    const double dlon = std::atan2(std::sin(c) * std::sin(arc) * std::cos(lat1),
                                   std::cos(arc) - std::sin(lat1) * std::sin(lat2));
    return {deg(lat2), bench::fold_deg(from.lon_deg + deg(dlon))};
}

// Drum positions: 10 x n shows digit n; the strip's two ends (0 and 100) both show 0.
double drum_apart(double a, double b) {
    const double d = std::fabs(a - b);
    return std::fmin(d, 100.0 - d);
}

// The estimator and the meter's callbacks as a plain list of steps: each window an array whose
// entries move one place towards the front on each sample, every sine and cosine worked out where
// it is used, the track the mean direction of the courses entered (a course that is no number
// left out). Whatever the module keeps to do it faster, what it shows must follow this.
struct PlainDriftMeter {
    double distance_rad[36] = {}, elapsed_ticks[36] = {}, course_rad[18] = {};
    int courses = 0;
    double last_lat_rad = 0, last_lon_rad = 0, last_tick = 0;
    bool primed = false;
    double ground_speed_kt = 0, ground_track_deg = 0;

    static constexpr double kRadPerDeg = 0.017453292519444445;

    template <int N> static void shift(double (&entries)[N], double newest) {
        for (int i = 0; i < N - 1; ++i)
            entries[i] = entries[i + 1];
        entries[N - 1] = newest;
    }
    template <int N> static double sum(const double (&entries)[N]) {
        double total = 0;
        for (double e : entries)
            total += e;
        return total;
    }

    void update(double lat_units, double lon_units, double tick) {
        const double lat = lat_units * 8.998425275576774e-6 * kRadPerDeg;
        double west_deg = lon_units * 1e-8 * 3.552713384847677e-7 * -360;
        if (west_deg < -180)
            west_deg += 360;
        const double lon = west_deg * kRadPerDeg;
        if (!primed) {
            last_lat_rad = lat, last_lon_rad = lon, last_tick = tick;
            primed = true;
        }
        if (tick < last_tick)
            last_tick = tick;
        const double elapsed = tick - last_tick;
        if (elapsed < 3)
            return;
        const double a =
            std::pow(std::sin((last_lat_rad - lat) * 0.5), 2) +
            std::cos(lat) * std::cos(last_lat_rad) * std::pow(std::sin((last_lon_rad - lon) * 0.5), 2);
        const double half_chord = std::sqrt(a);
        const double d = 2 * std::asin(half_chord > 1 ? 1 : half_chord);
        shift(distance_rad, d);
        shift(elapsed_ticks, elapsed);
        ground_speed_kt = sum(distance_rad) * 3437 / (sum(elapsed_ticks) * 0.0000154320987654321);
        if (d > 0) {
            const double c = (std::sin(lat) - std::sin(last_lat_rad) * std::cos(d)) /
                             (std::sin(d) * std::cos(last_lat_rad));
            if (std::isfinite(c)) {
                const double t = std::acos(std::clamp(c, -1.0, 1.0));
                shift(course_rad, std::sin(lon - last_lon_rad) < 0 ? t : 6.283185307 - t);
                courses = std::min(courses + 1, 18);
                double east = 0, north = 0;
                for (int i = 18 - courses; i < 18; ++i) {
                    east += std::sin(course_rad[i]);
                    north += std::cos(course_rad[i]);
                }
                ground_track_deg = std::atan2(east, north) / kRadPerDeg;
                if (ground_track_deg < 0)
                    ground_track_deg += 360;
            }
        }
        last_tick = tick, last_lat_rad = lat, last_lon_rad = lon;
    }

    // Digit extraction with scale 0.0001; a ground speed that is no number gives 0.
    double digits(int steps) const {
        if (!std::isfinite(ground_speed_kt))
            return 0;
        double a = ground_speed_kt * 0.0001;
        for (int i = 0; i < steps; ++i)
            a = (a - std::trunc(a)) * 10;
        return a;
    }
    static double rolling(double a, double threshold, double gain) {
        const double t = std::trunc(a), f = a - t;
        return f >= threshold ? (t + (f - threshold) * gain) * 10 : t * 10;
    }
    // Units, tens, hundreds and thousands, at elements 1 to 4.
    std::vector<double> drums() const {
        return {digits(4) * 10, rolling(digits(3), 0.9, 10), rolling(digits(2), 0.99, 100),
                rolling(digits(1), 0.999, 1000)};
    }
    double drift_deg(double heading_deg) const {
        double a = ground_track_deg - heading_deg;
        if (a >= 180)
            a -= 360;
        if (a <= -180)
            a += 360;
        if (ground_speed_kt < 6 || std::isnan(a))
            return 0;
        return std::clamp(a, -35.0, 35.0);
    }
};

class DriftGauge : public ::testing::Test {
protected:
    void SetUp() override { reload(); }

    // A new host that loads the module afresh, so that the estimator starts from zero again.
    void reload() {
        gauge = nullptr;
        module = nullptr;
        host.reset();
        host = std::make_unique<bench::Host>();
        module = &host->load(test::module_path("Korvo_Drift"));
    }

    bench::Gauge& start() { return *(gauge = &host->start(*module, kGaugeName)); }

    void place(Fix f) {
        here = f;
        host->set(kLatitudeToken, latitude_units(f.lat_deg));
        host->set(kLongitudeToken, longitude_units(f.lon_deg));
    }

    // Starts the gauge at a position and runs the update that primes the estimator (tick 1).
    bench::Gauge& start_at(Fix f, double heading_deg = 0) {
        start();
        place(f);
        host->set(kHeadingToken, heading_deg);
        host->run_ticks(1);
        return *gauge;
    }

    // Samples taken every third tick, each after flying `speed_kt` on a course from the last.
    void fly(double course_deg, double speed_kt, int samples) {
        for (int i = 0; i < samples; ++i) {
            place(travel(here, course_deg, arc_rad(speed_kt, 3)));
            host->run_ticks(3);
        }
    }

    double drum(int index) const { return gauge->element(index)->value[1]; }
    double drift() const { return gauge->element(5)->value[0]; }

    // The counter's reading away from the moments its upper drums turn.
    double reading_kt() const {
        return 1000 * std::floor(drum(4) / 10) + 100 * std::floor(drum(3) / 10) +
               10 * std::floor(drum(2) / 10) + drum(1) / 10;
    }

    std::unique_ptr<bench::Host> host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
    Fix here = {0, 0};
};

TEST_F(DriftGauge, RecordsAreThoseOfTheMeter) {
    test::expect_one_gauge_module(*module, {kGaugeName, 0x262, 278, false, kNone});
    const test::FailureList list_f = {{{6, 0}}};
    const test::Table table_d = {{10, 173, -35}, {45, 45, -15}, {139, 6, 0}, {233, 45, 15}, {268, 173, 35}};
    bench::Gauge& g = start();
    // clang-format off
    test::expect_chain(g, {
        // kind              bitmap position    offset    flags   failures drive
        {Kind::StaticImage,  100,   {0, 0},     {0, 0},   0x4001, &list_f, test::unmoved()},
        {Kind::MovingImage,  110,   {160, 204}, {0, 0},   0x4003, &list_f, test::strip(kFixed, {kDrumToken, "units drum",     0, 100})},
        {Kind::MovingImage,  110,   {139, 204}, {0, 0},   0x4003, &list_f, test::strip(kFixed, {kDrumToken, "tens drum",      0, 100})},
        {Kind::MovingImage,  110,   {118, 204}, {0, 0},   0x4003, &list_f, test::strip(kFixed, {kDrumToken, "hundreds drum",  0, 100})},
        {Kind::MovingImage,  110,   {97, 204},  {0, 0},   0x4003, &list_f, test::strip(kFixed, {kDrumToken, "thousands drum", 0, 100})},
        {Kind::Needle,       120,   {139, 139}, {10, 10}, 0x4003, &list_f, test::needle(kHeadingToken, "drift angle", 6, table_d, {134, 10})},
    }, test::ChainEnd::NullList);
    test::expect_mouse_areas(g, {
        // kind                 box         cursor help flags event function
        {bench::AreaParent,     0, 0, 0, 0, -1,    0,   0,    0,    kNone},
        {bench::AreaEndParent,  0, 0, 0, 0, -1,    0,   0,    0,    kNone},
        {bench::AreaEnd,        0, 0, 0, 0, -1,    0,   0,    0,    kNone},
    });
    test::expect_pictures(*module, {
        // id width height
        {100, 278,  278},
        {110, 21,   308},
        {113, 21,   28},
        {120, 134,  21},
    });
    // clang-format on
    EXPECT_EQ(g.elements()[1].window_px[0], 21) << "the drum window is the mask's size";
    EXPECT_EQ(g.elements()[1].window_px[1], 28);
}

TEST_F(DriftGauge, ClicksHaveNoEffect) {
    bench::Gauge& g = start();
    host->clear_records();
    for (int y = 0; y < 278; y += 23)
        for (int x = 0; x < 278; x += 23)
            host->click(g, x, y);
    EXPECT_TRUE(host->key_events().empty());
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(DriftGauge, InstallBindsPositionThenTickAndUpdateRefreshesTickFirst) {
    bench::Gauge& g = start();
    auto tokens_of = [&](const char* service) {
        std::vector<uint32_t> tokens;
        for (const bench::ServiceCall& call : host->calls())
            if (call.service == service)
                tokens.push_back(bench::HostVariableView{call.args[0]}.token());
        return tokens;
    };
    std::vector<std::string> names;
    for (const bench::ServiceCall& call : host->calls())
        names.emplace_back(call.service);
    EXPECT_EQ(names, (std::vector<std::string>{"query_elements", "install_elements", "bind_variable",
                                               "bind_variable", "bind_variable", "prepare_mouse_areas",
                                               "register_mouse_areas", "initialize_elements"}));
    EXPECT_EQ(tokens_of("bind_variable"),
              (std::vector<uint32_t>{kLatitudeToken, kLongitudeToken, kTickToken}));
    const bench::Address bound_latitude = host->calls()[2].args[0];

    host->clear_records();
    host->update(g);
    names.clear();
    for (const bench::ServiceCall& call : host->calls())
        names.emplace_back(call.service);
    EXPECT_EQ(names, (std::vector<std::string>{"refresh_variable", "refresh_variable", "refresh_variable",
                                               "update_elements", "generate_elements", "draw_elements"}));
    EXPECT_EQ(tokens_of("refresh_variable"),
              (std::vector<uint32_t>{kTickToken, kLatitudeToken, kLongitudeToken}));
    EXPECT_EQ(host->calls()[1].args[0], bound_latitude) << "the records refreshed are the ones bound";
    for (const bench::ElementState& e : g.elements())
        EXPECT_TRUE(bound_latitude < e.record || bound_latitude >= e.record + 60)
            << "a module-level variable";
}

TEST_F(DriftGauge, ShowsNothingUntilTheFirstSampleThreeTicksAfterTheFirstUpdate) {
    start_at({10, 20}, 80);
    place(travel(here, 90, arc_rad(200, 3)));
    for (int tick = 2; tick <= 3; ++tick) {
        host->run_ticks(1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(drum(i), 0.0) << "tick " << tick << ", drum " << i;
        EXPECT_EQ(drift(), 0.0) << "tick " << tick;
    }
    host->run_ticks(1);
    EXPECT_NEAR(reading_kt(), 200, 1e-6);
    EXPECT_NEAR(drift(), 10, 1e-6) << "track 90 against heading 80";
}

TEST_F(DriftGauge, SamplesEveryThirdTickAndOverTheTicksThatPassed) {
    start_at({0, 0});
    // Moving on every tick: the reading changes only where a sample is taken.
    std::vector<double> readings;
    for (int tick = 2; tick <= 10; ++tick) {
        place(travel(here, 0, arc_rad(100 * tick, 1)));
        host->run_ticks(1);
        readings.push_back(reading_kt());
    }
    for (int tick = 2; tick <= 10; ++tick) {
        const bool sampled = tick == 4 || tick == 7 || tick == 10;
        const bool changed = readings[tick - 2] != (tick == 2 ? 0.0 : readings[tick - 3]);
        EXPECT_EQ(changed, sampled) << "tick " << tick;
    }
    // Ticks 2 to 4 flew 200 + 300 + 400 kt for a tick each: 300 kt over the three.
    EXPECT_NEAR(readings[2], 300, 1e-6);
}

TEST_F(DriftGauge, ACounterJumpOfTenGivesOneSampleOverTenTicks) {
    start_at({0, 0});
    host->set(kTickToken, 10);
    place(travel(here, 0, arc_rad(250, 10)));
    host->run_ticks(1);
    EXPECT_NEAR(reading_kt(), 250, 1e-6);
    host->run_ticks(2);
    EXPECT_NEAR(reading_kt(), 250, 1e-6) << "the next sample is 3 ticks after the jump";
    host->run_ticks(1);
    EXPECT_NEAR(reading_kt(), 250.0 * 10 / 13, 1e-6) << "standing still for 3 of 13 ticks";
}

TEST_F(DriftGauge, GroundSpeedIsTheAverageOverThirtySixSamples) {
    start_at({45, 10}, 80);
    fly(90, 200, 36);
    EXPECT_NEAR(reading_kt(), 200, 1e-6);
    fly(90, 400, 18);
    EXPECT_NEAR(reading_kt(), 300, 1e-6);
    fly(90, 400, 18);
    EXPECT_NEAR(reading_kt(), 400, 1e-6) << "the first 36 samples have left the window";

    // Standing still: zero arcs fill the window while the track keeps its last value.
    const double drift_deg = drift();
    fly(0, 0, 9);
    EXPECT_NEAR(reading_kt(), 300, 1e-6);
    EXPECT_EQ(drift(), drift_deg);
    fly(0, 0, 27);
    EXPECT_NEAR(reading_kt(), 0, 1e-9);
    EXPECT_EQ(drift(), 0.0) << "below 6 kt the needle stands at 0";
}

TEST_F(DriftGauge, FirstCourseIsTheTrackAtOnce) {
    // Along a meridian the arc cosine of the course works next to 1 or -1, where the rounding
    // of its argument grows to some 1e-4 degrees.
    constexpr double kOffMeridian_deg = 1e-6;
    constexpr double kAlongMeridian_deg = 1e-3;
    const struct {
        double course_deg, heading_deg, drift_deg, within_deg;
    } cases[] = {
        // clang-format off
        {90,  80,  10,  kOffMeridian_deg},    // the plain mean of 18 entries would give 5
        {0,   10,  -10, kAlongMeridian_deg},  // due north: courses come out as 360
        {0,   350, 10,  kAlongMeridian_deg},
        {180, 170, 10,  kAlongMeridian_deg},  // due south
        {225, 230, -5,  kOffMeridian_deg},
        {300, 290, 10,  kOffMeridian_deg},
        // clang-format on
    };
    for (const auto& c : cases) {
        reload();
        start_at({30, -40}, c.heading_deg);
        fly(c.course_deg, 150, 1);
        EXPECT_NEAR(drift(), c.drift_deg, c.within_deg) << "course " << c.course_deg;
    }
}

TEST_F(DriftGauge, FlightsAlongAMeridianKeepTheirTrack) {
    // Rounding puts the arc cosine's argument a hair beyond 1 or -1 on some of these samples;
    // next to 1 its rounding also grows, most for short arcs far north.
    constexpr double kWithin_deg = 5e-3;
    for (double lat_deg : {-60.0, -30.0, 0.0, 30.0, 60.0, 80.0})
        for (double speed_kt : {60.0, 250.0, 600.0})
            for (double course_deg : {0.0, 180.0}) {
                SCOPED_TRACE(std::to_string(lat_deg) + " deg, " + std::to_string(speed_kt) + " kt, course " +
                             std::to_string(course_deg));
                reload();
                start_at({lat_deg, 20}, course_deg + 10);
                for (int i = 0; i < 18; ++i) {
                    fly(course_deg, speed_kt, 1);
                    ASSERT_NEAR(drift(), -10, kWithin_deg) << "sample " << i + 1;
                }
                EXPECT_NEAR(reading_kt(), speed_kt, 1e-6);
            }
}

TEST_F(DriftGauge, OverThePoleTheReadingsStayNumbers) {
    // Up the meridian of 0, through the pole itself, and down the meridian of 180. The course
    // taken at the pole is a number too: 90 degrees of the host's latitude convert to a hair
    // short of the pole. A heading across both meridians shows any course as a drift other
    // than 0, which is where a track that is no number would put the needle.
    const double step_deg = deg(arc_rad(250, 3));
    start_at({90 - 6 * step_deg, 0}, 90);
    for (int i = -5; i <= 5; ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        place({90 - std::abs(i) * step_deg, i <= 0 ? 0.0 : 180.0});
        host->run_ticks(3);
        EXPECT_NEAR(reading_kt(), 250, 1e-3);
        EXPECT_NE(drift(), 0.0);
        EXPECT_LE(std::fabs(drift()), 35.0);
    }
    fly(180, 250, 18);
    EXPECT_EQ(drift(), 35.0) << "heading 90 on a track of 180";
}

TEST_F(DriftGauge, CoursesEitherSideOfNorthAverageToNorth) {
    start_at({50, 5}, 0);
    for (int i = 0; i < 18; ++i)
        fly(i % 2 ? 1 : 359, 180, 1);
    EXPECT_NEAR(drift(), 0, 1e-6) << "the plain mean would be 180 and pin the needle";
    host->set(kHeadingToken, 2);
    host->run_ticks(1);
    EXPECT_NEAR(drift(), -2, 1e-6);
}

TEST_F(DriftGauge, TrackIsTheMeanOfTheLastEighteenCourses) {
    start_at({-20, 100}, 100);
    fly(90, 300, 18);
    EXPECT_NEAR(drift(), -10, 1e-6);
    fly(120, 300, 9);
    EXPECT_NEAR(drift(), 5, 1e-6) << "nine courses of 90 and nine of 120 degrees";
    fly(120, 300, 9);
    EXPECT_NEAR(drift(), 20, 1e-6) << "the courses of 90 have left the window";
}

TEST_F(DriftGauge, DriftAngleFoldsLimitsAndNeedsSixKnots) {
    start_at({0, 0}, 340);
    fly(350, 5.9, 36);
    EXPECT_EQ(drift(), 0.0) << "5.9 kt holds the needle at 0 whatever the track";
    fly(350, 6.1, 36);
    EXPECT_NEAR(drift(), 10, 1e-6) << "from 6 kt the drift shows";
    fly(350, 100, 36); // fast enough that the samples standing still below keep it above 6 kt
    const struct {
        double heading_deg, drift_deg;
    } cases[] = {
        {10, -20}, {330, 20}, {350, 0}, {290, 35}, {50, -35}, {kNaN, 0},
    };
    for (const auto& c : cases) {
        host->set(kHeadingToken, c.heading_deg);
        host->run_ticks(1);
        EXPECT_NEAR(drift(), c.drift_deg, 1e-6) << "heading " << c.heading_deg;
    }

    // A difference of exactly 180 folds to -180 and back to 180, and shows as 35. The track is
    // read off the needle against a heading close to it, where the difference is exact.
    host->set(kHeadingToken, 350);
    host->run_ticks(1);
    const double track_deg = 350 + drift();
    host->set(kHeadingToken, track_deg - 180);
    host->run_ticks(1);
    EXPECT_EQ(drift(), 35.0);

    fly(10, 50, 18);
    host->set(kHeadingToken, 350);
    host->run_ticks(1);
    EXPECT_NEAR(drift(), 20, 1e-6) << "track 10 against heading 350";
}

// Half a circle along the equator in one sample: the haversine's half chord is exactly 1, so
// the arc is exactly pi and the elapsed ticks alone set the ground speed, to the last bit.
TEST_F(DriftGauge, DriftShowsFromExactlySixKnots) {
    const double half_circle_rad = 2 * std::asin(1.0);
    auto speed_kt = [&](double ticks) { return half_circle_rad * 3437 / (ticks * 0.0000154320987654321); };
    double six_kt_ticks = half_circle_rad * 3437 / (6 * 0.0000154320987654321);
    while (speed_kt(six_kt_ticks) > 6)
        six_kt_ticks = std::nextafter(six_kt_ticks, kInfinity);
    while (speed_kt(six_kt_ticks) < 6)
        six_kt_ticks = std::nextafter(six_kt_ticks, 0.0);
    ASSERT_EQ(speed_kt(six_kt_ticks), 6.0);
    const double below_ticks = std::nextafter(six_kt_ticks, kInfinity);
    ASSERT_LT(speed_kt(below_ticks), 6.0);

    const struct {
        double ticks;
        bool drift_shows;
    } cases[] = {{six_kt_ticks, true}, {below_ticks, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << speed_kt(c.ticks) << " kt");
        reload();
        start_at({0, 0}, 0); // tick 1
        place({0, 180});
        ASSERT_EQ((1 + c.ticks) - 1, c.ticks);
        host->set(kTickToken, 1 + c.ticks);
        host->update(*gauge);
        // A track of 90 or 270 against heading 0 pins the needle at one end.
        EXPECT_EQ(std::fabs(drift()), c.drift_shows ? 35.0 : 0.0);
    }
}

TEST_F(DriftGauge, NeedlePointsAtTableDAndTurnsSixDegreesAnUpdate) {
    // Along the equator, where flying on tick by tick keeps the track at 90 exactly.
    start_at({0, 30}, 90);
    fly(90, 200, 36);
    const struct {
        double drift_deg;
        int x, y;
    } cases[] = {{-35, 10, 173}, {-15, 45, 45}, {0, 139, 6}, {15, 233, 45}, {35, 268, 173}, {-50, 10, 173}};
    for (const auto& c : cases) {
        host->set(kHeadingToken, 90 - c.drift_deg);
        double previous_deg = gauge->element(5)->needle_deg;
        for (int update = 0; update < 40; ++update) {
            place(travel(here, 90, arc_rad(200, 1)));
            host->run_ticks(1);
            const double now_deg = gauge->element(5)->needle_deg;
            ASSERT_LE(std::fabs(bench::fold_deg(now_deg - previous_deg)), 6 + 1e-9)
                << "drift " << c.drift_deg;
            previous_deg = now_deg;
        }
        EXPECT_LT(test::off_target_deg(previous_deg, 139, 139, c.x, c.y), 1e-6) << "drift " << c.drift_deg;
    }
}

TEST_F(DriftGauge, DrumsRollAsAMechanicalCounter) {
    start_at({0, 0});
    const struct {
        double speed_kt;
        double units, tens, hundreds, thousands;
    } cases[] = {
        {123.45, 34.5, 20, 10, 0},
        {99.5, 95, 95, 5, 0},
        {999.5, 95, 95, 95, 5},
        {1000.0, 0, 0, 0, 10},
        {12345, 50, 40, 30, 20},
        {7.25, 72.5, 0, 0, 0},
        {1999.95, 99.5, 99.5, 99.5, 19.5},
        {1989.95, 99.5, 89.5, 90, 10},
    };
    for (const auto& c : cases) {
        fly(90, c.speed_kt, 36);
        SCOPED_TRACE(c.speed_kt);
        EXPECT_LT(drum_apart(drum(1), c.units), 1e-5) << drum(1);
        EXPECT_LT(drum_apart(drum(2), c.tens), 1e-5) << drum(2);
        EXPECT_LT(drum_apart(drum(3), c.hundreds), 1e-5) << drum(3);
        EXPECT_LT(drum_apart(drum(4), c.thousands), 1e-5) << drum(4);
    }
    // The host moves a strip by its range: position 10 x n puts cell n (28 px each) in the window.
    fly(90, 123.45, 36);
    EXPECT_NEAR(gauge->element(3)->strip_offset_px[1], 28, 1e-9);
    EXPECT_NEAR(gauge->element(1)->strip_offset_px[1], 34.5 * 2.8, 1e-6);
}

TEST_F(DriftGauge, AGroundSpeedThatIsNoNumberShowsZeroOnEveryDrum) {
    start_at({0, 0}, 90);
    fly(90, 456.7, 36);
    ASSERT_NEAR(reading_kt(), 456.7, 1e-6);
    host->set(kLatitudeToken, kNaN);
    host->run_ticks(3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(drum(i), 0.0) << "drum " << i;
}

TEST_F(DriftGauge, CrossingTheAntimeridianGivesTheShortArc) {
    // Longitudes east of 180 in the host's units convert below -180 west and are wrapped.
    const struct {
        double from_east_deg, to_east_deg, course_deg;
    } cases[] = {
        {179.999, -179.999, 90}, {179.999, 180.001, 90}, {-179.999, 179.999, 270},
        {180.001, 179.999, 270}, {190.0, 190.002, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from_east_deg) + " to " + std::to_string(c.to_east_deg));
        reload();
        start();
        host->set(kHeadingToken, c.course_deg);
        host->set(kLatitudeToken, 0);
        host->set(kLongitudeToken, longitude_units(c.from_east_deg));
        host->run_ticks(1);
        host->set(kLongitudeToken, longitude_units(c.to_east_deg));
        host->run_ticks(3);
        double step_deg = std::fabs(c.to_east_deg - c.from_east_deg);
        step_deg = std::fmin(step_deg, 360 - step_deg);
        // The estimator's degree is 3.1415926535 / 180 radians, so its full circle falls short of
        // 2 pi by 1.8e-10 radians: about a millimetre on an arc across the jump, 0.013 kt here.
        EXPECT_NEAR(reading_kt(), rad(step_deg) * 3437 / (3 / 64800.0), 0.02);
        EXPECT_NEAR(drift(), 0, 1e-6) << "track along the equator";
    }
}

TEST_F(DriftGauge, ACounterThatGoesBackTakesNoSampleThenMeasuresFromTheLastSample) {
    start_at({0, 0});
    fly(0, 240, 1); // the sample at tick 4
    ASSERT_NEAR(reading_kt(), 240, 1e-6);
    host->set(kTickToken, 0);
    place(travel(here, 0, arc_rad(480, 3)));
    host->run_ticks(1);
    EXPECT_NEAR(reading_kt(), 240, 1e-6) << "no sample in the update where the counter went back";
    host->run_ticks(2);
    EXPECT_NEAR(reading_kt(), 240, 1e-6);
    host->run_ticks(1);
    EXPECT_NEAR(reading_kt(), 360, 1e-6) << "3 ticks after tick 1: the arc from the sample before";
}

// The meter against the plain list of steps, update by update, over flights of every kind a host
// may fly: speeds from standing still to 2000 kt, turns, the antimeridian, a tick counter that
// stands, skips and goes back, positions, ticks and headings that are no number or -0.0, the gauge
// killed and installed again, and a second instance whose updates step the same estimator.
TEST_F(DriftGauge, ShowsWhatThePlainStepsGiveWhateverTheHostFeedsIt) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        reload();
        PlainDriftMeter plain;
        bench::Gauge* instances[2] = {&start(), nullptr};
        uint32_t state = seed;
        auto next = [&](uint32_t n) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % n;
        };
        Fix at = {50.0 - 30.0 * seed, 179.5};
        double course_deg = 0, speed_kt = 0, tick = 100, heading_deg = 0;
        for (int u = 0; u < 3000; ++u) {
            if (u % 60 == 0) {
                course_deg = next(360);
                speed_kt = next(4) == 0 ? 0 : next(2000);
                heading_deg = course_deg + static_cast<double>(next(60)) - 30;
            }
            const uint32_t event = next(100);
            double step_ticks = event < 80 ? 1 : event < 85 ? 0 : event < 90 ? 2 : event < 95 ? 10 : -30;
            if (tick + step_ticks < 0)
                step_ticks = 1;
            at = travel(at, course_deg, arc_rad(speed_kt, std::max(step_ticks, 0.0)));
            tick += step_ticks;
            double lat = latitude_units(at.lat_deg), lon = longitude_units(at.lon_deg), tick_read = tick;
            const double heading_read = event % 20 == 7 ? kNaN : heading_deg;
            // A jump to -0.0, and values that are no number, which spoil the windows for 36
            // samples: a few, far apart.
            if (u == 500)
                lat = -0.0, lon = -0.0;
            if (u == 700)
                lat = kNaN;
            if (u == 1300)
                tick_read = kNaN;
            if (u == 1700)
                lat = kInfinity;
            if (u == 2300)
                lon = kNaN;
            if (u == 1000)
                host->kill(*instances[0]);
            if (u == 1100)
                instances[0] = &start();
            if (u == 1500)
                instances[1] = &start();
            bench::Gauge* g = u >= 1000 && u < 1100 ? nullptr : instances[instances[1] && u % 2 ? 1 : 0];
            host->set(kLatitudeToken, lat);
            host->set(kLongitudeToken, lon);
            host->set(kTickToken, tick_read);
            host->set(kHeadingToken, heading_read);
            if (!g)
                continue; // no gauge on the panel: nothing runs the estimator
            host->update(*g);
            plain.update(lat, lon, tick_read);
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << "update " << u << ": ground speed "
                                            << plain.ground_speed_kt << ", track " << plain.ground_track_deg);
            const std::vector<double> drums = plain.drums();
            for (int i = 0; i < 4; ++i)
                ASSERT_LT(drum_apart(g->element(i + 1)->value[1], drums[i]), 1e-6) << "drum " << i + 1;
            ASSERT_NEAR(g->element(5)->value[0], plain.drift_deg(heading_read), 1e-6);
        }
    }
}

TEST_F(DriftGauge, StateLastsThroughKillAndReinstallAndStartsAfreshAtLoad) {
    bench::Gauge& g = start_at({40, -70}, 0);
    fly(0, 300, 36);
    ASSERT_NEAR(reading_kt(), 300, 1e-6);
    host->kill(g);
    // Flown on at 600 kt while the gauge is away: the first sample after it returns measures
    // from the last sample before, over the 30 ticks that passed.
    place(travel(here, 0, arc_rad(600, 30)));
    host->run_ticks(30);
    host->update(start());
    EXPECT_NEAR(reading_kt(), (35 * 3 * 300 + 30 * 600) / (35 * 3 + 30.0), 1e-6);
    EXPECT_NEAR(drift(), 0, 1e-3) << "due north";

    reload();
    start_at(here, 90);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(drum(i), 0.0) << "drum " << i;
    fly(0, 300, 1);
    EXPECT_NEAR(reading_kt(), 300, 1e-6) << "a window of one sample";
    EXPECT_EQ(drift(), -35.0) << "a track of one course";
}

} // namespace
