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

// Rows are added with the gauges whose clicks they answer. A knob's top half (the increase
// cursor) raises its value by one step, its bottom half lowers it, within what a pilot can set;
// a value outside those limits, such as the store's 0 before any setting, goes to the nearer one.
// clang-format off
constexpr Row kRows[] = {
    // Altimeter setting, token 0x4c, inches of mercury: 0.01 a click, 28.00 to 31.00.
    {0x1015b, 0x4c, Effect::Add, +0.01, 28.00, 31.00},
    {0x1015c, 0x4c, Effect::Add, -0.01, 28.00, 31.00},
    // Commanded altitude, token 0x6d, feet: 100 a click, 0 to 99900, as far as five drums show.
    {0x10164, 0x6d, Effect::Add, +100,  0,     99900},
    {0x10165, 0x6d, Effect::Add, -100,  0,     99900},
    // Commanded Mach, token 0x76: 0.01 a click, over the Mach tape's 0.40 to 3.20.
    {0x1017c, 0x76, Effect::Add, +0.01, 0.40,  3.20},
    {0x1017d, 0x76, Effect::Add, -0.01, 0.40,  3.20},
    // Commanded airspeed, token 0x74, knots: 1 a click, from the tape's 40 to 999, three drums' most.
    {0x10168, 0x74, Effect::Add, +1,    40,    999},
    {0x10169, 0x74, Effect::Add, -1,    40,    999},
    // The attitude indicator's reference bar: token 612, 10 a click within ±100.
    {0x1030e, 612,  Effect::Add, +10,   -100,  100},
    {0x1030f, 612,  Effect::Add, -10,   -100,  100},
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
