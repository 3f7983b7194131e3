// The cold-and-dark start: one row a step, what shows it done, and the start switches' refusals.
#include "bench/aircraft/checklist.h"

#include <algorithm>
#include <cctype>

#include "bench/aircraft/tokens.h"

namespace bench {
namespace {

// Judges the seven start-up steps afresh from the host's variables and the systems model on each
// call, so a step shows as open again when its switch goes off. Two things are remembered between
// calls: that the ignition was taken, and the last refusal. Sounds passed to heard change both,
// and look, meant to run after each update, drops them once they no longer hold. The index from
// next links the two calls: a refusal stores it, and look compares it with the present one.
constexpr double kTakeOffThrottle = 0.9;
// The start switches' sounds: the ignition taken, a press refused.
constexpr const char* kIgnitionSound = "hxturbig.wav";
constexpr const char* kRefusedSound = "hxbuzz.wav";

enum class Shown { Power, Pump, Ignition, Starter, Running, Generator, Throttle };

struct Row {
    const char* name;
    const char* how;
    Shown shown;
};

// clang-format off
constexpr Row kRows[] = {
    {"BATT on",          "the power switches' left switch",                               Shown::Power},
    {"Fuel pump on",     "the fuel pump switch: it runs from the start, so leave it on",  Shown::Pump},
    {"Ignition",         "the start switches' right switch: the turbine whines",         Shown::Ignition},
    {"Starter",          "the start switches' left switch, after the ignition",           Shown::Starter},
    {"Engine running",   "wait some seconds: the engine-out lamp goes out",               Shown::Running},
    {"GEN on",           "the power switches' right switch, once the engine runs",        Shown::Generator},
    {"Throttle forward", "drag the throttle on the console up for take-off",              Shown::Throttle},
};
// clang-format on

std::string lower(std::string text) {
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // for which its behaviour is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The start switches take a press with the power at exactly 1.
bool powered(const Host& host) { return host.value(kMasterPowerToken) == 1.0; }
bool running(const Host& host) { return host.value(kEngineRunningToken) == 1.0; }

} // namespace

std::vector<ChecklistStep> Checklist::steps(const Host& host, const Systems& systems) const {
    std::vector<ChecklistStep> steps;
    for (const Row& row : kRows) {
        bool done = false;
        switch (row.shown) {
        case Shown::Power: done = powered(host); break;
        case Shown::Pump: done = systems.fuel_pump_on(); break;
        // look clears ignition_ once the engine runs, so the other two conditions keep this step
        // done from the starter onwards.
        case Shown::Ignition: done = ignition_ || systems.starting() || running(host); break;
        case Shown::Starter: done = systems.starting() || running(host); break;
        case Shown::Running: done = running(host); break;
        case Shown::Generator: done = host.value(kGeneratorToken) != 0.0; break;
        case Shown::Throttle: done = host.value(kThrottleToken) >= kTakeOffThrottle; break;
        }
        steps.push_back({row.name, row.how, done});
    }
    return steps;
}

size_t Checklist::next(const std::vector<ChecklistStep>& steps) {
    return static_cast<size_t>(
        std::find_if(steps.begin(), steps.end(), [](const ChecklistStep& s) { return !s.done; }) -
        steps.begin());
}

std::string Checklist::heard(const std::string& sound, const Host& host, const Systems& systems) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name is
    // taken whole.
    const std::string name = lower(sound.substr(sound.find_last_of("\\/") + 1));
    if (name == kIgnitionSound) {
        ignition_ = true;
        return "";
    }
    if (name != kRefusedSound)
        return "";
    // The reasons in the order the start switches weigh them.
    if (!powered(host))
        refused_ = "no power: BATT first";
    else if (running(host))
        refused_ = "the engine is running already";
    else if (!systems.fuel_pump_on())
        refused_ = "the fuel pump is off: switch it on first";
    else if (ignition_)
        refused_ = "the ignition was on already, and is off now: press it once, then the starter";
    else
        refused_ = "ignition first, then the starter";
    // A refused switch falls back, the ignition with it.
    ignition_ = false;
    // Taken after ignition_ is cleared, so that the ignition counts as open: with power and pump
    // on and no start under way this stores 2. Taken before, it could be 3, and a new ignition
    // press, which brings next to 3, would not remove the message.
    refused_at_ = next(steps(host, systems));
    return refused_;
}

void Checklist::look(const Host& host, const Systems& systems) {
    if (running(host) || !powered(host))
        ignition_ = false;
    if (!refused_.empty() && next(steps(host, systems)) > refused_at_)
        refused_.clear();
}

} // namespace bench
