// The systems model: one table row per key event the bench acts on.
#include "bench/systems.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

enum class Effect {
    Add,     // variable += amount, limited to min..max
    Set,     // variable = amount
    Toggle,  // variable = 1 - variable (0 or 1)
    Value,   // variable = event value * amount
};

struct Row {
    uint32_t event_id;
    uint32_t token;
    Effect effect;
    double amount;
    double min;
    double max;
};

// The attitude indicator's reference bar: each knob click moves token 612 one step.
constexpr uint32_t kBarUpEvent = 0x1030e;
constexpr uint32_t kBarDownEvent = 0x1030f;
constexpr uint32_t kBarAdjustToken = 612;
constexpr double kBarStep = 10;
constexpr double kBarTravel = 100;

// Rows are added with the gauges whose clicks they answer.
// clang-format off
constexpr Row kRows[] = {
    {kBarUpEvent,   kBarAdjustToken, Effect::Add, kBarStep,  -kBarTravel, kBarTravel},
    {kBarDownEvent, kBarAdjustToken, Effect::Add, -kBarStep, -kBarTravel, kBarTravel},
};
// clang-format on

} // namespace

void apply_key_event(uint32_t event_id, uint32_t value, std::map<uint32_t, double>& variables) {
    for (const Row& row : kRows) {
        if (row.event_id != event_id || row.event_id == 0)
            continue;
        double& v = variables[row.token];
        switch (row.effect) {
        case Effect::Add: v = std::clamp(v + row.amount, row.min, row.max); break;
        case Effect::Set: v = row.amount; break;
        case Effect::Toggle: v = v == 0.0 ? 1.0 : 0.0; break;
        case Effect::Value: v = value * row.amount; break;
        }
    }
}

} // namespace bench
