// Queries and inputs read strictly: a malformed request is refused whole, never half taken.
#include "bench/serve/requests.h"

#include <algorithm>

#include "bench/host/text_lines.h"

namespace bench {
namespace {

// Bounds a value after its escapes are undone, and also how much of an unknown path read_input
// repeats in its refusal.
constexpr size_t kMaxParamBytes = 32;
constexpr int kMaxPanelPoint_px = 32767;
constexpr double kMaxTypedMagnitude = 1e15;
// Ten digits long, just what whole() lets through, and within the uint32_t that read_set casts to.
constexpr long long kMaxToken = 0x7fffffff;
constexpr double kMinSpeed = 0.1, kMaxSpeed = 16;

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text with its %XX escapes undone; none when one is cut short or not hexadecimal.
std::optional<std::string> unescaped(std::string_view text) {
    // Each escape is undone once: "%4a" gives 4 * 16 + 10 = 74, 'J', while "%2541" gives "%41" and
    // is not read again. A '+' stays a '+', so an exponent such as 1e+5 arrives as typed.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie within the text: for "%4", 0 + 2 < 2 is false and the escape is
        // refused. The second digit is read only when the first was good, so neither index runs
        // past the end.
        const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// `names` lists what a query may hold, not what it must: the reader decides which names are
// required.
struct Route {
    const char* path;
    std::vector<const char*> names;
    const char* form; // what the refusal says the request should look like
    std::optional<Input> (*read)(RequestQuery&);
};

std::optional<Input> read_mouse(RequestQuery& q) {
    const std::string action = q.text("action");
    const auto x = q.whole("x", -kMaxPanelPoint_px, kMaxPanelPoint_px);
    const auto y = q.whole("y", -kMaxPanelPoint_px, kMaxPanelPoint_px);
    // Checked apart from q.ok(), because text() gives an empty string for a missing name and marks
    // no failure.
    const bool known = action == "down" || action == "move" || action == "up";
    if (!q.ok() || !known)
        return std::nullopt;
    const MouseAction a = action == "down"   ? MouseAction::Down
                          : action == "move" ? MouseAction::Move
                                             : MouseAction::Up;
    return MouseInput{a, static_cast<int>(*x), static_cast<int>(*y)};
}

// A missing key reads as an empty string, which the map does not hold, so it is refused like an
// unknown one.
std::optional<Input> read_key(RequestQuery& q) {
    static const std::map<std::string, StickKey> keys = {
        {"up", StickKey::Up}, {"down", StickKey::Down}, {"left", StickKey::Left}, {"right", StickKey::Right}};
    const auto it = keys.find(q.text("key"));
    const auto held = q.flag("held");
    if (!q.ok() || it == keys.end())
        return std::nullopt;
    return KeyInput{it->second, *held};
}

std::optional<Input> read_set(RequestQuery& q) {
    const auto token = q.whole("token", 0, kMaxToken);
    const auto value = q.number("value", -kMaxTypedMagnitude, kMaxTypedMagnitude);
    if (!q.ok())
        return std::nullopt;
    return SetInput{static_cast<uint32_t>(*token), *value};
}

std::optional<Input> read_clock(RequestQuery& q) {
    // The query holds either a speed or a `do`. With both, this branch is passed over and the
    // check below refuses the pair; with neither, `do` reads as empty and is refused too.
    if (q.has("speed") && !q.has("do")) {
        const auto speed = q.number("speed", kMinSpeed, kMaxSpeed);
        return q.ok() ? std::optional<Input>(ClockInput{ClockInput::Speed, *speed}) : std::nullopt;
    }
    const std::string what = q.text("do");
    if (!q.ok() || q.has("speed") || (what != "pause" && what != "run" && what != "step"))
        return std::nullopt;
    return ClockInput{what == "pause" ? ClockInput::Pause
                      : what == "run" ? ClockInput::Run
                                      : ClockInput::Step,
                      1};
}

std::optional<Input> read_view(RequestQuery& q) {
    // Each setting is read only when given, so the other stays unset: "night=1" says nothing of
    // outlines. The last check asks whether one is present, not whether it is on, so "night=0" is
    // a valid input.
    ViewInput input;
    if (q.has("night"))
        input.night = q.flag("night");
    if (q.has("outlines"))
        input.outlines = q.flag("outlines");
    if (!q.ok() || (!input.night && !input.outlines))
        return std::nullopt;
    return input;
}

// Takes no name: the bench chooses where a recording goes.
std::optional<Input> read_record(RequestQuery& q) {
    const std::string what = q.text("do");
    if (!q.ok() || (what != "start" && what != "stop"))
        return std::nullopt;
    return RecordInput{what == "start"};
}

// Its route allows no names, so whatever stands in the query has already made q.ok() false.
std::optional<Input> read_holding(RequestQuery& q) {
    return q.ok() ? std::optional<Input>(HoldingInput{}) : std::nullopt;
}

// Both is_input_path and read_input go by this table, so a new input needs one entry. A name its
// reader asks for must be listed, or the query that carries it is refused before the reader sees
// it.
const Route kRoutes[] = {
    {"/api/mouse", {"action", "x", "y"}, "/api/mouse?action=down|move|up&x=X&y=Y", read_mouse},
    {"/api/key", {"key", "held"}, "/api/key?key=up|down|left|right&held=0|1", read_key},
    {"/api/set", {"token", "value"}, "/api/set?token=TOKEN&value=NUMBER", read_set},
    {"/api/clock", {"do", "speed"}, "/api/clock?do=pause|run|step or /api/clock?speed=0.1..16", read_clock},
    {"/api/view", {"night", "outlines"}, "/api/view?night=0|1&outlines=0|1", read_view},
    {"/api/record", {"do"}, "/api/record?do=start|stop", read_record},
    {"/api/holding", {}, "/api/holding, without a query", read_holding},
};

} // namespace

RequestQuery::RequestQuery(std::string_view query, const std::vector<const char*>& allowed) {
    // Without this return the loop would see one empty pair and refuse a route that needs no
    // query.
    if (query.empty())
        return;
    // Goes through every pair even after a bad one, only marking the query. "x=5&y=7" gives "x=5"
    // up to the '&' at 3, then "y=7" from 4, where no further '&' ends the loop.
    for (size_t start = 0;;) {
        const size_t end = query.find('&', start);
        const std::string_view pair = query.substr(start, end == std::string_view::npos ? end : end - start);
        // Split at the first '=', so a later one belongs to the value; a pair without one has no
        // value and is refused.
        const size_t equals = pair.find('=');
        const auto name = unescaped(pair.substr(0, equals));
        const auto value =
            equals == std::string_view::npos ? std::nullopt : unescaped(pair.substr(equals + 1));
        // An empty pair (a doubled or trailing '&') has an empty name, which no route takes.
        const bool known =
            name && std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return *name == a; });
        // emplace does not insert a name already there, which makes a repeated parameter a refusal
        // rather than a choice between two values.
        if (!known || !value || value->size() > kMaxParamBytes || !values_.emplace(*name, *value).second)
            ok_ = false;
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

std::string RequestQuery::text(const char* name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? "" : it->second;
}

std::optional<long long> RequestQuery::whole(const char* name, long long lo, long long hi) {
    const std::string v = text(name);
    // Ten characters at most, the sign among them, keep stoll from overflowing. A lone "-" is
    // ruled out by name, since all_of over no digits would be true. "007" reads as 7; "+7" is
    // refused.
    const bool digits = !v.empty() && v.size() <= 10 && v != "-" &&
                        std::all_of(v.begin() + (v[0] == '-' ? 1 : 0), v.end(),
                                    [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return fail<long long>();
    const long long n = std::stoll(v);
    return n < lo || n > hi ? fail<long long>() : std::optional<long long>(n);
}

std::optional<double> RequestQuery::number(const char* name, double lo, double hi) {
    const std::string v = text(name);
    // Only the characters of a decimal number pass, which keeps out words such as "nan": a NaN
    // compares false with both bounds and would slip through the range check below.
    const bool plain = !v.empty() && std::all_of(v.begin(), v.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    });
    const auto n = plain ? parse_number(v) : std::nullopt;
    return !n || *n < lo || *n > hi ? fail<double>() : n;
}

std::optional<bool> RequestQuery::flag(const char* name) {
    const std::string v = text(name);
    if (v == "0" || v == "1")
        return v == "1";
    return fail<bool>();
}

// Compares the whole path exactly and looks at no query, so true does not mean that read_input
// will accept the request.
bool is_input_path(std::string_view path) {
    return std::any_of(std::begin(kRoutes), std::end(kRoutes),
                       [&](const Route& r) { return path == r.path; });
}

// Holds the input when the request is good, else the text of the refusal. A known path with a bad
// query is answered with the route's form, whichever parameter was at fault.
std::variant<Input, std::string> read_input(std::string_view path, std::string_view query) {
    for (const Route& r : kRoutes)
        if (path == r.path) {
            RequestQuery q(query, r.names);
            if (auto input = r.read(q))
                return *input;
            return std::string("expected: ") + r.form;
        }
    return std::string("no such input: ") + std::string(path.substr(0, kMaxParamBytes));
}

} // namespace bench
