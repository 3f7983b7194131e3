// Reading flights, their token changes and motion legs, and playing them into a host.
#include "bench/aircraft/flight_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bench/host/files.h"
#include "bench/host/module_file.h"
#include "bench/host/text_lines.h"

namespace bench {
namespace {

// A day in seconds, 86400. Reader::seconds writes that number out in its message, so the two
// change together.
constexpr double kMaxDuration_s = 24 * 3600;
constexpr const char* kDemoName = "demo";
// The limit for one tank, itself allowed. engine_of prints it through number_text, whose six
// significant digits still show it as 100000; a limit of 1000000 would read 1e+06.
constexpr double kMaxTank_lb = 100000;

// For messages only: %g keeps six significant digits, so 1234.5678 reads 1234.57. Lines that are
// read back later go through exact_number instead.
std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Gives both spellings, since a flight may write a token either way: token 86 reads 0x56 (86).
std::string token_text(uint32_t token) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x (%u)", token, token);
    return text;
}

// One line of the file with its place, so that every complaint about it begins with path and line
// number. It holds references, so it must not outlive the path or the line; parse_flight makes a
// new one for each line.
struct Reader {
    const std::string& path;
    const TextLine& line;

    [[noreturn]] void fail(const std::string& why) const {
        throw BenchError(path + ":" + std::to_string(line.number) + ": " + why);
    }
    // The bounds check for words that may not be there. `what` names the absent word in the
    // message, so callers need not count words before asking.
    const std::string& word(size_t i, const char* what) const {
        if (i >= line.words.size())
            fail(std::string("the ") + what + " is missing");
        return line.words[i];
    }
    // The call to word throws when the line is too short, so the echo in the message can index the
    // words directly.
    double number(size_t i, const char* what) const {
        const auto v = parse_number(word(i, what));
        if (!v)
            fail(std::string("the ") + what + " \"" + echo(line.words[i]) + "\" is not a number");
        return *v;
    }
    // Both ends are allowed, 0 included. A caller that needs a length above zero, such as
    // `duration` or a ramp, checks that itself.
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

// Reads keyword and number groups from word `from` to the end of the line, in whatever order they
// come. In `start lat 47 lon -122` it begins at word 1, takes `lat` with word 2, then `lon` with
// word 4. A keyword that is not given has no entry in the result, so callers test with count; one
// that is given has exactly as many numbers as its Keyword lists.
std::map<std::string, std::vector<double>> keywords(const Reader& r, size_t from,
                                                    const std::vector<Keyword>& allowed) {
    // Built ahead for the message, as in "lat, lon, heading or airspeed".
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
        // This creates the entry, which is what lets the count above catch a second use of the
        // same keyword.
        std::vector<double>& numbers = given[w];
        for (const char* what : k->values)
            numbers.push_back(r.number(++i, what));
        // The loop above left i on the keyword's last number; this moves on to the next keyword.
        ++i;
    }
    return given;
}

// Latitude and longitude are required; heading and airspeed fall back to 0. The file and line go
// to check_start as text, so that it can name the place too.
FlightStart start_of(const Reader& r) {
    const auto given = keywords(r, 1,
                                {{"lat", {"latitude in degrees"}},
                                 {"lon", {"longitude in degrees"}},
                                 {"heading", {"heading in degrees"}},
                                 {"airspeed", {"airspeed in knots"}}});
    if (!given.count("lat") || !given.count("lon"))
        r.fail("expected: start lat LAT lon LON [heading DEG] [airspeed KT]");
    // Taking element 0 is sound because each keyword of `start` lists one number, and keywords
    // throws if that number is absent.
    auto value = [&](const char* w) { return given.count(w) ? given.at(w)[0] : 0.0; };
    FlightStart start{value("lat"), value("lon"), value("heading"), value("airspeed")};
    check_start(start, r.path + ":" + std::to_string(r.line.number));
    return start;
}

// The length is word 1 and has no keyword, so the keywords start at word 2. Those not given leave
// the Leg's own defaults in place, which is how an absent heading differs from a heading of 0.
Leg leg_of(const Reader& r) {
    Leg leg;
    leg.duration_s = r.seconds(1, "leg's length");
    const auto given = keywords(r, 2,
                                {{"heading", {"heading in degrees"}},
                                 {"turn", {"turn rate in degrees a second"}},
                                 {"airspeed", {"airspeed in knots"}},
                                 {"accelerate", {"acceleration in knots a second"}},
                                 {"wind", {"wind direction (from) in degrees", "wind speed in knots"}}});
    // The last branch stands for `wind`, the only keyword left of the five allowed above, with its
    // direction first and its speed second. A keyword added to that list needs its own branch
    // here, or its numbers would be taken for wind.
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

// A bare `engine` line is valid and keeps EngineSetup's defaults. With `fuel`, both tanks must be
// given, as the keyword lists two numbers.
EngineSetup engine_of(const Reader& r) {
    const auto given =
        keywords(r, 1, {{"fuel", {"first tank's fuel in pounds", "second tank's fuel in pounds"}}});
    EngineSetup setup;
    if (given.count("fuel")) {
        const std::vector<double>& lb = given.at("fuel");
        // Asks whether the amounts are in range and negates the whole, so a value that compares
        // false with everything, such as NaN, is refused as well.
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
    // Null means the motion leaves the token alone, so a caller can use the result both as the
    // test and as the text of its message.
    default: return nullptr;
    }
}

// Looks the word up as a name first, then reads it as a number. The two cannot clash, because
// parse_flight refuses names that are numbers. Lines are read in order, so a `name` statement has
// to stand above the first line that uses it.
uint32_t token_of(const Reader& r, const std::map<std::string, uint32_t>& names, size_t i) {
    const std::string& w = r.word(i, "token");
    uint32_t token = 0;
    if (auto named = names.find(w); named != names.end()) {
        token = named->second;
    } else if (auto whole = parse_whole(w); whole && *whole > 0 && *whole <= 0xffffffffLL) {
        // The range check above, 1 to 0xffffffff, is what keeps this cast from dropping bits.
        token = static_cast<uint32_t>(*whole);
    } else {
        r.fail("\"" + echo(w) + "\" is neither a token number nor a name given with `name`");
    }
    // Tested after both routes, so the tick counter is refused whether it was written as a number
    // or reached through a name.
    if (token == Host::kTickToken)
        r.fail("token 1 is the tick counter, which the bench advances itself");
    return token;
}

constexpr int kMaxClick_px = 16384;

// The seven words are `at`, the time, `click`, the module, the gauge, x and y. The point is kept
// in pixels of the gauge's background; play_tick scales it to the size the gauge is drawn at.
FlightClick click_of(const Reader& r, double at_s) {
    const auto& w = r.line.words;
    if (w.size() != 7)
        r.fail("expected: at TIME click MODULE \"GAUGE NAME\" X Y");
    FlightClick click{r.line.number, at_s, w[3], w[4], 0, 0};
    if (click.module.empty() || click.gauge.empty())
        r.fail("the module and the gauge name must not be empty");
    // Pointers to both coordinates let one loop check and store x and then y.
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

// The live server's limits: panel points within this of the panel, speeds within these factors.
constexpr long long kMaxPanelPoint_px = 32767;
// input_of spells these limits and the panel point's limit out in its messages, so a change here
// needs the same change there.
constexpr double kMinClockSpeed = 0.1, kMaxClockSpeed = 16;

// One of the words, by its place in the list; the message names them all.
size_t one_of(const Reader& r, size_t i, const char* what, std::initializer_list<const char*> words) {
    const std::string& w = r.word(i, what);
    std::string expected;
    size_t n = 0;
    for (const char* word : words) {
        if (w == word)
            return n;
        // Grows with every word that did not match, so by the time the loop runs out it holds the
        // full list for the message.
        expected += (n == 0 ? "" : n + 1 == words.size() ? " or " : ", ") + std::string(word);
        ++n;
    }
    r.fail("the " + std::string(what) + " \"" + echo(w) + "\" is not " + expected);
}

// The count takes in the whole line, including `at`, the time and the verb. Once it has passed,
// callers may index the words up to it directly.
void words_exactly(const Reader& r, size_t count, const char* form) {
    if (r.line.words.size() != count)
        r.fail(std::string("expected: ") + form);
}

// Expects a verb that input_verb has accepted: whatever matches no branch is read as `inexact` at
// the end. Each branch settles the word count before it indexes words, so a line that is too short
// or too long is answered with the form it should have.
FlightInputKind input_of(const Reader& r, const std::string& verb,
                         const std::map<std::string, uint32_t>& names) {
    if (verb == "mouse") {
        words_exactly(r, 6, "at TIME mouse down|move|up X Y");
        // The words stand in the order of MouseAction's values. input_line holds the same list for
        // writing, so the two must agree for a recording to read back as it was.
        const auto action = static_cast<MouseAction>(one_of(r, 3, "mouse action", {"down", "move", "up"}));
        int point[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const auto v = parse_whole(r.line.words[4 + i]);
            // Unlike a click's point, this one may be negative: it is measured on the whole panel
            // and can lie outside it.
            if (!v || *v < -kMaxPanelPoint_px || *v > kMaxPanelPoint_px)
                r.fail(std::string("the mouse's ") + (i == 0 ? "x" : "y") + " \"" +
                       echo(r.line.words[4 + i]) +
                       "\" is not a whole number of panel pixels from -32767 to 32767");
            point[i] = static_cast<int>(*v);
        }
        return FlightMouse{action, point[0], point[1]};
    }
    if (verb == "type") {
        words_exactly(r, 5, "at TIME type TOKEN VALUE");
        return FlightTyped{token_of(r, names, 3), r.number(4, "value")};
    }
    if (verb == "update") {
        words_exactly(r, 3, "at TIME update");
        return FlightUpdate{};
    }
    if (verb == "hold") {
        words_exactly(r, 5, "at TIME hold up|down|left|right on|off");
        const auto key = static_cast<StickKey>(one_of(r, 3, "key", {"up", "down", "left", "right"}));
        // `off` is listed first so that place 1 means on, although the form shown to the user says
        // on|off. The switches of `view` and `window` work the same way.
        return FlightHold{key, one_of(r, 4, "hold", {"off", "on"}) == 1};
    }
    if (verb == "clock") {
        // Read before the word count is checked, because the count depends on it: `speed` takes a
        // factor and makes five words, the other changes make four.
        const std::string& what = r.word(3, "clock's change (pause, run, step or speed)");
        if (what == "speed") {
            words_exactly(r, 5, "at TIME clock speed FACTOR");
            const double speed = r.number(4, "speed");
            if (speed < kMinClockSpeed || speed > kMaxClockSpeed)
                r.fail("the clock's speed " + echo(r.line.words[4]) + " is not a factor from 0.1 to 16");
            return FlightClock{FlightClock::Speed, speed};
        }
        words_exactly(r, 4, "at TIME clock pause|run|step, or at TIME clock speed FACTOR");
        // The 1 only fills the speed field; play_input looks at that field for a Speed change
        // alone.
        return FlightClock{
            static_cast<FlightClock::Do>(one_of(r, 3, "clock's change", {"pause", "run", "step"})), 1};
    }
    if (verb == "view") {
        words_exactly(r, 5, "at TIME view night|outlines on|off");
        const auto what = static_cast<FlightView::What>(one_of(r, 3, "view", {"night", "outlines"}));
        return FlightView{what, one_of(r, 4, "view's switch", {"off", "on"}) == 1};
    }
    if (verb == "window") {
        words_exactly(r, 5, "at TIME window NAME open|closed");
        return FlightWindow{r.line.words[3], one_of(r, 4, "window's state", {"closed", "open"}) == 1};
    }
    words_exactly(r, 4, "at TIME inexact \"WHY\"");
    return FlightInexact{r.line.words[3]};
}

// `module NAME digest 0xDIGEST` and `layout NAME digest 0xDIGEST`.
FlightFileSeen file_seen_of(const Reader& r) {
    const std::string form = "expected: " + r.line.words[0] + " NAME digest 0xDIGEST (16 hexadecimal digits)";
    if (r.line.words.size() != 4 || r.line.words[2] != "digest")
        r.fail(form);
    const std::string& hex = r.line.words[3];
    // Eighteen characters are the 0x and sixteen digits. Having checked that, stoull below cannot
    // meet a bad character or a number beyond 64 bits. The lambda takes unsigned char because
    // isxdigit is undefined for negative values.
    const bool digits =
        hex.size() == 18 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X') &&
        std::all_of(hex.begin() + 2, hex.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!digits || r.line.words[1].empty())
        r.fail(form);
    return {r.line.number, r.line.words[1], std::stoull(hex.substr(2), nullptr, 16)};
}

// Statements of a recording the player reads as notes rather than inputs.
constexpr const char* kInputVerbs[] = {"mouse", "type", "update", "hold",
                                       "clock", "view", "window", "inexact"};

bool input_verb(const std::string& verb) {
    return std::any_of(std::begin(kInputVerbs), std::end(kInputVerbs),
                       [&](const char* v) { return verb == v; });
}

} // namespace

// Works in two passes. The first reads line by line and checks what a line can tell by itself or
// from the lines above: names before their use, a start before its legs. The second sorts by time
// and checks statements against each other, which is why `duration`, `start` and `engine` may
// stand after the changes they limit.
Flight parse_flight(const std::string& text, const std::string& path) {
    Flight flight;
    flight.path = path;
    bool timed = false;
    int duration_line = 0, start_line = 0, engine_line = 0;
    // Runs parallel to plan->legs, one line number for each leg, so that a leg found too long
    // later can still be reported at its own line.
    std::vector<int> leg_lines;
    for (const TextLine& line : split_lines(text, path)) {
        const Reader r{path, line};
        const std::string& statement = line.words[0];
        if (statement == "name") {
            const std::string& name = r.word(1, "name");
            // token_of looks names up first, so a name such as 349 would hide the token of that
            // number.
            if (parse_number(name))
                r.fail("a name cannot be a number: \"" + echo(name) + "\"");
            const auto token = parse_whole(r.word(2, "token"));
            if (!token || *token <= 0 || *token > 0xffffffffLL || line.words.size() != 3)
                r.fail("expected: name NAME TOKEN (a token number such as 349 or 0x56)");
            if (*token == Host::kTickToken)
                r.fail("token 1 is the tick counter, which the bench advances itself");
            // A name may be given once, but several names may share a token; flight_text then
            // picks one of them for the lines it writes.
            if (!flight.names.emplace(name, static_cast<uint32_t>(*token)).second)
                r.fail("the name \"" + echo(name) + "\" is already given");
        } else if (statement == "duration") {
            if (line.words.size() != 2)
                r.fail("expected: duration SECONDS");
            flight.duration_s = r.seconds(1, "duration");
            if (flight.duration_s <= 0)
                r.fail("a flight lasts longer than 0 seconds");
            // Remembers that the length came from the file. Without it the length is worked out
            // from the last event further down.
            timed = true;
            duration_line = line.number;
        } else if (statement == "at") {
            // Filled in for every `at` line, as they all begin with a time. Clicks and inputs take
            // only that time from it and go to their own lists.
            FlightChange change{line.number, r.seconds(1, "time"), 0, false, 0, 0};
            const std::string& verb = r.word(2, "change (set, ramp, click or an input)");
            if (verb == "click") {
                flight.clicks.push_back(click_of(r, change.at_s));
                continue;
            }
            if (input_verb(verb)) {
                flight.inputs.push_back({line.number, change.at_s, input_of(r, verb, flight.names)});
                continue;
            }
            if (verb != "set" && verb != "ramp")
                r.fail("unknown change \"" + echo(verb) +
                       "\" (expected set, ramp, click, mouse, type, update, hold, clock, view, window or "
                       "inexact)");
            change.token = token_of(r, flight.names, 3);
            change.value = r.number(4, "value");
            if (verb == "set") {
                if (line.words.size() != 5)
                    r.fail("expected: at TIME set TOKEN VALUE");
            } else if (verb == "ramp") {
                if (line.words.size() != 7 || line.words[5] != "over")
                    r.fail("expected: at TIME ramp TOKEN VALUE over SECONDS");
                // A ramp keeps its target in value, as a set does, and its length in over_s. A set
                // leaves over_s at 0, so at_s + over_s is the end of either kind.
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
        } else if (statement == "module") {
            const FlightFileSeen seen = file_seen_of(r);
            for (const FlightFileSeen& m : flight.modules)
                if (m.name == seen.name)
                    r.fail("the module " + echo(seen.name) + " is already given on line " +
                           std::to_string(m.line));
            flight.modules.push_back(seen);
        } else if (statement == "layout") {
            if (flight.layout)
                r.fail("the layout is already given on line " + std::to_string(flight.layout->line));
            flight.layout = file_seen_of(r);
        } else {
            r.fail("unknown statement \"" + echo(statement) +
                   "\" (expected name, duration, at, start, leg, engine, module or layout)");
        }
    }
    // The player and segments() walk these lists once from the front, so they must be in time
    // order. The sort is stable to keep the file's order among equal times: of two sets of one
    // token at the same moment, the lower line is applied last and wins.
    std::stable_sort(flight.changes.begin(), flight.changes.end(),
                     [](const FlightChange& a, const FlightChange& b) { return a.at_s < b.at_s; });
    std::stable_sort(flight.clicks.begin(), flight.clicks.end(),
                     [](const FlightClick& a, const FlightClick& b) { return a.at_s < b.at_s; });
    std::stable_sort(flight.inputs.begin(), flight.inputs.end(),
                     [](const FlightInput& a, const FlightInput& b) { return a.at_s < b.at_s; });
    // Becomes the end of the last thing that happens: a ramp counts to its end, a click or an
    // input at its time.
    double last_s = 0;
    for (const FlightChange& c : flight.changes)
        last_s = std::max(last_s, c.at_s + c.over_s);
    for (const FlightClick& c : flight.clicks)
        last_s = std::max(last_s, c.at_s);
    for (const FlightInput& i : flight.inputs)
        last_s = std::max(last_s, i.at_s);
    if (flight.plan) {
        for (const FlightChange& c : flight.changes)
            if (const char* what = flown_token(c.token))
                throw BenchError(path + ":" + std::to_string(c.line) + ": token " + token_text(c.token) +
                                 " is " + what + ", which the flight's start (line " +
                                 std::to_string(start_line) + ") and legs fly; change it with a leg");
        // The legs and the changes share one clock: leg after leg from 0, in whole ticks.
        long leg_end_tick = 0;
        for (size_t i = 0; i < flight.plan->legs.size(); ++i) {
            // Summed in whole ticks rather than in seconds, so the end checked here is made of the
            // legs' tick counts and not of the lengths as written.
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
    // With no `duration`, the flight lasts to its last event but at least one second. A single set
    // at 0.25 gives 1 s; a ramp at 2 over 5 gives 7 s.
    if (!timed)
        flight.duration_s = std::max(1.0, last_s);
    // Only the beginning of a change has to lie inside the flight. With a duration of 10, a ramp
    // at 8 over 5 is accepted and is cut off two fifths of the way. Legs are held to their end
    // instead, in the check above.
    for (const FlightChange& c : flight.changes)
        if (c.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(c.line) + ": the change at " + number_text(c.at_s) +
                             " s lies past the flight's end at " + number_text(flight.duration_s) + " s");
    for (const FlightClick& c : flight.clicks)
        if (c.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(c.line) + ": the click at " + number_text(c.at_s) +
                             " s lies past the flight's end at " + number_text(flight.duration_s) + " s");
    for (const FlightInput& i : flight.inputs)
        if (i.at_s > flight.duration_s)
            throw BenchError(path + ":" + std::to_string(i.line) + ": the input at " + number_text(i.at_s) +
                             " s lies past the flight's end at " + number_text(flight.duration_s) + " s");
    return flight;
}

// The bare word `demo` selects the built-in flight, even where a file of that name exists; such a
// file can be reached with a path like ./demo.
std::string flight_file_text(const std::string& path) {
    return path == kDemoName ? demo_flight_text() : read_text_file(path);
}

Flight read_flight(const std::string& path) {
    return parse_flight(flight_file_text(path), path == kDemoName ? "demo flight" : path);
}

// The value on a straight line between the two ends. A ramp from 0 to 100 between 2 s and 6 s
// gives 25 at 3 s. A set has equal ends, so the first test answers for it and also keeps the
// division from meeting zero. A ramp is not clamped before from_s, so callers ask only for times
// from its beginning on.
double FlightSegment::at(double t_s) const {
    if (t_s >= to_s || to_s <= from_s)
        return to_value;
    return from_value + (to_value - from_value) * (t_s - from_s) / (to_s - from_s);
}

// Gives one segment for each change, in the same order, and needs the changes sorted by time. A
// ramp starts from whatever its token has reached by then, even in the middle of another ramp:
// after a ramp from 0 to 100 over 10 s, one that begins at 4 s starts from 40.
std::vector<FlightSegment> Flight::segments() const {
    std::vector<FlightSegment> all;
    all.reserve(changes.size());
    std::map<uint32_t, size_t> latest; // each token's segment so far, where a ramp starts from
    for (const FlightChange& c : changes) {
        auto it = latest.find(c.token);
        // A token with no earlier change counts as 0 here, whatever a host may hold for it.
        const double now = it == latest.end() ? 0.0 : all[it->second].at(c.at_s);
        all.push_back(c.ramp ? FlightSegment{c.token, true, c.at_s, now, c.at_s + c.over_s, c.value}
                             : FlightSegment{c.token, false, c.at_s, c.value, c.at_s, c.value});
        latest.insert_or_assign(c.token, all.size() - 1);
    }
    return all;
}

// Covers the flight's own changes only, not what the motion or the engine writes. A token whose
// first change lies after t_s is absent from the result rather than 0.
std::map<uint32_t, double> Flight::values_at(double t_s) const {
    std::map<uint32_t, const FlightSegment*> latest;
    const std::vector<FlightSegment> all = segments();
    for (const FlightSegment& s : all) {
        // Segments come in order of their beginning, so no later one can have begun either.
        if (s.from_s > t_s)
            break;
        // A later segment replaces the earlier one of its token. The pointers stay good because
        // `all` no longer grows and lives until the function returns.
        latest.insert_or_assign(s.token, &s);
    }
    std::map<uint32_t, double> values;
    for (const auto& [token, s] : latest)
        values[token] = s->at(t_s);
    return values;
}

// The panel may be null for a flight without mouse or update inputs. The segments are worked out
// once here, and play_tick then steps through them.
FlightPlayer::FlightPlayer(const Flight& flight, Host& host, const Panel* panel)
    : flight_(flight), host_(host), panel_(panel), segments_(flight.segments()) {
    // ramps_ holds places in segments_, and each segment enters it at most once, so this is room
    // enough for the whole flight.
    ramps_.reserve(segments_.size());
    if (flight.plan)
        source_.emplace(*flight.plan);
    if (flight.engine)
        engine_.emplace(*flight.engine);
    if (!panel)
        for (const FlightInput& i : flight.inputs)
            if (std::holds_alternative<FlightMouse>(i.input) || std::holds_alternative<FlightUpdate>(i.input))
                throw BenchError(flight.path + ":" + std::to_string(i.line) +
                                 ": the mouse and the panel's updates are played on a panel: give the "
                                 "layout the flight was recorded on");
    check_files();
    // Connected last, after the steps above that can throw. When a constructor throws, the
    // destructor does not run, and the host would be left pointing at a systems_ that no longer
    // exists.
    host_.connect(&systems_);
}

FlightPlayer::~FlightPlayer() {
    // Another airframe may have been connected to the host since; only this player's own is taken
    // off.
    if (host_.airframe() == &systems_)
        host_.connect(nullptr);
}

void FlightPlayer::set_panel(const Panel* panel) {
    panel_ = panel;
    // A press begun on the old panel must not carry on over the new one.
    mouse_.release();
}

// Hands the warnings over and leaves the list empty, so each is reported once.
std::vector<std::string> FlightPlayer::take_warnings() { return std::exchange(warnings_, {}); }

// The modules and the layout a recording names, against those it is replayed with.
void FlightPlayer::check_files() {
    // Without a panel there is nothing to compare with, and a flight that names no files has
    // nothing to check.
    if (!panel_ || (flight_.modules.empty() && !flight_.layout))
        return;
    auto digest_of = [](const std::string& path) -> std::optional<uint64_t> {
        try {
            return file_digest(read_regular_file(path, kMaxModuleFileBytes));
        } catch (const BenchError&) {
            // An empty optional is unequal to every digest, so a file that cannot be read ends in
            // the same warning as a changed one and does not stop the replay.
            return std::nullopt;
        }
    };
    auto where = [&](const FlightFileSeen& seen) {
        return flight_.path + ":" + std::to_string(seen.line) + ": ";
    };
    for (const FlightFileSeen& seen : flight_.modules) {
        // Modules are matched by file name without its extension; the layout further down is
        // matched by its full file name.
        const auto gauge = std::find_if(panel_->gauges.begin(), panel_->gauges.end(), [&](const Gauge* g) {
            return g->module().file().stem() == seen.name;
        });
        if (gauge == panel_->gauges.end())
            warnings_.push_back(where(seen) + "the recording ran the module " + seen.name +
                                ", which this panel does not: the replay may differ from the live run");
        else if (digest_of((*gauge)->module().file().path()) != seen.digest)
            warnings_.push_back(
                where(seen) + "the module " + (*gauge)->module().file().path() +
                " is not the file the recording ran: the replay may differ from the live run");
    }
    if (const auto& seen = flight_.layout) {
        const std::string& path = panel_->layout.path;
        if (std::filesystem::path(path).filename().string() != seen->name || digest_of(path) != seen->digest)
            warnings_.push_back(where(*seen) + "the recording was made on the layout " + seen->name +
                                ", not on " + path + ": the mouse may land elsewhere");
    }
}

// Carries out one input before its tick runs. Holds, and a clock's pause, run and step, change
// nothing here: play_to alone decides which ticks are run. The speed and the view switches are
// only noted in view_.
void FlightPlayer::play_input(const FlightInput& input) {
    const std::string where = flight_.path + ":" + std::to_string(input.line) + ": ";
    if (const auto* m = std::get_if<FlightMouse>(&input.input)) {
        // play_to has already counted the coming tick, so the last one the host has finished is
        // tick_ - 1.
        if (panel_)
            mouse_.act(host_, *panel_, m->action, m->x_px, m->y_px, tick_ - 1);
    } else if (const auto* t = std::get_if<FlightTyped>(&input.input)) {
        host_.set(t->token, t->value);
    } else if (std::holds_alternative<FlightUpdate>(input.input)) {
        if (!panel_)
            return;
        // Each gauge on its own, as the live bench updates them: one that stops leaves the rest.
        std::optional<BenchError> failed;
        for (Gauge* gauge : panel_->gauges)
            if (gauge->running()) {
                try {
                    host_.update(*gauge);
                } catch (const BenchError& e) {
                    // value_or keeps the first fault and ignores later ones, so the loop can go on
                    // to the other gauges and still throw what went wrong first.
                    failed = failed.value_or(e);
                }
            }
        if (failed)
            throw *failed;
    } else if (const auto* c = std::get_if<FlightClock>(&input.input)) {
        if (c->what == FlightClock::Speed)
            view_.speed = c->speed;
    } else if (const auto* v = std::get_if<FlightView>(&input.input)) {
        (v->what == FlightView::Night ? view_.night : view_.outlines) = v->on;
    } else if (std::holds_alternative<FlightWindow>(input.input)) {
        // The window's state is compared only after the tick has run, in check_windows, since the
        // tick itself may open or close it.
        windows_due_.push_back(&input);
    } else if (const auto* n = std::get_if<FlightInexact>(&input.input)) {
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f s", input.at_s);
        warnings_.push_back(where + at + " the live run cannot be replayed exactly from here on: " + n->why);
    }
}

// Plays up to and including `tick`; a tick already reached does nothing. Each tick takes its
// inputs, then play_tick, then the mouse, then the window checks. As tick_ is raised first, a call
// made after a fault goes on with the next tick and does not repeat the failed one.
void FlightPlayer::play_to(long tick) {
    while (tick_ < tick) {
        ++tick_;
        const double t_s = double(tick_) / kTicksPerSecond;
        // A fault stops the step it happens in; the held mouse is still served, as the live bench
        // does after a tick that failed, and then the first fault is thrown.
        std::optional<BenchError> failed;
        auto keep = [&](const BenchError& e) { failed = failed.value_or(e); };
        // An input belongs to the first tick whose time reaches it, equal times included. Faults
        // are caught inside the body, so the counter still moves on and a failing input is not
        // tried again.
        for (; inputs_made_ < flight_.inputs.size() && flight_.inputs[inputs_made_].at_s <= t_s;
             ++inputs_made_) {
            try {
                play_input(flight_.inputs[inputs_made_]);
            } catch (const BenchError& e) {
                keep(e);
            }
        }
        // Guarded apart from the inputs, so a fault in one of them does not cost the host its
        // tick.
        try {
            play_tick(t_s);
        } catch (const BenchError& e) {
            keep(e);
        }
        try {
            mouse_.ticked(host_, tick_);
        } catch (const BenchError& e) {
            keep(e);
        }
        // Comes before the throw so that a failed tick also settles its windows. Left in the list,
        // they would be judged by the state after a later tick.
        check_windows();
        if (failed)
            throw *failed;
    }
}

void FlightPlayer::check_windows() {
    if (windows_due_.empty())
        return;
    // The last line of each window in the tick says how the live run left it.
    std::map<std::string, const FlightInput*> last;
    // The list is in playing order, so a later line for the same window overwrites the earlier
    // one.
    for (const FlightInput* input : windows_due_)
        last[std::get<FlightWindow>(input->input).name] = input;
    // Empties the member for the next tick while this loop works on the copy.
    const std::vector<const FlightInput*> due = std::exchange(windows_due_, {});
    for (const FlightInput* input : due) {
        const auto& [name, open] = std::get<FlightWindow>(input->input);
        // If a window is opened and closed again within one tick, only the closing is compared;
        // the opening is passed over here.
        if (last[name] != input)
            continue;
        // Stays null for an unknown name and also when there is no panel; both lead to the warning
        // that the panel has no such window.
        const LayoutWindow* window = nullptr;
        if (panel_)
            for (const LayoutWindow& w : panel_->layout.windows)
                if (w.name == name)
                    window = &w;
        const std::string where = flight_.path + ":" + std::to_string(input->line) + ": ";
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f s", input->at_s);
        if (!window)
            warnings_.push_back(where + "the panel has no window " + name + ", which the live run had");
        else if (panel_->open(*window) != open)
            warnings_.push_back(where + at + " the window " + name + " is " + (open ? "closed" : "open") +
                                ", where the live run had it " + (open ? "open" : "closed") +
                                ": the replay differs from here on");
    }
}

// One tick in a fixed order: motion, changes beginning, running ramps, clicks, engine, and the
// host's tick last, so that it runs on values written for this moment. A fault in one step leaves
// out those after it, the host's tick included.
void FlightPlayer::play_tick(double t_s) {
    if (source_) {
        try {
            source_->advance();
        } catch (const BenchError& e) {
            // Puts the flight's path in front, so that a fault in the motion also names the file
            // it came from.
            throw BenchError(flight_.path + ": " + e.what());
        }
        source_->write(host_);
    }
    // A change that begins now ends any ramp of its token; a set is written as it begins.
    for (; segments_begun_ < segments_.size() && segments_[segments_begun_].from_s <= t_s;
         ++segments_begun_) {
        const FlightSegment& begun = segments_[segments_begun_];
        // Without this, a set made in the middle of a ramp would be overwritten at once by the old
        // ramp in the next loop.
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
        // Erasing moves the next ramp into place i, so i advances only when nothing was erased. A
        // ramp shorter than a tick may begin and end in the same pass and is then written once, at
        // its end value.
        if (t_s >= ramp.to_s)
            ramps_.erase(ramps_.begin() + static_cast<ptrdiff_t>(i));
        else
            ++i;
    }
    for (; clicks_made_ < flight_.clicks.size() && flight_.clicks[clicks_made_].at_s <= t_s; ++clicks_made_) {
        const FlightClick& click = flight_.clicks[clicks_made_];
        // A click whose gauge is not running is passed over, but still counts as made. The point
        // is scaled from background to drawn size: x 50 on a background 200 wide, drawn 300 wide,
        // becomes 75. The cast to double keeps whole-number division from cutting the fraction
        // before rounding.
        if (Gauge* gauge = host_.find_running(click.module, click.gauge))
            host_.click(*gauge,
                        static_cast<int>(std::lround(click.x_px * double(gauge->drawn_width()) /
                                                     gauge->background_width())),
                        static_cast<int>(std::lround(click.y_px * double(gauge->drawn_height()) /
                                                     gauge->background_height())));
    }
    // Comes after the changes, so the tokens a flight steers the engine with already hold this
    // tick's values.
    if (engine_)
        engine_->tick(host_);
    host_.run_ticks(1);
}

// The newline is part of the result. Variables keep the caller's order and appear by token number,
// without names.
std::string trace_line(long tick, const std::vector<std::pair<uint32_t, double>>& variables) {
    std::string line = "tick " + std::to_string(tick);
    for (const auto& [token, value] : variables)
        line += " " + std::to_string(token) + "=" + exact_number(value);
    return line + "\n";
}

// Multiplies before dividing, so that the hundredths survive where the division is one of whole
// numbers.
double tick_time_s(long tick) { return double(tick * 100 / kTicksPerSecond) / 100; }

// The 64-bit FNV-1a hash: each byte is XORed in first, then multiplied, wrapping at 64 bits.
// Recordings store these digests, so a change to the constants or the order would make every
// recorded file look different. An empty file gives kOffset.
uint64_t file_digest(const std::vector<uint8_t>& bytes) {
    constexpr uint64_t kOffset = 0xcbf29ce484222325ull, kPrime = 0x100000001b3ull;
    uint64_t digest = kOffset;
    for (uint8_t b : bytes)
        digest = (digest ^ b) * kPrime;
    return digest;
}

// Writing flights back.

std::string flight_word(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_of(" \t#\"") == std::string::npos;
    return plain ? text : "\"" + text + "\"";
}

namespace {

// Falls back to the decimal number, which token_of reads just as well as a name.
std::string token_word(uint32_t token, const TokenNames& names) {
    const auto named = names.find(token);
    return named != names.end() ? named->second : std::to_string(token);
}

std::string at_word(double at_s) { return "at " + exact_number(at_s) + " "; }

const char* on_off(bool on) { return on ? "on" : "off"; }

} // namespace

// The counterpart of input_of: each branch writes the form that function reads. The arrays are
// indexed by enum value, so their order must match both the enums and the word lists there.
std::string input_line(const FlightInput& input, const TokenNames& names) {
    static constexpr const char* kActions[] = {"down", "move", "up"};
    static constexpr const char* kKeys[] = {"up", "down", "left", "right"};
    // `speed` comes fourth because it is a value of the same enum, though input_of reads it in a
    // branch of its own. The factor is written for it alone, as the other changes allow no fifth
    // word.
    static constexpr const char* kClock[] = {"pause", "run", "step", "speed"};
    std::string line = at_word(input.at_s);
    if (const auto* m = std::get_if<FlightMouse>(&input.input))
        line += "mouse " + std::string(kActions[static_cast<int>(m->action)]) + " " +
                std::to_string(m->x_px) + " " + std::to_string(m->y_px);
    else if (const auto* t = std::get_if<FlightTyped>(&input.input))
        line += "type " + token_word(t->token, names) + " " + exact_number(t->value);
    else if (std::holds_alternative<FlightUpdate>(input.input))
        line += "update";
    else if (const auto* h = std::get_if<FlightHold>(&input.input))
        line += "hold " + std::string(kKeys[static_cast<int>(h->key)]) + " " + on_off(h->held);
    else if (const auto* c = std::get_if<FlightClock>(&input.input))
        line += "clock " + std::string(kClock[c->what]) +
                (c->what == FlightClock::Speed ? " " + exact_number(c->speed) : "");
    else if (const auto* v = std::get_if<FlightView>(&input.input))
        line +=
            std::string("view ") + (v->what == FlightView::Night ? "night " : "outlines ") + on_off(v->on);
    else if (const auto* w = std::get_if<FlightWindow>(&input.input))
        line += "window " + flight_word(w->name) + (w->open ? " open" : " closed");
    else
        line += "inexact " + flight_word(std::get<FlightInexact>(input.input).why);
    return line;
}

// A set ends after its value; a ramp adds `over` and its length, matching the five and seven words
// that parse_flight counts.
std::string change_line(const FlightChange& change, const TokenNames& names) {
    return at_word(change.at_s) + (change.ramp ? "ramp " : "set ") + token_word(change.token, names) + " " +
           exact_number(change.value) + (change.ramp ? " over " + exact_number(change.over_s) : "");
}

// Writes the point as stored, in background pixels, so the line does not depend on the size the
// gauge was drawn at.
std::string click_line(const FlightClick& click) {
    return at_word(click.at_s) + "click " + flight_word(click.module) + " " + flight_word(click.gauge) + " " +
           std::to_string(click.x_px) + " " + std::to_string(click.y_px);
}

std::string file_seen_line(const char* statement, const FlightFileSeen& seen) {
    char digest[24];
    // Padded to sixteen digits because file_seen_of accepts no fewer: a digest of 0xff is written
    // 0x00000000000000ff. The text takes 19 bytes with its terminator.
    std::snprintf(digest, sizeof digest, "0x%016llx", static_cast<unsigned long long>(seen.digest));
    return std::string(statement) + " " + flight_word(seen.name) + " digest " + digest;
}

// Writes statements in an order parse_flight can read: names before the lines that use them, the
// start before its legs, and the timed lines last.
std::string flight_text(const Flight& flight) {
    TokenNames names;
    std::string text;
    auto line = [&](const std::string& l) { text += l + "\n"; };
    for (const auto& [name, token] : flight.names) {
        line("name " + name + " " + std::to_string(token));
        // Turns the names around, from token to name. Where several share a token, the first in
        // the map's order is used in the lines below; all of them are still written as `name`
        // statements.
        names.try_emplace(token, name);
    }
    // Written even if it was worked out from the last event, so the length is fixed when the text
    // is read again.
    line("duration " + exact_number(flight.duration_s));
    for (const FlightFileSeen& m : flight.modules)
        line(file_seen_line("module", m));
    if (flight.layout)
        line(file_seen_line("layout", *flight.layout));
    if (flight.plan) {
        const FlightStart& s = flight.plan->start;
        line("start lat " + exact_number(s.latitude_deg) + " lon " + exact_number(s.longitude_deg) +
             " heading " + exact_number(s.heading_deg) + " airspeed " + exact_number(s.airspeed_kt));
        for (const Leg& leg : flight.plan->legs) {
            std::string l = "leg " + exact_number(leg.duration_s);
            // Tested for being given, not for its value, so a leg to heading 0 keeps it. Turn rate
            // and acceleration have no such state: 0 stands for none and is left out.
            if (leg.heading_deg)
                l += " heading " + exact_number(*leg.heading_deg);
            if (leg.turn_rate_deg_s != 0)
                l += " turn " + exact_number(leg.turn_rate_deg_s);
            if (leg.airspeed_kt)
                l += " airspeed " + exact_number(*leg.airspeed_kt);
            if (leg.acceleration_kt_s != 0)
                l += " accelerate " + exact_number(leg.acceleration_kt_s);
            if (leg.wind)
                l += " wind " + exact_number(leg.wind->from_deg) + " " + exact_number(leg.wind->speed_kt);
            line(l);
        }
    }
    if (flight.engine)
        line("engine fuel " + exact_number(flight.engine->tank_a_lb) + " " +
             exact_number(flight.engine->tank_b_lb));
    // Each moment's lines in the order the player takes them: inputs, changes, clicks.
    size_t i = 0, c = 0, k = 0;
    // Merges three lists that must each be sorted by time. With inputs at 1 and 3, a change at 1
    // and a click at 2, the lines are input 1, change 1, click 2, input 3.
    while (i < flight.inputs.size() || c < flight.changes.size() || k < flight.clicks.size()) {
        // Larger than any event's time, so the first list with something left sets it.
        double now = INFINITY;
        if (i < flight.inputs.size())
            now = std::min(now, flight.inputs[i].at_s);
        if (c < flight.changes.size())
            now = std::min(now, flight.changes[c].at_s);
        if (k < flight.clicks.size())
            now = std::min(now, flight.clicks[k].at_s);
        // Exact comparison is right here: `now` is a copy of one of these times, so at least one
        // list moves on in each round and the loop ends.
        for (; i < flight.inputs.size() && flight.inputs[i].at_s == now; ++i)
            line(input_line(flight.inputs[i], names));
        for (; c < flight.changes.size() && flight.changes[c].at_s == now; ++c)
            line(change_line(flight.changes[c], names));
        for (; k < flight.clicks.size() && flight.clicks[k].at_s == now; ++k)
            line(click_line(flight.clicks[k]));
    }
    return text;
}

} // namespace bench
