// The live server: one thread runs the cockpit's clock, a pool of cpp-httplib threads answers.
#include "bench/serve/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>

#include "bench/serve/frames.h"
#include "bench/serve/page_assets.h"
#include "bench/host/text_lines.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Long polls hold at most kMaxWaiting of these threads, which leaves eight for inputs, page files
// and answers that need no wait.
constexpr size_t kServerThreads = 16;
constexpr size_t kMaxWaiting = 8; // long polls held at once; more are answered at once
constexpr auto kLongPoll = std::chrono::milliseconds(1000);
constexpr size_t kMaxPayload = 1024; // no request carries a body
constexpr size_t kMaxInputs = 256;   // inputs waiting for the clock
constexpr size_t kMaxLog = 300;      // notes a late browser can still fetch
constexpr size_t kMaxParamBytes = 32;
constexpr time_t kKeepAlive_s = 2;
constexpr time_t kSocketTimeout_s = 5;
constexpr double kMinSpeed = 0.1, kMaxSpeed = 16;
constexpr double kMaxFramesPerSecond = 36;
constexpr int kMaxTicksAtOnce = 36; // a clock that falls behind skips rather than races
constexpr auto kReloadLook = std::chrono::milliseconds(500);
// While the clock is paused its thread still wakes at least this often, so that changed module
// files are noticed.
constexpr double kPausedLook_s = 0.1;
constexpr int kMaxPanelPoint_px = 32767;
constexpr double kMaxTypedMagnitude = 1e15;
constexpr long long kMaxToken = 0x7fffffff;

// The input structs below carry requests to the clock thread. The HTTP threads only queue them,
// because the cockpit may be driven by one thread alone.
struct MouseInput {
    MouseAction action;
    int x_px, y_px;
};
struct KeyInput {
    StickKey key;
    bool down;
};
struct SetInput {
    uint32_t token;
    double value;
};
struct ClockInput {
    enum Do { Pause, Run, Step, Speed } what;
    // Read only when what is Speed.
    double speed;
};
struct ViewInput {
    // An empty field leaves that setting as it is.
    std::optional<bool> night, outlines;
};
using Input = std::variant<MouseInput, KeyInput, SetInput, ClockInput, ViewInput>;

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// JSON has no notation for NaN or infinity, so these become null. Fifteen significant digits let
// 0.1 print as 0.1 and not as its long binary expansion.
std::string json_number(double v) {
    if (!std::isfinite(v))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v + 0.0); // no "-0"
    return text;
}

const char* note_kind(CockpitNote::Kind kind) {
    switch (kind) {
    case CockpitNote::Event: return "event";
    case CockpitNote::Sound: return "sound";
    case CockpitNote::Module: return "module";
    }
    return "module";
}

// Request parameters, strictly: only the names a route takes, each at most once and short,
// numbers in their plain forms and ranges.
class Params {
public:
    // Faults do not throw here or in the readers below; they clear ok_, so a handler reads all its
    // parameters and asks ok() once before it uses them. The request is held by reference and must
    // outlive this object.
    Params(const httplib::Request& request, std::initializer_list<const char*> allowed) : request_(request) {
        for (const auto& [name, value] : request.params) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
            if (!known || request.get_param_value_count(name) != 1 || value.size() > kMaxParamBytes)
                ok_ = false;
        }
    }
    bool ok() const { return ok_; }
    bool has(const char* name) const { return request_.has_param(name); }
    // A missing parameter reads as empty text, which whole, number and flag all refuse. A handler
    // that makes one optional therefore has to ask has() first.
    std::string text(const char* name) const { return request_.get_param_value(name); }

    // At most ten characters, the sign included, reach stoll, so it cannot overflow; 4294967295,
    // the largest frame number, just fits. An empty text, a lone minus, a plus sign or a space
    // fails, as does a number outside lo to hi.
    std::optional<long long> whole(const char* name, long long lo, long long hi) {
        const std::string v = text(name);
        const bool digits = !v.empty() && v.size() <= 10 &&
                            std::all_of(v.begin() + (v[0] == '-' ? 1 : 0), v.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; }) &&
                            v != "-";
        if (!digits)
            return fail();
        const long long n = std::stoll(v);
        return n < lo || n > hi ? fail() : std::optional<long long>(n);
    }
    std::optional<double> number(const char* name, double lo, double hi) {
        const std::string v = text(name);
        // The character check keeps out words such as nan and inf and hexadecimal forms before
        // parse_number sees the text; 1e3 and -0.5 pass it.
        const bool plain = !v.empty() && std::all_of(v.begin(), v.end(), [](unsigned char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        });
        const auto n = plain ? parse_number(v) : std::nullopt;
        if (!n || *n < lo || *n > hi) {
            ok_ = false;
            return std::nullopt;
        }
        return n;
    }
    std::optional<bool> flag(const char* name) {
        const std::string v = text(name);
        if (v == "0" || v == "1")
            return v == "1";
        ok_ = false;
        return std::nullopt;
    }

private:
    std::optional<long long> fail() {
        ok_ = false;
        return std::nullopt;
    }
    const httplib::Request& request_;
    bool ok_ = true;
};

void refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(why + "\n", "text/plain; charset=utf-8");
}

} // namespace

// The mutex guards what the clock thread and the HTTP threads share, from stopping down to
// log_number. The port and the sounds are written before the constructor returns and only read
// afterwards, so they need no lock.
struct LiveServer::State {
    ServeOptions options;
    httplib::Server http;
    int port = 0;
    std::thread clock;
    std::map<std::string, std::string> sounds; // file name: its bytes

    std::mutex lock;
    std::condition_variable published;
    std::condition_variable inputs_waiting;
    bool stopping = false;
    std::deque<Input> inputs;
    size_t waiting = 0;
    // What the clock thread last published.
    TileFrames frames;
    // Grows by one with each publish. The first publish makes it 1, so a browser that asks with
    // since=0 is answered without a wait.
    uint32_t state_number = 0;
    std::string state_json = "{\"variables\":[]"; // an object the answer closes
    std::string areas_json = "[]";
    // Grows only when the text of the areas changes. The state answer carries it, so a reader can
    // tell from there whether the areas need fetching again.
    uint32_t areas_number = 0;
    std::string info_json = "{}";
    std::deque<std::pair<uint32_t, std::string>> log;
    uint32_t log_number = 0;

    // The clock thread's own: how the pilot set the clock and the view, and where it stands.
    struct ClockState {
        bool paused = false, step = false, night = false, outlines = false;
        double speed = 1;
        double owed_ticks = 0; // ticks due that the clock has not run yet
        // Members are initialised in the order declared, so last_frame and last_look start from
        // the same moment as last.
        Clock::time_point last = Clock::now(), last_frame = last, last_look = last;
    };
    void run_clock(std::promise<void>& started);
    void step(Cockpit& cockpit, const std::deque<Input>& taken, ClockState& clock);
    void publish(Cockpit& cockpit, const ClockState& clock, bool draw);
    // With the lock held: a note for the list, its fields without the closing brace.
    void add_note(const std::string& fields);
    void routes();
    bool push(Input input);
    // Waits, within the long poll's time, for `ready`; false when it is not ready in time.
    template <typename Ready> void wait_for(std::unique_lock<std::mutex>& held, Ready ready);
};

// Returns at once when ready, when stopping, or when enough polls already wait. The caller is not
// told which way it ended and answers with whatever is published by then. The condition variable
// frees the mutex during the sleep, so the clock thread can publish, and waiting is changed only
// with the mutex held.
template <typename Ready> void LiveServer::State::wait_for(std::unique_lock<std::mutex>& held, Ready ready) {
    if (ready() || stopping || waiting >= kMaxWaiting)
        return;
    ++waiting;
    published.wait_for(held, kLongPoll, [&] { return stopping || ready(); });
    --waiting;
}

// False means the queue is full, which the route turns into a 503. The notify wakes the clock
// thread before its next tick is due, so a click is acted on without waiting for it.
bool LiveServer::State::push(Input input) {
    std::lock_guard<std::mutex> held(lock);
    if (inputs.size() >= kMaxInputs)
        return false;
    inputs.push_back(input);
    inputs_waiting.notify_one();
    return true;
}

// The number is added here because it is fixed only under the lock. Numbers start at 1, and the
// oldest note goes first: after 301 notes the list holds 2 to 301.
void LiveServer::State::add_note(const std::string& fields) {
    ++log_number;
    log.emplace_back(log_number, fields + ",\"number\":" + std::to_string(log_number) + "}");
    if (log.size() > kMaxLog)
        log.pop_front();
}

// Drawing and text building happen before the lock is taken, so the HTTP threads are held up only
// while the results are stored. Without draw the state number still grows but the frame number
// stays. It runs on the clock thread, as it calls into the cockpit.
void LiveServer::State::publish(Cockpit& cockpit, const ClockState& clock, bool draw) {
    std::optional<Image> frame;
    if (draw)
        frame = cockpit.draw(clock.night, clock.outlines);
    std::ostringstream state;
    state << "{\"time_s\":" << json_number(cockpit.time_s()) << ",\"tick\":" << cockpit.ticks()
          << ",\"paused\":" << (clock.paused ? "true" : "false") << ",\"speed\":" << json_number(clock.speed)
          << ",\"night\":" << (clock.night ? "true" : "false")
          << ",\"outlines\":" << (clock.outlines ? "true" : "false") << ",\"variables\":[";
    bool first = true;
    for (const auto& [token, value] : cockpit.variables()) {
        state << (first ? "" : ",") << "[" << token << "," << json_number(value) << "]";
        first = false;
    }
    state << "]";
    std::ostringstream areas;
    areas << "[";
    first = true;
    for (const PanelArea& a : cockpit.areas()) {
        areas << (first ? "" : ",") << "{\"gauge\":" << json_string(a.gauge) << ",\"x\":" << json_number(a.x)
              << ",\"y\":" << json_number(a.y) << ",\"w\":" << json_number(a.w)
              << ",\"h\":" << json_number(a.h) << ",\"depth\":" << a.depth
              << ",\"child\":" << (a.child ? "true" : "false") << ",\"cursor\":" << a.cursor
              << ",\"flags\":" << a.mouse_flags << ",\"label\":" << json_string(a.label) << "}";
        first = false;
    }
    areas << "]";
    std::vector<std::string> notes;
    for (const CockpitNote& n : cockpit.take_notes())
        notes.push_back("{\"kind\":\"" + std::string(note_kind(n.kind)) +
                        "\",\"text\":" + json_string(n.text) + ",\"sound\":" + json_string(n.sound) +
                        ",\"time_s\":" + json_number(n.time_s));

    std::lock_guard<std::mutex> held(lock);
    if (frame)
        frames.take(*frame);
    ++state_number;
    state_json = state.str();
    // Comparing the finished text avoids a new number, and with it a needless fetch, when nothing
    // moved.
    if (areas.str() != areas_json) {
        areas_json = areas.str();
        ++areas_number;
    }
    for (const std::string& n : notes)
        add_note(n);
    // Several browsers may be waiting, for frames as well as for states, so all are woken to check
    // their own condition.
    published.notify_all();
}

// The cockpit is made, driven and destroyed inside this function, which keeps all calls into
// modules on one thread. It publishes a first frame, reports through started, then loops: sleep
// until a tick is due or an input arrives, take the inputs, run step.
void LiveServer::State::run_clock(std::promise<void>& started) {
    std::optional<Cockpit> cockpit;
    try {
        cockpit.emplace(options.cockpit);
    } catch (...) {
        // The LiveServer constructor waits on this promise; it gets the exception, joins this
        // thread and throws it on to its own caller.
        started.set_exception(std::current_exception());
        return;
    }
    std::ostringstream info;
    info << "{\"width\":" << cockpit->width_px() << ",\"height\":" << cockpit->height_px()
         << ",\"layout\":" << json_string(cockpit->layout_path())
         << ",\"flight\":" << json_string(options.cockpit.flight_path.value_or("")) << ",\"names\":{";
    bool first = true;
    for (const auto& [token, name] : cockpit->names()) {
        info << (first ? "" : ",") << "\"" << token << "\":" << json_string(name);
        first = false;
    }
    info << "},\"gauges\":[";
    first = true;
    for (const PanelGauge& g : cockpit->gauges()) {
        info << (first ? "" : ",") << "{\"name\":" << json_string(g.name) << ",\"x\":" << g.x
             << ",\"y\":" << g.y << ",\"w\":" << g.w << ",\"h\":" << g.h << "}";
        first = false;
    }
    info << "]}";
    for (const auto& [name, path] : cockpit->sound_files()) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // A file that does not open is left out, so a request for it gets a 404.
        if (file)
            sounds[name] = bytes.str();
    }
    {
        std::lock_guard<std::mutex> held(lock);
        info_json = info.str();
    }
    ClockState clock;
    // Published before started is set, so the first request already finds a panel and a state.
    publish(*cockpit, clock, true);
    // The promise is a local of the constructor, which may return as soon as this is set, so
    // nothing below may use it.
    started.set_value();

    while (true) {
        std::deque<Input> taken;
        {
            std::unique_lock<std::mutex> held(lock);
            const double period_s = clock.paused ? kPausedLook_s : 1.0 / (kTicksPerSecond * clock.speed);
            // Time is counted from the last turn, less the part of a tick already owed: with 0.25
            // owed, the next tick is due after 0.75 of a period. At speed 2 the period is half as
            // long as at speed 1.
            const auto due =
                clock.last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                 std::max(0.0, (1 - clock.owed_ticks) * period_s)));
            // The condition is checked before sleeping too, so an input pushed while step was
            // running is not missed.
            inputs_waiting.wait_until(held, due, [&] { return stopping || !inputs.empty(); });
            if (stopping)
                break;
            // The whole queue is taken in one swap, in order of arrival, and the lock is released
            // before any module code runs. Requests can queue new inputs meanwhile.
            taken.swap(inputs);
        }
        try {
            step(*cockpit, taken, clock);
        } catch (const std::exception& e) {
            // Nothing the bench itself throws here ends the server: it is listed, and the clock runs on.
            std::lock_guard<std::mutex> held(lock);
            add_note("{\"kind\":\"module\",\"text\":" + json_string(e.what()) +
                     ",\"sound\":\"\",\"time_s\":" + json_number(cockpit->time_s()));
            published.notify_all();
        }
    }
}

// One turn of the clock: inputs first, then the ticks that are due, then the look at the module
// files, and last the publishing, so that a picture shows the effect of all three.
void LiveServer::State::step(Cockpit& cockpit, const std::deque<Input>& taken, ClockState& clock) {
    bool changed = false, view_changed = false;
    for (const Input& input : taken) {
        if (const auto* m = std::get_if<MouseInput>(&input)) {
            cockpit.mouse(m->action, m->x_px, m->y_px);
            changed = true;
        } else if (const auto* k = std::get_if<KeyInput>(&input)) {
            // A key asks for no redraw: it acts through the ticks that follow.
            cockpit.hold(k->key, k->down);
        } else if (const auto* s = std::get_if<SetInput>(&input)) {
            cockpit.set(s->token, s->value);
            changed = true;
        } else if (const auto* c = std::get_if<ClockInput>(&input)) {
            switch (c->what) {
            case ClockInput::Pause: clock.paused = true; break;
            case ClockInput::Run: clock.paused = false; break;
            // A step also pauses, so a running clock halts after the one tick.
            case ClockInput::Step: clock.paused = clock.step = true; break;
            case ClockInput::Speed: clock.speed = c->speed; break;
            }
            view_changed = true;
        } else if (const auto* v = std::get_if<ViewInput>(&input)) {
            clock.night = v->night.value_or(clock.night);
            clock.outlines = v->outlines.value_or(clock.outlines);
            view_changed = true;
        }
    }
    // The inputs were handled first, so the time since the last turn counts at a speed just set,
    // and not at all if a pause just came in.
    const auto now = Clock::now();
    if (!clock.paused)
        clock.owed_ticks +=
            std::chrono::duration<double>(now - clock.last).count() * kTicksPerSecond * clock.speed;
    // Moved on during a pause too; otherwise the whole pause would be owed as ticks when the clock
    // runs again.
    clock.last = now;
    // Whole ticks are run and the fraction is kept: 2.6 owed gives 2 ticks and leaves 0.6.
    int ticks = static_cast<int>(std::floor(clock.owed_ticks));
    clock.owed_ticks -= ticks;
    // The cap comes after the subtraction, so the surplus is dropped and not carried over: of 100
    // ticks due, 36 run and 64 are skipped.
    ticks = std::min(ticks, kMaxTicksAtOnce);
    // The request is cleared as it is read, and gives exactly one tick whatever is owed. Two step
    // inputs taken in the same turn also give one.
    if (std::exchange(clock.step, false))
        ticks = 1;
    for (int i = 0; i < ticks; ++i)
        cockpit.tick();
    // A tick updates the gauges itself. Without one, a click or a typed value would not show until
    // the clock moved, so the gauges are updated here.
    if (ticks == 0 && changed)
        cockpit.refresh();
    // A module file must stay unchanged from one look to the next before it is reloaded, so this
    // interval is also how long a file being written has to settle.
    if (now - clock.last_look >= kReloadLook) {
        clock.last_look = now;
        // reload_changed stands before the || so that it runs even when changed is already true.
        changed = cockpit.reload_changed() || changed;
    }
    const bool frame_due =
        std::chrono::duration<double>(now - clock.last_frame).count() >= 1 / kMaxFramesPerSecond;
    // Ticks alone draw no oftener than kMaxFramesPerSecond, while an input or a reload is drawn at
    // once.
    const bool draw = changed || view_changed || (ticks > 0 && frame_due);
    if (draw)
        clock.last_frame = now;
    // Ticks without a drawing still publish the state, so the variables keep pace between frames.
    // A turn in which nothing happened publishes nothing and leaves the long polls asleep.
    if (draw || ticks > 0)
        publish(cockpit, clock, draw);
}

// The port must be bound before this is called, because the accepted Host and Origin values are
// built from it.
void LiveServer::State::routes() {
    const std::string own_hosts[] = {std::string(kLoopback) + ":" + std::to_string(port),
                                     "localhost:" + std::to_string(port)};
    // A page elsewhere may send the browser here: only requests for this address, and inputs from
    // this page, are answered.
    http.set_pre_routing_handler([own_hosts](const httplib::Request& request, httplib::Response& response) {
        // A browser puts the name from the requested address into Host, so a request that reached
        // this port under another name is refused.
        const std::string host = request.get_header_value("Host");
        const bool ours = host == own_hosts[0] || host == own_hosts[1];
        const std::string origin = request.get_header_value("Origin");
        // Browsers leave Origin out of ordinary same-page GET requests, so an empty one has to
        // pass.
        const bool same_origin =
            origin.empty() || origin == "http://" + own_hosts[0] || origin == "http://" + own_hosts[1];
        if (!ours || !same_origin) {
            refuse(response, 403, "this server answers only its own page at http://" + own_hosts[0]);
            return httplib::Server::HandlerResponse::Handled;
        }
        // The same address gives a new answer at each poll, so no cache may keep one.
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        refuse(response, 500, "the request could not be answered");
    });

    for (size_t i = 0; i < kPageAssetCount; ++i) {
        // The reference points into kPageAssets, which lasts as long as the program, so the
        // handler may keep it after the loop has ended.
        const PageAsset& asset = kPageAssets[i];
        http.Get(asset.path, [&asset](const httplib::Request&, httplib::Response& response) {
            response.set_header(
                "Content-Security-Policy",
                "default-src 'self'; img-src 'self' data:; media-src 'self'; frame-ancestors 'none'");
            response.set_content(reinterpret_cast<const char*>(asset.bytes), asset.size,
                                 std::string(asset.type) + "; charset=utf-8");
        });
    }
    http.Get(R"(/sound/([A-Za-z0-9._-]{1,64}))",
             [this](const httplib::Request& request, httplib::Response& response) {
                 // The name is only a key into the sounds loaded at the start; no file is opened
                 // for a request.
                 const auto it = sounds.find(request.matches[1].str());
                 if (it == sounds.end())
                     return refuse(response, 404, "no such sound");
                 response.set_content(it->second, "audio/wav");
             });
    http.Get("/api/info", [this](const httplib::Request&, httplib::Response& response) {
        std::string body;
        {
            std::lock_guard<std::mutex> held(lock);
            body = info_json;
        }
        response.set_content(body, "application/json");
    });
    http.Get("/api/frame", [this](const httplib::Request& request, httplib::Response& response) {
        Params params(request, {"since"});
        // A bad number leaves this empty, so ok() has to be checked before it is dereferenced
        // below. Left out, it counts as 0 and all tiles are sent.
        const auto since = params.has("since") ? params.whole("since", 0, 0xffffffffLL) : 0;
        if (!params.ok())
            return refuse(response, 400, "expected: /api/frame?since=FRAME");
        std::vector<TileFrames::Tile> tiles;
        uint32_t frame = 0;
        int w = 0, h = 0;
        {
            std::unique_lock<std::mutex> held(lock);
            // Tests for a different number, not a higher one, so a browser holding a number from
            // an earlier run is answered at once. When the wait runs out, the answer has the same
            // frame number and no tiles.
            wait_for(held, [&] { return frames.latest() != *since; });
            // Copying the tiles copies pointers to their pixels, so the lock is held briefly;
            // encoding and compressing happen after it is released.
            tiles = frames.since(static_cast<uint32_t>(*since));
            frame = frames.latest();
            w = frames.width_px();
            h = frames.height_px();
        }
        const std::string bytes = encode_tiles(frame, w, h, tiles);
        if (request.get_header_value("Accept-Encoding").find("deflate") != std::string::npos) {
            response.set_header("Content-Encoding", "deflate");
            response.set_content(deflated(bytes), "application/octet-stream");
        } else {
            response.set_content(bytes, "application/octet-stream");
        }
    });
    http.Get("/api/state", [this](const httplib::Request& request, httplib::Response& response) {
        Params params(request, {"since", "log"});
        const auto since = params.has("since") ? params.whole("since", 0, 0xffffffffLL) : 0;
        const auto log_seen = params.has("log") ? params.whole("log", 0, 0xffffffffLL) : 0;
        if (!params.ok())
            return refuse(response, 400, "expected: /api/state?since=STATE&log=NOTE");
        std::string body;
        {
            std::unique_lock<std::mutex> held(lock);
            wait_for(held, [&] { return state_number != *since; });
            // state_json was left without its closing brace so that these fields, which depend on
            // the request, can be added; the brace comes after the log.
            body = state_json + ",\"number\":" + std::to_string(state_number) +
                   ",\"areas\":" + std::to_string(areas_number) +
                   ",\"frame\":" + std::to_string(frames.latest()) + ",\"log\":[";
            bool first = true;
            // A number beyond the last note cannot come from this run, so all notes kept are sent.
            // With log=5 and eight notes so far, 6, 7 and 8 are sent.
            const uint32_t after = *log_seen > log_number ? 0 : static_cast<uint32_t>(*log_seen);
            for (const auto& [number, note] : log)
                if (number > after) {
                    body += (first ? "" : ",") + note;
                    first = false;
                }
            body += "]}";
        }
        response.set_content(body, "application/json");
    });
    http.Get("/api/areas", [this](const httplib::Request&, httplib::Response& response) {
        std::string body;
        {
            std::lock_guard<std::mutex> held(lock);
            // Number and areas are read under one lock, so that they belong together.
            body = "{\"number\":" + std::to_string(areas_number) + ",\"areas\":" + areas_json + "}";
        }
        response.set_content(body, "application/json");
    });

    // The shared end of the input routes. Bad parameters give 400 and a full queue 503; 204 means
    // that the input is queued, not that the cockpit has acted on it yet. Each handler keeps its
    // own copy of this lambda.
    auto answer = [this](httplib::Response& response, bool ok, const Input& input, const char* form) {
        if (!ok)
            return refuse(response, 400, std::string("expected: ") + form);
        if (!push(input))
            return refuse(response, 503, "too many inputs waiting; try again");
        response.status = 204;
    };
    http.Post("/api/mouse", [answer](const httplib::Request& request, httplib::Response& response) {
        Params p(request, {"action", "x", "y"});
        const std::string action = p.text("action");
        // Negative points are accepted, since a held mouse can be dragged past the panel's left or
        // top edge.
        const auto x = p.whole("x", -kMaxPanelPoint_px, kMaxPanelPoint_px);
        const auto y = p.whole("y", -kMaxPanelPoint_px, kMaxPanelPoint_px);
        const bool known = action == "down" || action == "move" || action == "up";
        // An unknown action also falls through to Up, but known is then false and the input is
        // refused. The zeros put in for bad coordinates below are likewise never queued.
        const MouseAction a = action == "down"   ? MouseAction::Down
                              : action == "move" ? MouseAction::Move
                                                 : MouseAction::Up;
        answer(response, p.ok() && known,
               MouseInput{a, static_cast<int>(x.value_or(0)), static_cast<int>(y.value_or(0))},
               "/api/mouse?action=down|move|up&x=X&y=Y");
    });
    http.Post("/api/key", [answer](const httplib::Request& request, httplib::Response& response) {
        Params p(request, {"key", "held"});
        const std::string key = p.text("key");
        const auto held = p.flag("held");
        const std::map<std::string, StickKey> keys = {{"up", StickKey::Up},
                                                      {"down", StickKey::Down},
                                                      {"left", StickKey::Left},
                                                      {"right", StickKey::Right}};
        const auto it = keys.find(key);
        answer(response, p.ok() && it != keys.end(),
               KeyInput{it == keys.end() ? StickKey::Up : it->second, held.value_or(false)},
               "/api/key?key=up|down|left|right&held=0|1");
    });
    http.Post("/api/set", [answer](const httplib::Request& request, httplib::Response& response) {
        Params p(request, {"token", "value"});
        const auto token = p.whole("token", 0, kMaxToken);
        const auto value = p.number("value", -kMaxTypedMagnitude, kMaxTypedMagnitude);
        answer(response, p.ok(), SetInput{static_cast<uint32_t>(token.value_or(0)), value.value_or(0)},
               "/api/set?token=TOKEN&value=NUMBER");
    });
    http.Post("/api/clock", [answer](const httplib::Request& request, httplib::Response& response) {
        Params p(request, {"do", "speed"});
        const std::string what = p.text("do");
        ClockInput input{ClockInput::Pause, 1};
        bool known = true;
        // Speed and do exclude each other: a request with both lands in the next branch, where
        // known turns false, or in the last one if do is not a known word.
        if (p.has("speed") && !p.has("do")) {
            input = {ClockInput::Speed, p.number("speed", kMinSpeed, kMaxSpeed).value_or(1)};
        } else if (what == "pause" || what == "run" || what == "step") {
            input.what = what == "pause" ? ClockInput::Pause
                         : what == "run" ? ClockInput::Run
                                         : ClockInput::Step;
            known = !p.has("speed");
        } else {
            known = false;
        }
        answer(response, p.ok() && known, input, "/api/clock?do=pause|run|step or /api/clock?speed=0.1..16");
    });
    http.Post("/api/view", [answer](const httplib::Request& request, httplib::Response& response) {
        Params p(request, {"night", "outlines"});
        ViewInput input;
        if (p.has("night"))
            input.night = p.flag("night");
        if (p.has("outlines"))
            input.outlines = p.flag("outlines");
        // At least one setting has to be given, and each one given must be 0 or 1.
        answer(response, p.ok() && (input.night || input.outlines), input,
               "/api/view?night=0|1&outlines=0|1");
    });
}

// The order matters: the port is bound first, as the routes need its number, and the clock thread
// then starts the panel. The constructor returns only when the first frame is published, or throws
// what stopped the start.
LiveServer::LiveServer(ServeOptions options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = std::move(options);
    // The server takes ownership of the pool and deletes it.
    s.http.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    s.http.set_payload_max_length(kMaxPayload);
    s.http.set_keep_alive_timeout(kKeepAlive_s);
    s.http.set_read_timeout(kSocketTimeout_s);
    s.http.set_write_timeout(kSocketTimeout_s);
    // Port 0 lets the system choose a free one. A failed bind leaves s.port at zero or below,
    // which the check below turns into an error.
    if (s.options.port == 0) {
        s.port = s.http.bind_to_any_port(kLoopback);
    } else if (s.http.bind_to_port(kLoopback, s.options.port)) {
        s.port = s.options.port;
    }
    if (s.port <= 0)
        throw BenchError(std::string("cannot listen on ") + kLoopback + ":" + std::to_string(s.options.port) +
                         " (in use? --port chooses another)");
    s.routes();
    std::promise<void> started;
    s.clock = std::thread([&] { s.run_clock(started); });
    try {
        started.get_future().get();
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a std::thread that
        // is still joinable ends the program, so it is joined here.
        s.clock.join();
        throw;
    }
}

// The clock thread works on State, so it has to end before the state is freed.
LiveServer::~LiveServer() {
    stop();
    if (state_->clock.joinable())
        state_->clock.join();
}

int LiveServer::port() const { return state_->port; }

// Blocks the calling thread until stop() is called.
void LiveServer::run() { state_->http.listen_after_bind(); }

// The flag is set under the lock, so no thread can miss it between its check and its sleep. The
// long polls are woken before the HTTP server is stopped, and the lock is released first because
// they need it to finish. serve_panel calls this and the destructor calls it again.
void LiveServer::stop() {
    {
        std::lock_guard<std::mutex> held(state_->lock);
        state_->stopping = true;
        state_->published.notify_all();
        state_->inputs_waiting.notify_all();
    }
    state_->http.stop();
}

int serve_panel(const ServeOptions& options, std::ostream& out) {
    // Ctrl-C and a terminating signal end the serving on the main thread, which waits for them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // Threads inherit the signal mask, so the signals are blocked before the server starts any.
    // Otherwise one of them could receive Ctrl-C and the default action would end the process
    // without a shutdown.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    // Writing to a connection that the browser has closed raises SIGPIPE, which by default would
    // end the process.
    std::signal(SIGPIPE, SIG_IGN);
    LiveServer server(options);
    // Serving gets its own thread because this one sleeps in sigwait. The thread uses server by
    // reference and is joined below, before server is destroyed.
    std::thread serving([&] { server.run(); });
    out << "serve: the panel of " << options.cockpit.layout_path << " is live at http://" << kLoopback << ":"
        << server.port() << "/ (Ctrl-C stops)" << std::endl;
    int signal = 0;
    sigwait(&ending, &signal);
    server.stop();
    serving.join();
    out << "serve: stopped" << std::endl;
    return 0;
}

} // namespace bench
