// The live server's door: listen addresses read, the access key and cookie made and checked.
#include "bench/serve/access.h"

#include <boost/asio/ip/address.hpp>

#include <cstdio>

#include "bench/host/module_file.h"
#include "bench/serve/server.h"

#if defined(_WIN32)
#include <bcrypt.h>
#include <windows.h>
#else
#include <sys/random.h>
#endif
#if defined(GAUGE_QR_CODE)
#include <qrencode.h>
#endif

namespace bench {
namespace {

// Decides whether a request to the live server gets in, in two independent checks: whether its
// Host and Origin name this server, and whether its query or cookie carries the right secret. The
// listen text is first split into host and port; the constructor then fixes the accepted Host
// texts and, off loopback, takes a key and a cookie cut from one block of random words. After that
// the object doesn't change, and its checks are const. A right key yields Welcome, the cue to send
// the cookie, which passes later requests without the key. The remaining code prints the address,
// strips the key from a query and draws a QR code for a terminal.
constexpr size_t kKeyWords = 4;  // 128 bits; the cookie has the other access words
constexpr int kHttpPort = 80;    // which browsers leave out of the Host field
constexpr int kQuietModules = 4; // the light border a reader needs around the code
constexpr std::string_view kKeyName = "key=";

std::string hex(const uint32_t* words, size_t count) {
    std::string out;
    char eight[9];
    for (size_t i = 0; i < count; ++i) {
        // Zero padding gives each word exactly eight digits (0x1f becomes "0000001f"), so the key
        // is always 32 characters and the cookie 24; same_secret relies on such fixed lengths.
        std::snprintf(eight, sizeof eight, "%08x", static_cast<unsigned>(words[i]));
        out += eight;
    }
    return out;
}

// A host as a Host field writes it: an IPv6 address in brackets.
std::string host_field(const std::string& host) {
    // A colon is taken as the sign of IPv6, so the host must come without its port: "fd00::5"
    // becomes "[fd00::5]", but a "name:80" would be bracketed too.
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

bool is_address(std::string_view host) {
    // IPv6 counts only in brackets and IPv4 only without them, as a Host field writes them; a bare
    // "::1" parses below but fails is_v4.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        boost::system::error_code failure;
        const auto address =
            boost::asio::ip::make_address(std::string(host.substr(1, host.size() - 2)), failure);
        return !failure && address.is_v6();
    }
    boost::system::error_code failure;
    const auto address = boost::asio::ip::make_address(std::string(host), failure);
    return !failure && address.is_v4();
}

// The value of the cookie `name` in a Cookie field ("a=1; b=2"), or none.
std::optional<std::string_view> cookie_value(std::string_view cookies, std::string_view name) {
    while (!cookies.empty()) {
        const size_t end = cookies.find(';');
        std::string_view pair = cookies.substr(0, end);
        cookies = end == std::string_view::npos ? "" : cookies.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        // The '=' must follow the name directly: a search for "bench-80" passes over
        // "bench-8018=x", whose next character is '1'. The size test comes first so that the index
        // stays in range. The result is a view into the caller's text.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
    }
    return std::nullopt;
}

// The key's parameter of a query, or none.
std::optional<std::string_view> key_in(std::string_view query) {
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // The first key parameter decides. "key=" alone returns an empty value rather than none,
        // so pass() treats it as a wrong key and doesn't go on to the cookie.
        if (pair.substr(0, kKeyName.size()) == kKeyName)
            return pair.substr(kKeyName.size());
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<ListenAt> read_listen(std::string_view text) {
    ListenAt at;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        at.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return std::nullopt;
        if (!rest.empty())
            port = rest.substr(1);
        // "[fd00::5]" may stand without a port, but a colon with nothing after it is refused, as
        // it is for unbracketed hosts below.
        if (port.empty() && !rest.empty())
            return std::nullopt;
    } else if (text.find(':') != text.rfind(':')) {
        at.host = std::string(text); // an IPv6 address without a port
    } else {
        const size_t colon = text.find(':');
        at.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            if (port.empty())
                return std::nullopt;
        }
    }
    if (at.host.empty() || at.host.find_first_of(" /?#@[]") != std::string::npos)
        return std::nullopt;
    if (!port.empty()) {
        // Digits only, and at most five, keep std::stoi from throwing: the largest value it can
        // meet is 99999, which the next test refuses.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int number = std::stoi(std::string(port));
        if (number > 65535)
            return std::nullopt;
        at.port = number;
    }
    return at;
}

void random_bytes(void* bytes, size_t size) {
#if defined(_WIN32)
    const bool made = BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), static_cast<ULONG>(size),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    auto* at = static_cast<unsigned char*>(bytes);
    size_t left = size;
    while (left > 0) {
        // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped;
        // a result of 0 or less leaves `left` above 0, which leads to the throw.
        const ssize_t got = getrandom(at, left, 0);
        if (got <= 0)
            break;
        at += got;
        left -= static_cast<size_t>(got);
    }
    const bool made = left == 0;
#endif
    if (!made)
        throw BenchError("serve: the system's random source gave no access key");
}

// `words` is both input and output: fresh random words are written back to the caller, and a later
// call with the same words gives the same texts. The first four words make the key and the other
// three the cookie, so the two share none.
AccessSecrets access_secrets(uint32_t* words) {
    bool made = false;
    for (size_t i = 0; i < kAccessWords; ++i)
        made = made || words[i] != 0;
    if (!made)
        random_bytes(words, kAccessWords * sizeof *words);
    return {hex(words, kKeyWords), hex(words + kKeyWords, kAccessWords - kKeyWords)};
}

bool same_secret(std::string_view a, std::string_view b) {
    // The lengths are no secret: every key and cookie has the same.
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR over the whole length instead of returning at the first
    // one; volatile keeps the compiler from cutting the loop short.
    volatile unsigned char differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ = differ | static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

std::string qr_code_text(const std::string& text) {
#if defined(GAUGE_QR_CODE)
    // Version 0 lets the library pick the smallest size that fits the text. The result is owned
    // here and must be freed with QRcode_free.
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return "";
    const int size = code->width, whole = size + 2 * kQuietModules;
    // Coordinates count from the corner of the border, and whatever lies outside the code is
    // light. Only the lowest bit of a data byte tells dark from light.
    const auto dark = [&](int x, int y) {
        x -= kQuietModules;
        y -= kQuietModules;
        return x >= 0 && y >= 0 && x < size && y < size && (code->data[y * size + x] & 1);
    };
    // Indexed by the upper module's lightness and the lower's.
    const char* const kHalves[2][2] = {{" ", "\u2584"}, {"\u2580", "\u2588"}};
    std::string out;
    for (int y = 0; y < whole; y += 2) {
        // Dark above light picks [0][1], the lower half block. A code 21 modules wide is 29 with
        // its border, giving 15 lines; the last has no lower row, which is left blank.
        for (int x = 0; x < whole; ++x)
            out += kHalves[!dark(x, y)][y + 1 < whole && !dark(x, y + 1)];
        out += '\n';
    }
    QRcode_free(code);
    return out;
#else
    (void)text;
    return "";
#endif
}

ServerAccess::ServerAccess(const std::string& listen, const std::string& bound, int port,
                           const std::string& shown, const std::optional<AccessSecrets>& secrets)
    : port_(port), shown_(host_field(shown) + ":" + std::to_string(port)) {
    boost::system::error_code failure;
    const auto address = boost::asio::ip::make_address(bound, failure);
    any_address_ = !failure && address.is_unspecified();
    for (const std::string& host : {listen, bound}) {
        hosts_.push_back(host_field(host) + ":" + std::to_string(port));
        if (port == kHttpPort)
            hosts_.push_back(host_field(host));
    }
    // Returning here leaves key_ empty, which is what keyed() tests, so a loopback server lets
    // requests pass without a key.
    if (bound == kLoopback) {
        hosts_.push_back("localhost:" + std::to_string(port));
        return;
    }
    uint32_t words[kAccessWords] = {};
    const AccessSecrets made = secrets ? *secrets : access_secrets(words);
    key_ = made.key;
    cookie_ = made.cookie;
    // Cookies are told apart by host alone: one server a port.
    cookie_name_ = "bench-" + std::to_string(port);
}

std::string ServerAccess::address(bool with_key) const {
    return "http://" + shown_ + "/" + (with_key && keyed() ? "?" + std::string(kKeyName) + key_ : "");
}

bool ServerAccess::ours(std::string_view host, std::string_view origin) const {
    bool host_ours = false;
    for (const std::string& h : hosts_)
        host_ours = host_ours || host == h;
    if (!host_ours && any_address_) {
        // Any address of this machine, as a literal with the port: never a name, which another may
        // have pointed here.
        const std::string port = ":" + std::to_string(port_);
        host_ours = host.size() > port.size() && host.substr(host.size() - port.size()) == port &&
                    is_address(host.substr(0, host.size() - port.size()));
    }
    if (!host_ours)
        return false;
    if (origin.empty())
        return true;
    constexpr std::string_view kScheme = "http://";
    return origin.substr(0, kScheme.size()) == kScheme && origin.substr(kScheme.size()) == host;
}

ServerAccess::Pass ServerAccess::pass(std::string_view query, std::string_view cookies) const {
    if (!keyed())
        return Pass::Let;
    // A key in the query settles the matter before the cookie is looked at, so a wrong key is
    // refused even alongside a valid cookie.
    if (const auto key = key_in(query))
        return same_secret(*key, key_) ? Pass::Welcome : Pass::Refuse;
    const auto cookie = cookie_value(cookies, cookie_name_);
    return cookie && same_secret(*cookie, cookie_) ? Pass::Let : Pass::Refuse;
}

std::string ServerAccess::without_key(std::string_view query) {
    std::string out;
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // Uses the same prefix test as key_in, but drops every key parameter and empty pairs as
        // well: "a=1&key=x&&b=2" becomes "a=1&b=2".
        if (pair.substr(0, kKeyName.size()) != kKeyName && !pair.empty())
            out += (out.empty() ? "" : "&") + std::string(pair);
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
    }
    return out;
}

std::string ServerAccess::set_cookie() const {
    // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
    // it with requests that other sites start. With no expiry given, it lasts for the browser
    // session.
    return cookie_name_ + "=" + cookie_ + "; Path=/; HttpOnly; SameSite=Strict";
}

} // namespace bench
