// The live bench's web server: the page and its renderer, the panel's scene and state, the inputs.
#pragma once
#include <memory>
#include <ostream>

#include "bench/serve/access.h"
#include "bench/serve/cockpit.h"

namespace bench {

inline constexpr int kDefaultPort = 8018;
inline constexpr const char* kLoopback = "127.0.0.1";

struct ServeOptions {
    CockpitOptions cockpit;
    int port = 0; // 0: any free port
    // Where the page's record button writes its recordings, under names the bench chooses;
    // empty: beside the layout.
    std::string recordings_dir = "";
    // The address (or host name) served: off 127.0.0.1 only to the holders of the access key.
    std::string listen = kLoopback;
    // The access key and cookie off 127.0.0.1; none: made at the start.
    std::optional<AccessSecrets> secrets = std::nullopt;
};

// Where a page opens its WebSocket, over which it is pushed every update and sends its inputs.
inline constexpr const char* kLivePath = "/api/live";

// The cockpit running on a thread of its own at 18 updates a second (times the speed factor),
// served on the listen address by one event loop: plain requests, and a WebSocket a page
// that is pushed each update as it is made. Every request is untrusted: its size is bounded, its
// numbers parsed strictly, and no part of it names a file: the page's assets are built in, and
// the sound files are the sound folder's, read at the start, by name.
class LiveServer {
public:
    // Starts the cockpit and binds the port; throws BenchError naming what is wrong.
    explicit LiveServer(ServeOptions options);
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    int port() const;
    // The page's address, with the access key when the server has one.
    std::string address(bool with_key) const;
    // Serves until stop(), on the calling thread.
    void run();
    // From any thread.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
    friend int serve_panel(const ServeOptions& options, std::ostream& out);
};

// `bench serve`: prints the address to open and serves until interrupted (Ctrl-C) or terminated.
int serve_panel(const ServeOptions& options, std::ostream& out);

} // namespace bench
