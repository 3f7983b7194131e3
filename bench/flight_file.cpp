// Reading flights and replaying their token values.
#include "bench/flight_file.h"

#include <algorithm>

#include "bench/module_file.h"
#include "bench/text_lines.h"

namespace bench {
namespace {

// Turns flight text into a Flight and works out what its tokens hold at a given time. parse_flight
// goes through the split lines with a Reader for each, so a fault carries the path and line
// number, then sorts the changes by time and settles the duration. values_at replays the sorted
// changes from the start on each call and keeps nothing between calls, so times may be asked for
// in any order. apply writes the result into a host's variable store.
constexpr double kMaxDuration_s = 24 * 3600;
constexpr const char* kDemoName = "demo";

// Holds references only, so it must not outlive the path and line it was built from.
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
            fail(std::string("the ") + what + " \"" + line.words[i] + "\" is not a number");
        return *v;
    }
    // Both ends are accepted, so callers that need a length above 0 (duration, ramp) test for 0
    // themselves.
    double seconds(size_t i, const char* what) const {
        const double s = number(i, what);
        if (s < 0 || s > kMaxDuration_s)
            fail(std::string("the ") + what + " " + line.words[i] + " is not a time from 0 to 86400 seconds");
        return s;
    }
};

// Only names given so far are known here, so a `name` line has to stand above the lines that use
// it.
uint32_t token_of(const Reader& r, const std::map<std::string, uint32_t>& names, size_t i) {
    const std::string& w = r.word(i, "token");
    uint32_t token = 0;
    if (auto named = names.find(w); named != names.end()) {
        token = named->second;
    } else if (auto whole = parse_whole(w); whole && *whole > 0 && *whole <= 0xffffffffLL) {
        token = static_cast<uint32_t>(*whole);
    } else {
        r.fail("\"" + w + "\" is neither a token number nor a name given with `name`");
    }
    if (token == Host::kTickToken)
        r.fail("token 1 is the tick counter, which the bench advances itself");
    return token;
}

} // namespace

Flight parse_flight(const std::string& text, const std::string& path) {
    Flight flight;
    flight.path = path;
    bool timed = false;
    for (const TextLine& line : split_lines(text, path)) {
        const Reader r{path, line};
        const std::string& statement = line.words[0];
        if (statement == "name") {
            const std::string& name = r.word(1, "name");
            // A name such as 349 would hide token 349, because token_of looks among the names
            // first.
            if (parse_number(name))
                r.fail("a name cannot be a number: \"" + name + "\"");
            const auto token = parse_whole(r.word(2, "token"));
            if (!token || *token <= 0 || *token > 0xffffffffLL || line.words.size() != 3)
                r.fail("expected: name NAME TOKEN (a token number such as 349 or 0x56)");
            if (*token == Host::kTickToken)
                r.fail("token 1 is the tick counter, which the bench advances itself");
            if (!flight.names.emplace(name, static_cast<uint32_t>(*token)).second)
                r.fail("the name \"" + name + "\" is already given");
        } else if (statement == "duration") {
            if (line.words.size() != 2)
                r.fail("expected: duration SECONDS");
            flight.duration_s = r.seconds(1, "duration");
            if (flight.duration_s <= 0)
                r.fail("a flight lasts longer than 0 seconds");
            timed = true;
        } else if (statement == "at") {
            // Example: `at 10 ramp 349 500 over 20` gives at_s 10, token 349, value 500 and over_s
            // 20; a set leaves over_s at 0.
            FlightChange change{line.number, r.seconds(1, "time"), 0, false, 0, 0};
            const std::string& verb = r.word(2, "change (set or ramp)");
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
            } else {
                r.fail("unknown change \"" + verb + "\" (expected set or ramp)");
            }
            flight.changes.push_back(change);
        } else if (statement == "leg" || statement == "start") {
            flight.legs.push_back({line.number, line.words});
        } else {
            r.fail("unknown statement \"" + statement + "\" (expected name, duration, at, leg or start)");
        }
    }
    // The sort must be stable: of two changes to a token at the same time, the later line then
    // wins in values_at.
    std::stable_sort(flight.changes.begin(), flight.changes.end(),
                     [](const FlightChange& a, const FlightChange& b) { return a.at_s < b.at_s; });
    double last_s = 0;
    for (const FlightChange& c : flight.changes)
        last_s = std::max(last_s, c.at_s + c.over_s);
    // Without a duration line the flight ends with its last change, but lasts at least 1 s: a ramp
    // at 10 over 20 gives 30 s.
    if (!timed)
        flight.duration_s = std::max(1.0, last_s);
    // Only a change's start is tested; a ramp may begin before the end and be cut off by it.
    for (const FlightChange& c : flight.changes)
        if (c.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(c.line) + ": the change at " +
                             std::to_string(c.at_s) + " s lies past the flight's end at " +
                             std::to_string(flight.duration_s) + " s");
    return flight;
}

Flight read_flight(const std::string& path) {
    if (path == kDemoName)
        return parse_flight(demo_flight_text(), "demo flight");
    return parse_flight(read_text_file(path), path);
}

std::map<uint32_t, double> Flight::values_at(double t_s) const {
    struct Segment {
        double from_s, from_v, to_s, to_v;
        double at(double t) const {
            // A set has equal start and end times, so this test also keeps the division below from
            // dividing by zero. Example: a ramp from 100 at 10 s to 500 at 30 s gives 100 + 400 *
            // 5 / 20 = 200 at 15 s.
            if (t >= to_s || to_s <= from_s)
                return to_v;
            return from_v + (to_v - from_v) * (t - from_s) / (to_s - from_s);
        }
    };
    std::map<uint32_t, Segment> segments;
    for (const FlightChange& c : changes) {
        // Stopping here needs the changes sorted by time. A change at exactly t_s still counts.
        if (c.at_s > t_s)
            break;
        auto it = segments.find(c.token);
        // A ramp starts from what the token holds at that moment, even midway through an earlier
        // ramp, so the value does not jump; a token not changed before starts from 0.
        const double now = it == segments.end() ? 0.0 : it->second.at(c.at_s);
        const Segment s = c.ramp ? Segment{c.at_s, now, c.at_s + c.over_s, c.value}
                                 : Segment{c.at_s, c.value, c.at_s, c.value};
        segments.insert_or_assign(c.token, s);
    }
    std::map<uint32_t, double> values;
    for (const auto& [token, s] : segments)
        values[token] = s.at(t_s);
    return values;
}

// Tokens whose first change is still to come are left as the host has them.
void Flight::apply(Host& host, double t_s) const {
    for (const auto& [token, value] : values_at(t_s))
        host.set(token, value);
}

} // namespace bench
