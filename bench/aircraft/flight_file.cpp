// Reading flights, their token changes and motion legs, and playing them into a host.
#include "bench/aircraft/flight_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/host/files.h"
#include "bench/host/module_file.h"
#include "bench/host/text_lines.h"

namespace bench {
namespace {

constexpr double kMaxDuration_s = 24 * 3600;
constexpr const char* kDemoName = "demo";
constexpr double kMaxTank_lb = 100000;

std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string token_text(uint32_t token) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x (%u)", token, token);
    return text;
}

struct Reader {
    const std::string& path;
    const TextLine& line;

    [[noreturn]] void fail(const std::string& why) const {
        throw BenchError(path + ":" + std::to_string(line.number) + ": " + why);
    }
    const std::string& word(size_t i, const char* what) const {
        if (i >= line.words.size())
            fail(std::string("the ") + what + " is missing");
        return line.words[i];
    }
    double number(size_t i, const char* what) const {
        const auto v = parse_number(word(i, what));
        if (!v)
            fail(std::string("the ") + what + " \"" + echo(line.words[i]) + "\" is not a number");
        return *v;
    }
    double seconds(size_t i, const char* what) const {
        const double s = number(i, what);
        if (s < 0 || s > kMaxDuration_s)
            fail(std::string("the ") + what + " " + echo(line.words[i]) +
                 " is not a time from 0 to 86400 seconds");
        return s;
    }
};

// The words after `start` or `leg`: each keyword once, followed by its numbers.
struct Keyword {
    const char* word;
    std::vector<const char*> values; // what each number is, for messages
};

std::map<std::string, std::vector<double>> keywords(const Reader& r, size_t from,
                                                    const std::vector<Keyword>& allowed) {
    std::string expected;
    for (size_t i = 0; i < allowed.size(); ++i)
        expected += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + std::string(allowed[i].word);
    std::map<std::string, std::vector<double>> given;
    for (size_t i = from; i < r.line.words.size();) {
        const std::string& w = r.line.words[i];
        const auto k =
            std::find_if(allowed.begin(), allowed.end(), [&](const Keyword& k) { return w == k.word; });
        if (k == allowed.end())
            r.fail("unknown word \"" + echo(w) + "\" in `" + echo(r.line.words[0]) + "` (expected " +
                   expected + ")");
        if (given.count(w))
            r.fail("\"" + echo(w) + "\" is given twice");
        std::vector<double>& numbers = given[w];
        for (const char* what : k->values)
            numbers.push_back(r.number(++i, what));
        ++i;
    }
    return given;
}

FlightStart start_of(const Reader& r) {
    const auto given = keywords(r, 1,
                                {{"lat", {"latitude in degrees"}},
                                 {"lon", {"longitude in degrees"}},
                                 {"heading", {"heading in degrees"}},
                                 {"airspeed", {"airspeed in knots"}}});
    if (!given.count("lat") || !given.count("lon"))
        r.fail("expected: start lat LAT lon LON [heading DEG] [airspeed KT]");
    auto value = [&](const char* w) { return given.count(w) ? given.at(w)[0] : 0.0; };
    FlightStart start{value("lat"), value("lon"), value("heading"), value("airspeed")};
    check_start(start, r.path + ":" + std::to_string(r.line.number));
    return start;
}

Leg leg_of(const Reader& r) {
    Leg leg;
    leg.duration_s = r.seconds(1, "leg's length");
    const auto given = keywords(r, 2,
                                {{"heading", {"heading in degrees"}},
                                 {"turn", {"turn rate in degrees a second"}},
                                 {"airspeed", {"airspeed in knots"}},
                                 {"accelerate", {"acceleration in knots a second"}},
                                 {"wind", {"wind direction (from) in degrees", "wind speed in knots"}}});
    for (const auto& [w, v] : given) {
        if (w == "heading")
            leg.heading_deg = v[0];
        else if (w == "turn")
            leg.turn_rate_deg_s = v[0];
        else if (w == "airspeed")
            leg.airspeed_kt = v[0];
        else if (w == "accelerate")
            leg.acceleration_kt_s = v[0];
        else
            leg.wind = Wind{v[0], v[1]};
    }
    check_leg(leg, r.path + ":" + std::to_string(r.line.number));
    return leg;
}

EngineSetup engine_of(const Reader& r) {
    const auto given =
        keywords(r, 1, {{"fuel", {"first tank's fuel in pounds", "second tank's fuel in pounds"}}});
    EngineSetup setup;
    if (given.count("fuel")) {
        const std::vector<double>& lb = given.at("fuel");
        if (!(lb[0] >= 0 && lb[1] >= 0 && lb[0] <= kMaxTank_lb && lb[1] <= kMaxTank_lb))
            r.fail("a tank holds from 0 to " + number_text(kMaxTank_lb) + " pounds");
        setup = EngineSetup{lb[0], lb[1]};
    }
    return setup;
}

// The tokens a flight's motion writes; a flight with a start may not also set them.
const char* flown_token(uint32_t token) {
    switch (token) {
    case kLatitudeToken: return "the latitude";
    case kLongitudeToken: return "the longitude";
    case kHeadingToken: return "the heading";
    default: return nullptr;
    }
}

uint32_t token_of(const Reader& r, const std::map<std::string, uint32_t>& names, size_t i) {
    const std::string& w = r.word(i, "token");
    uint32_t token = 0;
    if (auto named = names.find(w); named != names.end()) {
        token = named->second;
    } else if (auto whole = parse_whole(w); whole && *whole > 0 && *whole <= 0xffffffffLL) {
        token = static_cast<uint32_t>(*whole);
    } else {
        r.fail("\"" + echo(w) + "\" is neither a token number nor a name given with `name`");
    }
    if (token == Host::kTickToken)
        r.fail("token 1 is the tick counter, which the bench advances itself");
    return token;
}

constexpr int kMaxClick_px = 16384;

FlightClick click_of(const Reader& r, double at_s) {
    const auto& w = r.line.words;
    if (w.size() != 7)
        r.fail("expected: at TIME click MODULE \"GAUGE NAME\" X Y");
    FlightClick click{r.line.number, at_s, w[3], w[4], 0, 0};
    if (click.module.empty() || click.gauge.empty())
        r.fail("the module and the gauge name must not be empty");
    int* point[] = {&click.x_px, &click.y_px};
    for (int i = 0; i < 2; ++i) {
        const auto v = parse_whole(w[5 + i]);
        if (!v || *v < 0 || *v > kMaxClick_px)
            r.fail(std::string("the click's ") + (i == 0 ? "x" : "y") + " \"" + echo(w[5 + i]) +
                   "\" is not a whole number of pixels from 0 to " + std::to_string(kMaxClick_px));
        *point[i] = static_cast<int>(*v);
    }
    return click;
}

} // namespace

Flight parse_flight(const std::string& text, const std::string& path) {
    Flight flight;
    flight.path = path;
    bool timed = false;
    int duration_line = 0, start_line = 0, engine_line = 0;
    std::vector<int> leg_lines;
    for (const TextLine& line : split_lines(text, path)) {
        const Reader r{path, line};
        const std::string& statement = line.words[0];
        if (statement == "name") {
            const std::string& name = r.word(1, "name");
            if (parse_number(name))
                r.fail("a name cannot be a number: \"" + echo(name) + "\"");
            const auto token = parse_whole(r.word(2, "token"));
            if (!token || *token <= 0 || *token > 0xffffffffLL || line.words.size() != 3)
                r.fail("expected: name NAME TOKEN (a token number such as 349 or 0x56)");
            if (*token == Host::kTickToken)
                r.fail("token 1 is the tick counter, which the bench advances itself");
            if (!flight.names.emplace(name, static_cast<uint32_t>(*token)).second)
                r.fail("the name \"" + echo(name) + "\" is already given");
        } else if (statement == "duration") {
            if (line.words.size() != 2)
                r.fail("expected: duration SECONDS");
            flight.duration_s = r.seconds(1, "duration");
            if (flight.duration_s <= 0)
                r.fail("a flight lasts longer than 0 seconds");
            timed = true;
            duration_line = line.number;
        } else if (statement == "at") {
            FlightChange change{line.number, r.seconds(1, "time"), 0, false, 0, 0};
            const std::string& verb = r.word(2, "change (set, ramp or click)");
            if (verb == "click") {
                flight.clicks.push_back(click_of(r, change.at_s));
                continue;
            }
            if (verb != "set" && verb != "ramp")
                r.fail("unknown change \"" + verb + "\" (expected set, ramp or click)");
            change.token = token_of(r, flight.names, 3);
            change.value = r.number(4, "value");
            if (verb == "set") {
                if (line.words.size() != 5)
                    r.fail("expected: at TIME set TOKEN VALUE");
            } else if (verb == "ramp") {
                if (line.words.size() != 7 || line.words[5] != "over")
                    r.fail("expected: at TIME ramp TOKEN VALUE over SECONDS");
                change.ramp = true;
                change.over_s = r.seconds(6, "ramp's length");
                if (change.over_s <= 0)
                    r.fail("a ramp lasts longer than 0 seconds; use set for a step");
            }
            flight.changes.push_back(change);
        } else if (statement == "start") {
            if (flight.plan)
                r.fail("the flight already starts on line " + std::to_string(start_line));
            flight.plan = FlightPlan{start_of(r), {}, {}};
            start_line = line.number;
        } else if (statement == "leg") {
            if (!flight.plan)
                r.fail("a leg flies on from a start: give `start lat LAT lon LON ...` before the first leg");
            flight.plan->legs.push_back(leg_of(r));
            leg_lines.push_back(line.number);
        } else if (statement == "engine") {
            if (flight.engine)
                r.fail("the flight already has an engine on line " + std::to_string(engine_line));
            flight.engine = engine_of(r);
            engine_line = line.number;
        } else {
            r.fail("unknown statement \"" + echo(statement) +
                   "\" (expected name, duration, at, start, leg or engine)");
        }
    }
    std::stable_sort(flight.changes.begin(), flight.changes.end(),
                     [](const FlightChange& a, const FlightChange& b) { return a.at_s < b.at_s; });
    std::stable_sort(flight.clicks.begin(), flight.clicks.end(),
                     [](const FlightClick& a, const FlightClick& b) { return a.at_s < b.at_s; });
    double last_s = 0;
    for (const FlightChange& c : flight.changes)
        last_s = std::max(last_s, c.at_s + c.over_s);
    for (const FlightClick& c : flight.clicks)
        last_s = std::max(last_s, c.at_s);
    if (flight.plan) {
        for (const FlightChange& c : flight.changes)
            if (const char* what = flown_token(c.token))
                throw BenchError(path + ":" + std::to_string(c.line) + ": token " + token_text(c.token) +
                                 " is " + what + ", which the flight's start (line " +
                                 std::to_string(start_line) + ") and legs fly; change it with a leg");
        // The legs and the changes share one clock: leg after leg from 0, in whole ticks.
        long leg_end_tick = 0;
        for (size_t i = 0; i < flight.plan->legs.size(); ++i) {
            leg_end_tick += leg_ticks(flight.plan->legs[i]);
            const double end_s = double(leg_end_tick) / kTicksPerSecond;
            if (timed && end_s > flight.duration_s)
                throw BenchError(path + ":" + std::to_string(leg_lines[i]) + ": the leg ends at " +
                                 number_text(end_s) + " s, past the flight's end at " +
                                 number_text(flight.duration_s) + " s (duration, line " +
                                 std::to_string(duration_line) + ")");
            last_s = std::max(last_s, end_s);
        }
    }
    if (flight.engine)
        for (const FlightChange& c : flight.changes)
            if (const char* what = engine_writes(c.token))
                throw BenchError(path + ":" + std::to_string(c.line) + ": token " + token_text(c.token) +
                                 " is " + what + ", which the engine (line " + std::to_string(engine_line) +
                                 ") writes; fly the engine with tokens 131 and 558");
    if (!timed)
        flight.duration_s = std::max(1.0, last_s);
    for (const FlightChange& c : flight.changes)
        if (c.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(c.line) + ": the change at " + number_text(c.at_s) +
                             " s lies past the flight's end at " + number_text(flight.duration_s) + " s");
    for (const FlightClick& c : flight.clicks)
        if (c.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(c.line) + ": the click at " + number_text(c.at_s) +
                             " s lies past the flight's end at " + number_text(flight.duration_s) + " s");
    return flight;
}

Flight read_flight(const std::string& path) {
    if (path == kDemoName)
        return parse_flight(demo_flight_text(), "demo flight");
    return parse_flight(read_text_file(path), path);
}

double FlightSegment::at(double t_s) const {
    if (t_s >= to_s || to_s <= from_s)
        return to_value;
    return from_value + (to_value - from_value) * (t_s - from_s) / (to_s - from_s);
}

std::vector<FlightSegment> Flight::segments() const {
    std::vector<FlightSegment> all;
    all.reserve(changes.size());
    std::map<uint32_t, size_t> latest; // each token's segment so far, where a ramp starts from
    for (const FlightChange& c : changes) {
        auto it = latest.find(c.token);
        const double now = it == latest.end() ? 0.0 : all[it->second].at(c.at_s);
        all.push_back(c.ramp ? FlightSegment{c.token, true, c.at_s, now, c.at_s + c.over_s, c.value}
                             : FlightSegment{c.token, false, c.at_s, c.value, c.at_s, c.value});
        latest.insert_or_assign(c.token, all.size() - 1);
    }
    return all;
}

std::map<uint32_t, double> Flight::values_at(double t_s) const {
    std::map<uint32_t, const FlightSegment*> latest;
    const std::vector<FlightSegment> all = segments();
    for (const FlightSegment& s : all) {
        if (s.from_s > t_s)
            break;
        latest.insert_or_assign(s.token, &s);
    }
    std::map<uint32_t, double> values;
    for (const auto& [token, s] : latest)
        values[token] = s->at(t_s);
    return values;
}

FlightPlayer::FlightPlayer(const Flight& flight, Host& host)
    : flight_(flight), host_(host), segments_(flight.segments()) {
    ramps_.reserve(segments_.size());
    if (flight.plan)
        source_.emplace(*flight.plan);
    if (flight.engine)
        engine_.emplace(*flight.engine);
}

void FlightPlayer::play_to(long tick) {
    while (tick_ < tick) {
        ++tick_;
        if (source_) {
            try {
                source_->advance();
            } catch (const BenchError& e) {
                throw BenchError(flight_.path + ": " + e.what());
            }
            source_->write(host_);
        }
        const double t_s = double(tick_) / kTicksPerSecond;
        // A change that begins now ends any ramp of its token; a set is written as it begins.
        for (; segments_begun_ < segments_.size() && segments_[segments_begun_].from_s <= t_s;
             ++segments_begun_) {
            const FlightSegment& begun = segments_[segments_begun_];
            std::erase_if(ramps_, [&](size_t r) { return segments_[r].token == begun.token; });
            if (begun.ramp)
                ramps_.push_back(segments_begun_);
            else
                host_.set(begun.token, begun.to_value);
        }
        // A ramp is written on every tick it runs, the last one at its end value.
        for (size_t i = 0; i < ramps_.size();) {
            const FlightSegment& ramp = segments_[ramps_[i]];
            host_.set(ramp.token, ramp.at(t_s));
            if (t_s >= ramp.to_s)
                ramps_.erase(ramps_.begin() + static_cast<ptrdiff_t>(i));
            else
                ++i;
        }
        for (; clicks_made_ < flight_.clicks.size() && flight_.clicks[clicks_made_].at_s <= t_s;
             ++clicks_made_) {
            const FlightClick& click = flight_.clicks[clicks_made_];
            if (Gauge* gauge = host_.find_running(click.module, click.gauge))
                host_.click(*gauge,
                            static_cast<int>(std::lround(click.x_px * double(gauge->drawn_width()) /
                                                         gauge->background_width())),
                            static_cast<int>(std::lround(click.y_px * double(gauge->drawn_height()) /
                                                         gauge->background_height())));
        }
        if (engine_)
            engine_->tick(host_);
        host_.run_ticks(1);
    }
}

} // namespace bench
