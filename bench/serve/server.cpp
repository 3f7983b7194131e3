// The live server: one thread runs the cockpit's clock, one event loop (Boost.Asio, with
// Boost.Beast's HTTP and WebSocket) serves every connection.
#include "bench/serve/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "bench/aircraft/units.h"
#include "bench/host/watch.h"
#include "bench/serve/access.h"
#include "bench/serve/page_assets.h"
#include "bench/serve/panel_stream.h"
#include "bench/serve/requests.h"

namespace bench {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Connections open at once, pages included, from one client address and in all (every page of
// this machine's comes from 127.0.0.1), and pages among them. When a limit is reached, the
// connection that has waited longest for its request makes room: a client that holds many open
// and silent, or sends a byte a second, takes no one else's place for long.
constexpr size_t kMaxConnections = 64;
constexpr size_t kMaxPerClient = 48;
constexpr size_t kMaxPages = 16;
constexpr uint32_t kMaxHeaderBytes = 8192;
constexpr size_t kMaxHeaderFields = 64;
// What a connection's read buffer holds.
constexpr size_t kMaxRequestBytes = 2 * kMaxHeaderBytes;
constexpr uint64_t kMaxPayload = 0;  // no request carries a body, however it is sent
constexpr size_t kMaxMessage = 1024; // nor is an input any longer as a page's message
constexpr size_t kMaxInputs = 256;   // inputs waiting for the clock
constexpr size_t kMaxLog = 300;      // notes a page that opens late is still sent
constexpr size_t kMaxReplies = 8;    // refusals waiting for a page that does not read them
// To read a request (or wait for the next one on a kept connection) and to write its answer.
constexpr auto kRequestDeadline = std::chrono::seconds(5);
constexpr auto kPageHandshake = std::chrono::seconds(5);
// A page that sends nothing, not even the answer to a ping, for this long is gone; so is one that
// takes longer than this to read one message.
constexpr auto kPageSilence = std::chrono::seconds(10);
constexpr auto kPageWriteDeadline = std::chrono::seconds(10);
// What the system holds unsent for a page: well over a second of updates, and less than a scene,
// so that a page that does not read is found out by the deadline above rather than buffered for.
constexpr int kPageSendBytes = 128 * 1024;
// Inputs from each page, and from plain requests together: so many a second, in bursts of as many.
// Letting go (a mouse button or a key up) is always taken.
constexpr double kInputsPerSecond = 120;
constexpr double kInputBurst = 120;
// A press or held key that its sender has not spoken of (by an input or /api/holding) for this
// long is let go, and a mouse press that has not moved for the longest is let go whatever is said.
constexpr auto kHoldLapse = std::chrono::milliseconds(2000);
constexpr auto kLongestPress = std::chrono::seconds(60);
constexpr auto kHoldLook = std::chrono::milliseconds(250);
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);
constexpr auto kRebindPatience = std::chrono::seconds(5);
constexpr double kMaxFramesPerSecond = 36;
constexpr int kMaxTicksAtOnce = 36; // a clock that falls behind skips rather than races
constexpr auto kReloadLook = std::chrono::milliseconds(500);
// With no page open nothing is drawn, and the state is made this often (and after each input)
// for plain requests.
constexpr auto kUnwatchedState = std::chrono::milliseconds(250);
constexpr int kMaxRecordingNames = 100; // recordings of one layout in one second
constexpr double kPausedLook_s = 0.1;
// Of the words a serving process carries to the one that takes up after it (all serve's own).
constexpr int kCarriedPort = 0;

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
    case CockpitNote::Record: return "record";
    }
    return "module";
}

// What the clock made of a step, for the event loop to take.
struct Update {
    std::optional<StreamUpdate> panel;           // none when nothing was drawn
    std::optional<std::string> state;            // the state object, its closing brace left off
    std::optional<std::vector<uint32_t>> tokens; // the panel's variables, in order, when they changed
    std::optional<std::string> areas;            // the mouse areas, when they changed
    std::optional<std::string> checklist;        // the start's checklist, when it changed
    // Each note's object, its closing brace left off, and whether it takes the last one's place.
    std::vector<std::pair<std::string, bool>> notes;
};

// What the event loop serves, as the clock last published it; the event loop's own.
struct Board {
    std::string info = "{}";
    PanelRecords panel;
    uint32_t state_number = 0;
    std::string state = "{\"variables\":[]";
    std::vector<uint32_t> tokens; // in order
    uint32_t areas_number = 0;
    std::string areas = "[]";
    uint32_t checklist_number = 0;
    std::string checklist = "{}";
    std::deque<std::pair<uint32_t, std::string>> log;
    uint32_t log_number = 0;

    void take(Update& update) {
        if (update.panel)
            panel.take(*update.panel);
        if (update.state) {
            state = std::move(*update.state);
            ++state_number;
        }
        if (update.tokens)
            tokens = std::move(*update.tokens);
        if (update.areas) {
            areas = std::move(*update.areas);
            ++areas_number;
        }
        if (update.checklist) {
            checklist = std::move(*update.checklist);
            ++checklist_number;
        }
        for (const auto& [note, again] : update.notes) {
            if (again && !log.empty())
                log.pop_back();
            ++log_number;
            log.emplace_back(log_number, note + ",\"number\":" + std::to_string(log_number) + "}");
            if (log.size() > kMaxLog)
                log.pop_front();
        }
    }
    bool has_variable(uint32_t token) const {
        return std::binary_search(tokens.begin(), tokens.end(), token);
    }
    // The notes after note `seen`, separated by commas.
    std::string notes_after(uint32_t seen) const {
        std::string out;
        for (const auto& [number, note] : log)
            if (number > seen)
                out += (out.empty() ? "" : ",") + note;
        return out;
    }
    // A page's update message for what changed since the numbers it was last sent (which it is
    // then marked as sent), or "" when nothing did. The notes come before the state they led to.
    std::string news(uint32_t& state_seen, uint32_t& areas_seen, uint32_t& log_seen,
                     uint32_t& checklist_seen) const {
        std::string out;
        if (areas_seen != areas_number)
            out += ",\"areas\":" + areas;
        if (checklist_seen != checklist_number)
            out += ",\"checklist\":" + checklist;
        if (const std::string notes = notes_after(log_seen > log_number ? 0 : log_seen); !notes.empty())
            out += ",\"log\":[" + notes + "]";
        if (state_seen != state_number)
            out += ",\"state\":" + state + ",\"number\":" + std::to_string(state_number) + "}";
        state_seen = state_number;
        areas_seen = areas_number;
        log_seen = log_number;
        checklist_seen = checklist_number;
        return out.empty() ? "" : "{\"type\":\"update\"" + out + "}";
    }
};

// So many inputs a second, in bursts of as many: a sender that goes faster is refused the rest.
class InputRate {
public:
    bool take(Clock::time_point now) {
        allowed_ = std::min(kInputBurst,
                            allowed_ + std::chrono::duration<double>(now - last_).count() * kInputsPerSecond);
        last_ = now;
        if (allowed_ < 1)
            return false;
        allowed_ -= 1;
        return true;
    }

private:
    double allowed_ = kInputBurst;
    Clock::time_point last_ = Clock::now();
};

// What one sender of inputs (a page, or plain requests) holds down in the cockpit, and when it
// last spoke of it.
struct Holder {
    std::set<StickKey> keys;
    bool mouse = false;
    Clock::time_point heard{}, moved{}; // any input or /api/holding; the mouse's last press or move
    InputRate rate;
    bool holds() const { return mouse || !keys.empty(); }
};

// An input refused: the answer's status for a plain request, and why, for both.
struct Refusal {
    http::status status;
    std::string text;
};

class Service;

// A connection while it is open, counted against the limits of its client and of all.
class Counted {
public:
    Counted(Service& service, net::ip::address client);
    Counted(Counted&& other) noexcept
        : service_(std::exchange(other.service_, nullptr)), client_(other.client_) {}
    Counted& operator=(Counted&&) = delete;
    ~Counted() { release(); }
    // Counted no more, as it closes.
    void release();

private:
    Service* service_;
    net::ip::address client_;
};

class Page;
class Connection;

class Service {
public:
    explicit Service(ServeOptions options);
    ~Service();
    void stop();

    ServeOptions options;
    int port = 0;
    std::optional<ServerAccess> access; // made once the port is bound
    // The event loop's own. Declared before the loop, so that the connections its handlers hold
    // as it goes find these still there.
    Board board;
    std::set<Page*> pages;
    Holder scripts;                 // what plain requests hold down
    Holder* mouse_holder = nullptr; // whose press holds the mouse down
    size_t connections = 0;
    std::map<net::ip::address, size_t> per_client;
    // Connections waiting for a request, the longest waiting first.
    std::map<uint64_t, Connection*> waiting;
    uint64_t waits = 0;
    std::map<std::string, std::string> sounds; // file name: its bytes
    // A page asked for a scene: set by the event loop, taken by the clock.
    std::atomic<bool> scene_wanted{false};
    net::io_context io{1};

    http::response<http::string_body> answer(const http::request<http::string_body>& request);
    bool ours(const http::request<http::string_body>& request) const;
    // Whether the request may have what it asks for: the pass of its key or cookie.
    ServerAccess::Pass pass(const http::request<http::string_body>& request) const;
    void page_input(Page& page, std::string_view message);
    // An input from a sender: taken (given to the clock), or why not.
    std::optional<Refusal> take(Holder& holder, const Input& input);
    // Lets go of everything the sender holds down.
    void release(Holder& holder);
    void watched(int change);
    // A page needs a scene that the board does not keep: the clock takes one at its next update.
    void want_scene() {
        std::lock_guard<std::mutex> held(lock_);
        scene_wanted = true;
        inputs_waiting_.notify_one();
    }

private:
    // The clock thread's own: how the pilot set the clock and the view, and where it stands.
    struct ClockState {
        bool paused = false, step = false, night = false, outlines = false;
        bool watched = false; // a page was open at the last step
        double speed = 1;
        double owed_ticks = 0; // ticks due that the clock has not run yet
        Clock::time_point last = Clock::now(), last_frame = last, last_look = last, last_state = last;
        std::string areas;            // as last published
        std::string checklist;        // likewise
        std::vector<uint32_t> tokens; // likewise
        ReplayedView replayed;        // as a replayed recording last set the view
    };
    void record(Cockpit& cockpit, bool start);
    void run_clock(std::promise<void>& started);
    void step(Cockpit& cockpit, const std::deque<Input>& taken, ClockState& clock);
    void publish(Cockpit& cockpit, ClockState& clock, bool draw);
    void post(Update update);
    bool push(Input input);
    void accept();
    // Closes the connection that has waited longest for its request (from that client, if one is
    // named); false when none waits.
    bool make_room(const net::ip::address* client);
    void look_at_holders();

    std::thread clock_;
    PanelStream stream_; // the clock thread's
    std::mutex lock_;
    std::condition_variable inputs_waiting_;
    bool stopping_ = false;
    std::deque<Input> inputs_;
    std::atomic<int> watching_{0}; // pages open
    bool newly_watched_ = false;   // under lock_: a page opened since the clock last looked

    tcp::acceptor acceptor_{io};
    net::steady_timer retry_{io};
    net::steady_timer holders_{io};
};

Counted::Counted(Service& service, net::ip::address client) : service_(&service), client_(client) {
    ++service.connections;
    ++service.per_client[client];
}

void Counted::release() {
    if (!service_)
        return;
    --service_->connections;
    if (--service_->per_client[client_] == 0)
        service_->per_client.erase(client_);
    service_ = nullptr;
}

// A page's WebSocket: sent the page's info when it opens, then each update as soon as the
// clock makes it, and only what changed since what it was last sent. One message is written at
// a time; what comes while it is written waits as the numbers it has been sent, so a page that
// reads slowly is sent the latest frame, never a queue of old ones; one that takes longer than
// the deadline to read a message is closed.
class Page : public std::enable_shared_from_this<Page> {
public:
    Page(Service& service, Counted counted, beast::tcp_stream stream)
        : service_(service), counted_(std::move(counted)), ws_(std::move(stream)), deadline_(service.io) {}
    ~Page() { service_.pages.erase(this); }

    void start(http::request<http::string_body> request) {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(net::socket_base::send_buffer_size(kPageSendBytes),
                                                         ignored);
        ws_.set_option(websocket::stream_base::timeout{kPageHandshake, kPageSilence, true});
        ws_.read_message_max(kMaxMessage);
        ws_.async_accept(request, beast::bind_front_handler(&Page::opened, shared_from_this()));
    }

    // Queues a short answer for this page alone: an input it sent was refused.
    void reply(const std::string& text) {
        if (replies_.size() < kMaxReplies)
            replies_.push_back(std::make_shared<const std::string>(
                "{\"type\":\"refused\",\"text\":" + json_string(text) + "}"));
        pump();
    }

    // Writes what the page has not been sent, if no write is under way.
    void pump() {
        if (!open_ || writing_)
            return;
        const Board& board = service_.board;
        std::shared_ptr<const std::string> message;
        bool binary = false;
        if (!info_sent_) {
            message = std::make_shared<const std::string>("{\"type\":\"info\"," + board.info.substr(1));
            info_sent_ = true;
        } else if (!replies_.empty()) {
            message = std::move(replies_.front());
            replies_.pop_front();
        } else if (bool scene_needed = false;
                   (message = board.panel.after(panel_seen_, scene_needed)) || scene_needed) {
            if (!message)
                return service_.want_scene();
            binary = true;
        } else if (std::string news = board.news(state_seen_, areas_seen_, log_seen_, checklist_seen_);
                   !news.empty()) {
            message = std::make_shared<const std::string>(std::move(news));
        } else {
            return;
        }
        writing_ = std::move(message);
        ws_.binary(binary);
        deadline_.expires_after(kPageWriteDeadline);
        deadline_.async_wait([self = shared_from_this()](beast::error_code failure) {
            if (!failure)
                self->close();
        });
        ws_.async_write(net::buffer(*writing_),
                        beast::bind_front_handler(&Page::written, shared_from_this()));
    }

    Holder holder;

private:
    void opened(beast::error_code failure) {
        if (failure)
            return;
        open_ = true;
        service_.pages.insert(this);
        service_.watched(+1);
        read();
        pump();
    }
    void read() { ws_.async_read(in_, beast::bind_front_handler(&Page::received, shared_from_this())); }
    void received(beast::error_code failure, size_t) {
        if (failure)
            return gone();
        const std::string message = beast::buffers_to_string(in_.data());
        in_.consume(in_.size());
        if (ws_.got_text())
            service_.page_input(*this, message);
        else
            reply("inputs are text messages: PATH?QUERY");
        read();
    }
    void written(beast::error_code failure, size_t) {
        deadline_.cancel();
        writing_.reset();
        if (failure)
            return gone();
        pump();
    }
    // Too slow to read: closed, which ends its reading and writing (shut down first: Windows keeps
    // a socket with a write under way open until the write ends).
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
        gone();
    }
    // The page is closed or lost: what it held down is let go, as a pilot's hand leaves the controls.
    void gone() {
        if (!open_)
            return;
        open_ = false;
        service_.pages.erase(this);
        service_.watched(-1);
        service_.release(holder);
    }

    Service& service_;
    Counted counted_;
    websocket::stream<beast::tcp_stream> ws_;
    net::steady_timer deadline_; // for the message being written
    beast::flat_buffer in_;
    std::shared_ptr<const std::string> writing_; // the message being written
    std::deque<std::shared_ptr<const std::string>> replies_;
    bool open_ = false, info_sent_ = false;
    uint32_t panel_seen_ = 0, state_seen_ = 0, areas_seen_ = 0, log_seen_ = 0, checklist_seen_ = 0;
};

// A plain HTTP connection: requests answered in turn, each read and written within its deadline,
// until the client closes it or asks for the page's WebSocket, to which it is handed over. While
// it waits for a request it may be closed to make room for another connection.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Service& service, tcp::socket socket, net::ip::address client)
        : service_(service), counted_(service, client), client_(client), stream_(std::move(socket)) {}
    ~Connection() { stop_waiting(); }

    void read() {
        parser_.emplace();
        parser_->header_limit(kMaxHeaderBytes);
        parser_->body_limit(kMaxPayload);
        stream_.expires_after(kRequestDeadline);
        wait_ = ++service_.waits;
        service_.waiting[wait_] = this;
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::received, shared_from_this()));
    }
    const net::ip::address& client() const { return client_; }
    // Closed to make room: counted no more from now on.
    void evict() {
        stop_waiting();
        counted_.release();
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

private:
    void stop_waiting() {
        if (wait_)
            service_.waiting.erase(wait_);
        wait_ = 0;
    }
    void received(beast::error_code failure, size_t) {
        stop_waiting();
        if (failure == net::error::operation_aborted)
            return; // closed to make room
        if (failure == http::error::body_limit)
            return refuse(http::status::payload_too_large, "no request here carries a body");
        if (failure == http::error::header_limit || failure == http::error::buffer_overflow)
            return refuse(http::status::request_header_fields_too_large, "the request's header is too long");
        if (failure &&
            &failure.category() == &beast::http::make_error_code(http::error::bad_target).category() &&
            failure != http::error::end_of_stream && failure != http::error::partial_message)
            return refuse(http::status::bad_request, "not an HTTP request");
        if (failure)
            return; // closed, cut off or too slow: the connection goes
        http::request<http::string_body> request = parser_->release();
        if (static_cast<size_t>(std::distance(request.begin(), request.end())) > kMaxHeaderFields)
            return refuse(http::status::request_header_fields_too_large,
                          "the request has more header fields than the 64 taken");
        if (websocket::is_upgrade(request) && request.target() == kLivePath && service_.ours(request) &&
            service_.pass(request) == ServerAccess::Pass::Let) {
            if (service_.pages.size() >= kMaxPages)
                return refuse(http::status::service_unavailable,
                              "as many pages are open as the bench serves");
            stream_.expires_never();
            std::make_shared<Page>(service_, std::move(counted_), std::move(stream_))
                ->start(std::move(request));
            return;
        }
        response_ = service_.answer(request);
        write();
    }
    void refuse(http::status status, const char* why) {
        response_ = {status, 11};
        response_.set(http::field::content_type, "text/plain; charset=utf-8");
        response_.body() = std::string(why) + "\n";
        response_.keep_alive(false);
        response_.prepare_payload();
        write();
    }
    void write() {
        stream_.expires_after(kRequestDeadline);
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Connection::written, shared_from_this()));
    }
    void written(beast::error_code failure, size_t) {
        if (failure)
            return;
        if (response_.keep_alive())
            return read();
        // Closed once the client has read the answer: what it still sends is read and dropped, so
        // that the system does not reset the connection under an answer not yet read.
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kRequestDeadline);
        drain();
    }
    void drain() {
        stream_.async_read_some(net::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code failure, size_t) {
                                    if (!failure)
                                        self->drain();
                                });
    }

    Service& service_;
    Counted counted_;
    net::ip::address client_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{kMaxRequestBytes};
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::array<char, 4096> scratch_;
    uint64_t wait_ = 0; // its place among the connections waiting, or 0
};

// The address to listen on: --listen's, or the first its name resolves to.
net::ip::address listen_address(net::io_context& io, const std::string& listen) {
    beast::error_code failure;
    const net::ip::address address = net::ip::make_address(listen, failure);
    if (!failure)
        return address;
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(listen, "", failure);
    if (failure || found.empty())
        throw BenchError("serve: cannot listen on " + listen + ": not an address, nor a name of one (" +
                         (failure ? failure.message() : "none found") + ")");
    return found.begin()->endpoint().address();
}

// The address a device elsewhere reaches this machine at, for a server on every address: the one
// its traffic to the world would leave from (found without sending anything), or its name.
std::string shown_address(net::io_context& io, const net::ip::address& bound) {
    if (!bound.is_unspecified())
        return bound.to_string();
    // Documentation addresses, and the discard port: a UDP socket's connect sends nothing.
    constexpr const char* kWorldV4 = "192.0.2.1";
    constexpr const char* kWorldV6 = "2001:db8::1";
    constexpr unsigned short kDiscardPort = 9;
    beast::error_code failure;
    net::ip::udp::socket probe(io);
    probe.connect({net::ip::make_address(bound.is_v4() ? kWorldV4 : kWorldV6), kDiscardPort}, failure);
    if (!failure) {
        const auto local = probe.local_endpoint(failure);
        if (!failure && !local.address().is_unspecified())
            return local.address().to_string();
    }
    return net::ip::host_name();
}

Service::Service(ServeOptions given) : options(std::move(given)) {
    const tcp::endpoint at(listen_address(io, options.listen), static_cast<unsigned short>(options.port));
    beast::error_code failure;
    acceptor_.open(at.protocol(), failure);
#if defined(_WIN32)
    // Without it Windows lets another program bind the same port and take connections meant here.
    using exclusive_address = net::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
    if (!failure)
        acceptor_.set_option(exclusive_address(true), failure);
#else
    // A bench started again gets its port back while the last one's connections linger.
    if (!failure)
        acceptor_.set_option(tcp::acceptor::reuse_address(true), failure);
#endif
    if (!failure)
        acceptor_.bind(at, failure);
    // A process that takes up the panel after a fault binds the port the last one had: Windows may
    // keep it a moment after that process ended.
    for (auto until = Clock::now() + kRebindPatience;
         failure == net::error::address_in_use && !previous_failure().empty() && Clock::now() < until;) {
        std::this_thread::sleep_for(kAcceptRetry);
        failure = {};
        acceptor_.bind(at, failure);
    }
    if (!failure)
        acceptor_.listen(net::socket_base::max_listen_connections, failure);
    if (failure)
        throw BenchError("cannot listen on " + options.listen + ":" + std::to_string(options.port) +
                         " (in use? --port chooses another): " + failure.message());
    port = acceptor_.local_endpoint().port();
    access.emplace(options.listen, at.address().to_string(), port, shown_address(io, at.address()),
                   options.secrets);

    std::promise<void> started;
    clock_ = std::thread([&] { run_clock(started); });
    try {
        started.get_future().get();
    } catch (...) {
        clock_.join();
        throw;
    }
    accept();
    look_at_holders();
}

Service::~Service() {
    stop();
    if (clock_.joinable())
        clock_.join();
}

void Service::stop() {
    {
        std::lock_guard<std::mutex> held(lock_);
        stopping_ = true;
        inputs_waiting_.notify_all();
    }
    io.stop();
}

bool Service::make_room(const net::ip::address* client) {
    for (const auto& [number, connection] : waiting)
        if (!client || connection->client() == *client) {
            connection->evict();
            return true;
        }
    return false;
}

void Service::accept() {
    acceptor_.async_accept([this](beast::error_code failure, tcp::socket socket) {
        if (failure == net::error::operation_aborted)
            return;
        if (failure) {
            // Out of descriptors, say: tried again in a moment rather than at once.
            retry_.expires_after(kAcceptRetry);
            retry_.async_wait([this](beast::error_code) { accept(); });
            return;
        }
        beast::error_code unknown;
        const net::ip::address client = socket.remote_endpoint(unknown).address();
        if (per_client.count(client) && per_client[client] >= kMaxPerClient)
            make_room(&client);
        if (connections >= kMaxConnections)
            make_room(nullptr);
        const bool room = !unknown && connections < kMaxConnections &&
                          (!per_client.count(client) || per_client[client] < kMaxPerClient);
        if (room) {
            // Each update is a few small messages: sent at once, not held back to fill a packet.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Connection>(*this, std::move(socket), client)->read();
        }
        accept();
    });
}

// Every little while: what a sender holds down and has not spoken of is let go.
void Service::look_at_holders() {
    const auto now = Clock::now();
    std::vector<Holder*> holders = {&scripts};
    for (Page* page : pages)
        holders.push_back(&page->holder);
    for (Holder* h : holders) {
        if (h->holds() && now - h->heard > kHoldLapse) {
            release(*h);
        } else if (h->mouse && now - h->moved > kLongestPress) {
            h->mouse = false;
            if (mouse_holder == h) {
                mouse_holder = nullptr;
                push(MouseInput{MouseAction::Up, 0, 0});
            }
        }
    }
    holders_.expires_after(kHoldLook);
    holders_.async_wait([this](beast::error_code failure) {
        if (!failure)
            look_at_holders();
    });
}

void Service::watched(int change) {
    const int before = watching_.fetch_add(change);
    if (before + change == 0)
        board.panel.forget();
    if (before == 0 && change > 0) {
        std::lock_guard<std::mutex> held(lock_);
        newly_watched_ = true;
        inputs_waiting_.notify_one();
    }
}

bool Service::push(Input input) {
    std::lock_guard<std::mutex> held(lock_);
    if (inputs_.size() >= kMaxInputs)
        return false;
    inputs_.push_back(input);
    inputs_waiting_.notify_one();
    return true;
}

void Service::release(Holder& holder) {
    for (StickKey key : holder.keys)
        push(KeyInput{key, false});
    holder.keys.clear();
    if (holder.mouse && mouse_holder == &holder) {
        mouse_holder = nullptr;
        push(MouseInput{MouseAction::Up, 0, 0});
    }
    holder.mouse = false;
}

std::optional<Refusal> Service::take(Holder& holder, const Input& input) {
    const auto now = Clock::now();
    const auto* key = std::get_if<KeyInput>(&input);
    const auto* mouse = std::get_if<MouseInput>(&input);
    const bool letting_go = (key && !key->down) || (mouse && mouse->action == MouseAction::Up);
    holder.heard = now;
    if (std::holds_alternative<HoldingInput>(input))
        return std::nullopt;
    if (const auto* set = std::get_if<SetInput>(&input); set && !board.has_variable(set->token))
        return Refusal{http::status::bad_request, "no variable " + std::to_string(set->token) +
                                                      " on this panel: the state lists those it has"};
    if (!letting_go && !holder.rate.take(now))
        return Refusal{http::status::too_many_requests,
                       "too many inputs: at most " + std::to_string(int(kInputsPerSecond)) + " a second"};
    if (!push(input))
        return Refusal{http::status::service_unavailable, "too many inputs waiting; try again"};
    if (key) {
        if (key->down)
            holder.keys.insert(key->key);
        else
            holder.keys.erase(key->key);
    } else if (mouse) {
        if (mouse->action == MouseAction::Down) {
            if (mouse_holder && mouse_holder != &holder)
                mouse_holder->mouse = false;
            mouse_holder = &holder;
            holder.mouse = true;
            holder.moved = now;
        } else if (mouse->action == MouseAction::Move) {
            holder.moved = now;
        } else if (mouse_holder == &holder) {
            mouse_holder = nullptr;
            holder.mouse = false;
        }
    }
    return std::nullopt;
}

void Service::page_input(Page& page, std::string_view message) {
    const size_t mark = message.find('?');
    const std::string_view path = message.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? "" : message.substr(mark + 1);
    auto read = read_input(path, query);
    if (const auto* why = std::get_if<std::string>(&read))
        return page.reply(*why);
    if (const auto refused = take(page.holder, std::get<Input>(read)))
        page.reply(refused->text);
}

// A page elsewhere may send the browser here: only requests for this address, and from this
// page, are answered.
bool Service::ours(const http::request<http::string_body>& request) const {
    return access->ours(request[http::field::host], request[http::field::origin]);
}

// The key is looked for in the query of a GET request alone (an input's query may name a key of
// its own: /api/key?key=up).
ServerAccess::Pass Service::pass(const http::request<http::string_body>& request) const {
    const std::string_view target = request.target();
    const size_t mark = target.find('?');
    const bool get = request.method() == http::verb::get && mark != std::string_view::npos;
    return access->pass(get ? target.substr(mark + 1) : "", request[http::field::cookie]);
}

http::response<http::string_body> Service::answer(const http::request<http::string_body>& request) {
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.keep_alive(request.keep_alive());
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    // Every answer is whole: a Range header is not read.
    response.set(http::field::accept_ranges, "none");
    auto reply = [&](http::status status, std::string body, const char* type) {
        response.result(status);
        response.set(http::field::content_type, type);
        response.body() = std::move(body);
        response.prepare_payload();
        return std::move(response);
    };
    auto refuse = [&](http::status status, const std::string& why) {
        return reply(status, why + "\n", "text/plain; charset=utf-8");
    };
    if (!ours(request))
        return refuse(http::status::forbidden,
                      "this server answers only its own page at " + access->address(false));
    const std::string_view target = request.target();
    const size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? "" : target.substr(mark + 1);
    // The key opens the page once: the browser is sent to the page without the key (to this server's
    // page alone, whatever the path), holding the cookie that lets it in from then on.
    switch (pass(request)) {
    case ServerAccess::Pass::Let: break;
    case ServerAccess::Pass::Welcome: {
        const std::string rest = ServerAccess::without_key(query);
        response.set(http::field::location, "/" + (rest.empty() ? "" : "?" + rest));
        response.set(http::field::set_cookie, access->set_cookie());
        return reply(http::status::see_other, "", "text/plain");
    }
    case ServerAccess::Pass::Refuse:
        return refuse(http::status::forbidden, "this server needs its access key: open the address "
                                               "that bench serve printed (or scan its code) on this device");
    }

    if (request.method() == http::verb::post && is_input_path(path)) {
        auto read = read_input(path, query);
        if (const auto* why = std::get_if<std::string>(&read))
            return refuse(http::status::bad_request, *why);
        if (const auto refused = take(scripts, std::get<Input>(read))) {
            if (refused->status == http::status::too_many_requests)
                response.set(http::field::retry_after, "1");
            return refuse(refused->status, refused->text);
        }
        return reply(http::status::no_content, "", "text/plain");
    }
    const bool get = request.method() == http::verb::get;
    for (size_t i = 0; i < kPageAssetCount; ++i)
        if (path == kPageAssets[i].path && get) {
            const std::string live = "ws://" + std::string(request[http::field::host]);
            // The renderer is WebAssembly: compiled, not evaluated, so scripts stay the page's own.
            response.set("Content-Security-Policy",
                         "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' " +
                             live + "; img-src 'self' data:; media-src 'self'; frame-ancestors 'none'");
            const std::string type = kPageAssets[i].type;
            return reply(
                http::status::ok,
                std::string(reinterpret_cast<const char*>(kPageAssets[i].bytes), kPageAssets[i].size),
                (type.rfind("text/", 0) == 0 ? type + "; charset=utf-8" : type).c_str());
        }
    constexpr std::string_view kSound = "/sound/";
    if (get && path.substr(0, kSound.size()) == kSound) {
        const auto it = sounds.find(std::string(path.substr(kSound.size())));
        if (it == sounds.end())
            return refuse(http::status::not_found, "no such sound");
        return reply(http::status::ok, it->second, "audio/wav");
    }
    if (get && path == "/api/info")
        return reply(http::status::ok, board.info, "application/json");
    if (get && path == "/api/areas")
        return reply(http::status::ok,
                     "{\"number\":" + std::to_string(board.areas_number) + ",\"areas\":" + board.areas + "}",
                     "application/json");
    if (get && path == "/api/checklist")
        return reply(http::status::ok, board.checklist, "application/json");
    if (get && path == "/api/state") {
        RequestQuery q(query, {"log"});
        const auto seen = q.has("log") ? q.whole("log", 0, 0xffffffffLL) : 0;
        if (!q.ok())
            return refuse(http::status::bad_request, "expected: /api/state?log=NOTE");
        const uint32_t after = *seen > board.log_number ? 0 : static_cast<uint32_t>(*seen);
        return reply(http::status::ok,
                     board.state + ",\"number\":" + std::to_string(board.state_number) +
                         ",\"areas\":" + std::to_string(board.areas_number) + ",\"frame\":" +
                         std::to_string(board.panel.number()) + ",\"log\":[" + board.notes_after(after) + "]}",
                     "application/json");
    }
    if (path == kLivePath)
        return refuse(http::status::upgrade_required, "the page opens a WebSocket here");
    if (is_input_path(path))
        return refuse(http::status::method_not_allowed, "inputs are POST requests");
    return refuse(http::status::not_found, "no such page");
}

void Service::post(Update update) {
    net::post(io, [this, u = std::make_shared<Update>(std::move(update))] {
        board.take(*u);
        for (Page* page : pages)
            page->pump();
    });
}

void Service::publish(Cockpit& cockpit, ClockState& clock, bool draw) {
    Update update;
    if (watching_.load() == 0) {
        stream_.stop();
        scene_wanted = false;
    } else if (draw)
        update.panel = stream_.take(cockpit, clock.night, scene_wanted.exchange(false));
    std::ostringstream state;
    state << "{\"time_s\":" << json_number(cockpit.time_s()) << ",\"tick\":" << cockpit.ticks()
          << ",\"paused\":" << (clock.paused ? "true" : "false") << ",\"speed\":" << json_number(clock.speed)
          << ",\"night\":" << (clock.night ? "true" : "false")
          << ",\"outlines\":" << (clock.outlines ? "true" : "false")
          << ",\"recording\":" << json_string(cockpit.recording()) << ",\"variables\":[";
    bool first = true;
    std::vector<uint32_t> tokens;
    for (const auto& [token, value] : cockpit.panel_variables()) {
        state << (first ? "" : ",") << "[" << token << "," << json_number(value) << "]";
        tokens.push_back(token);
        first = false;
    }
    state << "]";
    update.state = state.str();
    if (tokens != clock.tokens) {
        clock.tokens = tokens;
        update.tokens = std::move(tokens);
    }
    clock.last_state = Clock::now();
    std::ostringstream areas;
    areas << "[";
    first = true;
    for (const PanelArea& a : cockpit.areas()) {
        areas << (first ? "" : ",") << "{\"gauge\":" << json_string(a.gauge) << ",\"x\":" << json_number(a.x)
              << ",\"y\":" << json_number(a.y) << ",\"w\":" << json_number(a.w)
              << ",\"h\":" << json_number(a.h) << ",\"depth\":" << a.depth
              << ",\"child\":" << (a.child ? "true" : "false") << ",\"cursor\":" << a.cursor
              << ",\"flags\":" << a.mouse_flags << ",\"label\":" << json_string(a.label)
              << ",\"purpose\":" << json_string(a.purpose) << "}";
        first = false;
    }
    areas << "]";
    if (areas.str() != clock.areas) {
        clock.areas = areas.str();
        update.areas = clock.areas;
    }
    const std::vector<ChecklistStep> steps = cockpit.checklist();
    std::string checklist = "{\"next\":" + std::to_string(Checklist::next(steps)) +
                            ",\"refused\":" + json_string(cockpit.refused()) + ",\"steps\":[";
    for (size_t i = 0; i < steps.size(); ++i)
        checklist += std::string(i ? "," : "") + "{\"name\":" + json_string(steps[i].name) +
                     ",\"how\":" + json_string(steps[i].how) +
                     ",\"done\":" + (steps[i].done ? "true" : "false") + "}";
    checklist += "]}";
    if (checklist != clock.checklist) {
        clock.checklist = checklist;
        update.checklist = std::move(checklist);
    }
    for (const CockpitNote& n : cockpit.take_notes())
        update.notes.emplace_back(
            "{\"kind\":\"" + std::string(note_kind(n.kind)) + "\",\"text\":" + json_string(n.text) +
                ",\"sound\":" + json_string(n.sound) + ",\"time_s\":" + json_number(n.time_s) +
                ",\"event\":" + std::to_string(n.event_id) + ",\"again\":" + (n.again ? "true" : "false"),
            n.again);
    post(std::move(update));
}

void Service::run_clock(std::promise<void>& started) {
    std::optional<Cockpit> cockpit;
    try {
        cockpit.emplace(options.cockpit);
    } catch (...) {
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
    // Each variable the aircraft writes as a pilot reads it: its unit, and the host's value times
    // the scale plus the offset.
    info << "},\"readings\":{";
    for (int i = 0; i < kReadingCount; ++i)
        info << (i ? "," : "") << "\"" << kReadings[i].token << "\":[" << json_string(kReadings[i].unit)
             << "," << json_number(kReadings[i].scale) << "," << json_number(kReadings[i].offset) << "]";
    info << "},\"gauges\":[";
    first = true;
    for (const PanelGauge& g : cockpit->gauges()) {
        info << (first ? "" : ",") << "{\"name\":" << json_string(g.name) << ",\"x\":" << g.x
             << ",\"y\":" << g.y << ",\"w\":" << g.w << ",\"h\":" << g.h << "}";
        first = false;
    }
    info << "],\"windows\":[";
    first = true;
    for (const LayoutWindow& w : cockpit->windows()) {
        info << (first ? "" : ",") << "{\"name\":" << json_string(w.name) << ",\"x\":" << w.x_px
             << ",\"y\":" << w.y_px << ",\"w\":" << w.width_px << ",\"h\":" << w.height_px << "}";
        first = false;
    }
    info << "]}";
    // The event loop does not run yet: what it serves from the start is written here.
    board.info = info.str();
    for (const auto& [name, path] : cockpit->sound_files()) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        if (file)
            sounds[name] = bytes.str();
    }
    ClockState clock;
    publish(*cockpit, clock, true);
    started.set_value();

    while (true) {
        std::deque<Input> taken;
        {
            std::unique_lock<std::mutex> held(lock_);
            const double period_s = clock.paused ? kPausedLook_s : 1.0 / (kTicksPerSecond * clock.speed);
            const auto due =
                clock.last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                 std::max(0.0, (1 - clock.owed_ticks) * period_s)));
            inputs_waiting_.wait_until(held, due,
                                       [&] { return stopping_ || !inputs_.empty() || newly_watched_ || scene_wanted; });
            if (stopping_)
                break;
            taken.swap(inputs_);
            newly_watched_ = false;
        }
        try {
            step(*cockpit, taken, clock);
        } catch (const std::exception& e) {
            // Nothing the bench itself throws here ends the server: it is listed, and the clock runs on.
            Update update;
            update.notes.emplace_back("{\"kind\":\"module\",\"text\":" + json_string(e.what()) +
                                          ",\"sound\":\"\",\"time_s\":" + json_number(cockpit->time_s()),
                                      false);
            post(std::move(update));
        }
    }
}

// The record button: a new file in the recordings folder, named after the layout and the moment,
// never one that is there; or the recording under way ended.
void Service::record(Cockpit& cockpit, bool start) {
    if (!start) {
        const std::string path = cockpit.recording();
        cockpit.stop_recording("the record button stopped it");
        if (!path.empty())
            cockpit.notice("recorded " + path);
        return;
    }
    if (const std::string path = cockpit.recording(); !path.empty())
        return cockpit.notice("already recording into " + path);
    const fs::path layout(cockpit.layout_path());
    const fs::path folder =
        options.recordings_dir.empty() ? layout.parent_path() : fs::path(options.recordings_dir);
    char moment[32] = {};
    const std::time_t now = std::time(nullptr);
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(moment, sizeof moment, "%Y%m%d-%H%M%S", utc);
    const std::string stem = layout.stem().string() + "-" + moment;
    std::error_code failure;
    fs::create_directories(folder, failure);
    fs::path path = folder / (stem + ".flight");
    for (int n = 2; fs::exists(path, failure) && n < kMaxRecordingNames; ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".flight");
    try {
        cockpit.start_recording(path.string(), true);
        cockpit.notice("recording into " + path.string());
    } catch (const BenchError& e) {
        cockpit.notice(std::string("not recording: ") + e.what());
    }
}

void Service::step(Cockpit& cockpit, const std::deque<Input>& taken, ClockState& clock) {
    bool changed = false, view_changed = false;
    for (const Input& input : taken) {
        if (const auto* m = std::get_if<MouseInput>(&input)) {
            cockpit.mouse(m->action, m->x_px, m->y_px);
            changed = true;
        } else if (const auto* k = std::get_if<KeyInput>(&input)) {
            cockpit.hold(k->key, k->down);
        } else if (const auto* s = std::get_if<SetInput>(&input)) {
            cockpit.set(s->token, s->value);
            changed = true;
        } else if (const auto* c = std::get_if<ClockInput>(&input)) {
            FlightClock::Do what = FlightClock::Speed;
            switch (c->what) {
            case ClockInput::Pause: clock.paused = true, what = FlightClock::Pause; break;
            case ClockInput::Run: clock.paused = false, what = FlightClock::Run; break;
            case ClockInput::Step: clock.paused = clock.step = true, what = FlightClock::Step; break;
            case ClockInput::Speed: clock.speed = c->speed; break;
            }
            cockpit.clock({what, c->speed});
            view_changed = true;
        } else if (const auto* v = std::get_if<ViewInput>(&input)) {
            if (v->night && *v->night != clock.night)
                cockpit.view({FlightView::Night, *v->night});
            if (v->outlines && *v->outlines != clock.outlines)
                cockpit.view({FlightView::Outlines, *v->outlines});
            clock.night = v->night.value_or(clock.night);
            clock.outlines = v->outlines.value_or(clock.outlines);
            view_changed = true;
        } else if (const auto* r = std::get_if<RecordInput>(&input)) {
            record(cockpit, r->start);
            view_changed = true;
        }
    }
    const auto now = Clock::now();
    if (!clock.paused)
        clock.owed_ticks +=
            std::chrono::duration<double>(now - clock.last).count() * kTicksPerSecond * clock.speed;
    clock.last = now;
    int ticks = static_cast<int>(std::floor(clock.owed_ticks));
    clock.owed_ticks -= ticks;
    ticks = std::min(ticks, kMaxTicksAtOnce);
    if (std::exchange(clock.step, false))
        ticks = 1;
    for (int i = 0; i < ticks; ++i)
        cockpit.tick();
    if (ticks == 0 && changed)
        cockpit.refresh();
    // A recording replayed shows the panel by night or outlined, and runs, as the pilot had it.
    if (const ReplayedView* replayed = cockpit.replayed()) {
        ReplayedView& seen = clock.replayed;
        if (replayed->night != seen.night || replayed->outlines != seen.outlines ||
            replayed->speed != seen.speed)
            view_changed = true;
        if (replayed->night != seen.night)
            clock.night = replayed->night;
        if (replayed->outlines != seen.outlines)
            clock.outlines = replayed->outlines;
        if (replayed->speed != seen.speed)
            clock.speed = replayed->speed;
        seen = *replayed;
    }
    if (now - clock.last_look >= kReloadLook) {
        clock.last_look = now;
        changed = cockpit.reload_changed() || changed;
    }
    // Drawn only for pages to see: at once when one opens, then as the clock moves or an input
    // changes the panel. Nobody watching, the state is made for plain requests now and then.
    const bool watched = watching_.load() > 0;
    const bool frame_due =
        std::chrono::duration<double>(now - clock.last_frame).count() >= 1 / kMaxFramesPerSecond;
    const bool draw = watched && (changed || view_changed || !clock.watched || (ticks > 0 && frame_due) || scene_wanted);
    clock.watched = watched;
    const bool state_due =
        watched ? draw || ticks > 0 : !taken.empty() || changed || now - clock.last_state >= kUnwatchedState;
    if (draw)
        clock.last_frame = now;
    if (draw || state_due)
        publish(cockpit, clock, draw);
}

} // namespace

struct LiveServer::State : Service {
    using Service::Service;
};

LiveServer::LiveServer(ServeOptions options) : state_(std::make_unique<State>(std::move(options))) {}

LiveServer::~LiveServer() = default;

int LiveServer::port() const { return state_->port; }

std::string LiveServer::address(bool with_key) const { return state_->access->address(with_key); }

void LiveServer::run() { state_->io.run(); }

void LiveServer::stop() { state_->stop(); }

int serve_panel(const ServeOptions& options, std::ostream& out) {
#if !defined(_WIN32)
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The serving process that takes up the panel after a fault serves it where the last one did,
    // so that its pages connect again: the port is carried from process to process.
    ServeOptions given = options;
    uint32_t& carried_port = carried_words()[kCarriedPort];
    if (!previous_failure().empty() && carried_port != 0)
        given.port = static_cast<int>(carried_port);
    LiveServer server(given);
    carried_port = static_cast<uint32_t>(server.port());
    // Ctrl-C, a terminating signal (and on Windows Ctrl-Break) end the serving.
    net::signal_set ending(server.state_->io, SIGINT, SIGTERM);
#if defined(SIGBREAK)
    ending.add(SIGBREAK);
#endif
    ending.async_wait([&server](beast::error_code failure, int) {
        if (!failure)
            server.stop();
    });
    // The key goes to the terminal alone: never into a file, the page or a message. A fresh process
    // that serves on after a module's fault keeps the first one's key (and cookie), and prints it
    // again (the fault may have come before the first printed it).
    const bool again = !previous_failure().empty();
    out << "serve: the panel of " << options.cockpit.layout_path << " is live" << (again ? " again" : "")
        << " at " << server.address(false);
    if (server.state_->access->keyed()) {
        const std::string address = server.address(true);
        const std::string code = qr_code_text(address);
        out << (again ? ", with the same access key:\n  "
                      : " for the devices that open it with its access key, once:\n  ")
            << address << "\n"
            << (code.empty() ? "(this bench draws no QR code: type the address)\n" : code)
            << "serve: Ctrl-C stops" << std::endl;
    } else {
        out << " (Ctrl-C stops)" << std::endl;
    }
    server.run();
    out << "serve: stopped" << std::endl;
    return 0;
}

} // namespace bench
