// Who the live server answers: the Host and Origin it serves, and off 127.0.0.1 its access key.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Where `bench serve` listens, as --listen ADDRESS[:PORT] names it.
struct ListenAt {
    std::string host;        // an IPv4 or IPv6 address, or a host name
    std::optional<int> port; // none: --port's, or the default
};
// "10.0.0.5", "10.0.0.5:8018", "[fd00::5]:8018", "fd00::5", "bench.local:8018", "0.0.0.0"; none
// for anything else.
std::optional<ListenAt> read_listen(std::string_view text);

// Fills `size` bytes from the system's random source; throws BenchError if it fails.
void random_bytes(void* bytes, size_t size);

// The secrets of one start of `bench serve`: the key that opens the page once (128 bits) and the
// cookie that lets it in from then on (96 bits), as hexadecimal text.
struct AccessSecrets {
    std::string key, cookie;
};
inline constexpr size_t kAccessWords = 7;
// The secrets held in kAccessWords words, made from the random source where they are all zero (so
// that the fresh process that serves on after a module's fault keeps its first process's).
AccessSecrets access_secrets(uint32_t* words);

// Whether two texts are equal, taking as long whatever their first difference: a key's bytes are
// not told by the time a refusal takes.
bool same_secret(std::string_view a, std::string_view b);

// The QR code of a text, drawn for a terminal with half blocks, two rows of modules a line, light
// modules as blocks (for a dark terminal), in its quiet zone; "" where the bench is built without
// libqrencode (the Windows bench).
std::string qr_code_text(const std::string& text);

// The door of one server start. On 127.0.0.1 it opens to the page of this machine as always; on any
// other address to the holders of a key made at the start. The key opens the page once and is then
// carried by a cookie of this start alone, so that neither a key nor a cookie of another start opens
// it. Requests are only let in for the addresses the server listens on (a page elsewhere that sent
// the browser here, or a name rebound to this machine, is refused).
class ServerAccess {
public:
    // `listen` as --listen gave it (a name or an address), `bound` the address bound, `port` the
    // port bound; `shown` the address to print, which for every address is one of this machine's;
    // the secrets made afresh if none are given.
    ServerAccess(const std::string& listen, const std::string& bound, int port, const std::string& shown,
                 const std::optional<AccessSecrets>& secrets);

    bool keyed() const { return !key_.empty(); }
    // The key, for the terminal alone.
    const std::string& key() const { return key_; }
    // The page's address to print, with the key when there is one.
    std::string address(bool with_key) const;

    // Whether the request's Host (and Origin, when it has one) name this server.
    bool ours(std::string_view host, std::string_view origin) const;
    enum class Pass {
        Let,     // no key needed, or this start's cookie
        Welcome, // the right key in the query: the cookie to be set
        Refuse,  // no key, the wrong one, or a cookie of another start
    };
    // A request's pass from its query's key (if `query` has one) and its Cookie field.
    Pass pass(std::string_view query, std::string_view cookies) const;
    // The query without its key, "" when nothing else is left.
    static std::string without_key(std::string_view query);
    // The Set-Cookie field's value that carries this start's pass.
    std::string set_cookie() const;

private:
    std::vector<std::string> hosts_; // Host fields answered
    bool any_address_ = false;       // listening on every address: any address literal with the port
    int port_;
    std::string shown_; // host:port of the printed address
    std::string key_, cookie_name_, cookie_;
};

} // namespace bench
