// The live server's requests, read strictly: a query's parameters and the pilot's inputs.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bench/serve/cockpit.h"

namespace bench {

// A request's query ("a=1&b=2"): only the names it may take, each at most once and short, its
// escapes well formed; numbers in their plain forms and ranges. Anything else marks it not ok.
class RequestQuery {
public:
    RequestQuery(std::string_view query, const std::vector<const char*>& allowed);
    bool ok() const { return ok_; }
    bool has(const char* name) const { return values_.count(name) > 0; }
    std::string text(const char* name) const;

    std::optional<long long> whole(const char* name, long long lo, long long hi);
    std::optional<double> number(const char* name, double lo, double hi);
    std::optional<bool> flag(const char* name);

private:
    template <typename T> std::optional<T> fail() {
        ok_ = false;
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> values_;
    bool ok_ = true;
};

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
    double speed;
};
struct ViewInput {
    std::optional<bool> night, outlines;
};
// The record button: a recording into a file the bench names, started or stopped.
struct RecordInput {
    bool start;
};
// The sender still holds what it pressed (the mouse button, arrow keys): what a press would be
// let go for, had it not been heard of for a while.
struct HoldingInput {};
using Input = std::variant<MouseInput, KeyInput, SetInput, ClockInput, ViewInput, RecordInput, HoldingInput>;

// The input routes, the same over HTTP (POST PATH?QUERY) and a page's WebSocket (a text message
// PATH?QUERY): whether the path is one of them.
bool is_input_path(std::string_view path);
// The input a request to one of them asks for, or the form it should have taken.
std::variant<Input, std::string> read_input(std::string_view path, std::string_view query);

} // namespace bench
