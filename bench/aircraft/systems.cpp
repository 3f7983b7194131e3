// The systems model: one table row per key event the bench acts on, and what follows tick by tick.
#include "bench/aircraft/systems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/aircraft/tokens.h"
#include "bench/host/clock.h"

namespace bench {
namespace {

enum class Effect {
    Add,     // variable += amount, limited to min..max
    Set,     // variable = amount
    Toggle,  // variable = amount when it is 0, else 0
    Value,   // variable = event value * amount
    PumpOn,  // the primary fuel pump runs
    PumpOff, // it stops
    Start,   // the starter turns the engine, which runs some seconds later if it can
    None,    // nothing the gauges show: the event is named, as the live view lists it
};

struct Row {
    uint32_t event_id;
    const char* name; // as a pilot calls it
    uint32_t token;
    Effect effect;
    double amount;
    double min;
    double max;
};

constexpr uint32_t kFuelTankTokens[] = {291, 297};
constexpr uint32_t kGearHandleToken = 331;
constexpr double kGearDown = 16383;
constexpr double kFlapsFull = 16383;
constexpr double kThrottleFull = 16383;
constexpr double kStartTime_s = 3; // from the start event to the engine lighting

// A knob's top half (the increase cursor) raises its value by one step, its bottom half lowers
// it, within what a pilot can set; a value outside those limits, such as the store's 0 before
// any setting, goes to the nearer one. Switches toggle their system between off (0) and on.
// clang-format off
constexpr Row kRows[] = {
    // Altimeter setting, token 0x4c, inches of mercury: 0.01 a click, 28.00 to 31.00.
    {0x1015b, "altimeter setting up",       0x4c, Effect::Add,     +0.01, 28.00, 31.00},
    {0x1015c, "altimeter setting down",     0x4c, Effect::Add,     -0.01, 28.00, 31.00},
    // Commanded altitude, token 0x6d, feet: 100 a click, 0 to 99900, as far as five drums show.
    {0x10164, "commanded altitude up",      0x6d, Effect::Add,     +100,  0,     99900},
    {0x10165, "commanded altitude down",    0x6d, Effect::Add,     -100,  0,     99900},
    // Commanded Mach, token 0x76: 0.01 a click, over the Mach tape's 0.40 to 3.20.
    {0x1017c, "commanded Mach up",          0x76, Effect::Add,     +0.01, 0.40,  3.20},
    {0x1017d, "commanded Mach down",        0x76, Effect::Add,     -0.01, 0.40,  3.20},
    // Commanded airspeed, token 0x74, knots: 1 a click, from the tape's 40 to 999, three drums' most.
    {0x10168, "commanded airspeed up",      0x74, Effect::Add,     +1,    40,    999},
    {0x10169, "commanded airspeed down",    0x74, Effect::Add,     -1,    40,    999},
    // The attitude indicator's reference bar: token 612, 10 a click within ±100.
    {0x1030e, "attitude bar up",            612,  Effect::Add,     +10,   -100,  100},
    {0x1030f, "attitude bar down",          612,  Effect::Add,     -10,   -100,  100},
    // BATT and GEN: the electrical master and the generator.
    {0x102c1, "BATT",                       364,  Effect::Toggle,  1,     0,     0},
    {0x102c2, "GEN",                        565,  Effect::Toggle,  1,     0,     0},
    // The starter, accepted only with the ignition on.
    {0x102b0, "engine start",               131,  Effect::Start,   0,     0,     0},
    // The primary fuel pump, on and off.
    {0x101bf, "fuel pump on",               0,    Effect::PumpOn,  0,     0,     0},
    {0x101c3, "fuel pump off",              0,    Effect::PumpOff, 0,     0,     0},
    // ENGINE DE-ICE; the fuselage's and the emergency fuel answer nothing the panel shows.
    {0x10023, "engine de-ice",              742,  Effect::Toggle,  1,     0,     0},
    {0x10321, "fuselage de-ice",            0,    Effect::None,    0,     0,     0},
    {0x10323, "emergency fuel",             0,    Effect::None,    0,     0,     0},
    // The switch bank: panel lights, navigation lights, strobe (its second event answers nothing
    // the panel shows), landing light, pitot heat.
    {0x100d6, "panel lights",               10,   Effect::Toggle,  1,     0,     0},
    {0x10018, "navigation lights",          11,   Effect::Toggle,  1,     0,     0},
    {0x102bf, "strobe",                     368,  Effect::Toggle,  1,     0,     0},
    {0x1034b, "strobe, second event",       0,    Effect::None,    0,     0,     0},
    {0x100d7, "landing light",              14,   Effect::Toggle,  1,     0,     0},
    {0x10142, "pitot heat",                 13,   Effect::Toggle,  1,     0,     0},
    // The gear handle, up (0) or down; the legs follow it (kLegs).
    {0x10022, "gear handle",                331,  Effect::Toggle,  kGearDown, 0, 0},
    // The flap lever's bands: up, take-off (half) and down; the speed brake in or out.
    {0x1003b, "flaps up",                   328,  Effect::Set,     0,     0,     0},
    {0x1003d, "flaps take-off",             328,  Effect::Set,     kFlapsFull / 2, 0, 0},
    {0x10043, "flaps down",                 328,  Effect::Set,     kFlapsFull, 0, 0},
    {0x10035, "speed brake",                325,  Effect::Toggle,  1,     0,     0},
    // The throttle, its value 0 to 16383 as a setting from 0 to 1.
    {0x1011c, "throttle",                   558,  Effect::Value,   1 / kThrottleFull, 0, 0},
    // The panel window buttons, which the panel system itself answers: the lower panel, the side one.
    {0x10173, "lower panel window",         0,    Effect::None,    0,     0,     0},
    {0x10174, "side console window",        0,    Effect::None,    0,     0,     0},
};
// clang-format on

// Gear legs travel to where the handle stands at their own rates: nose, left and right.
struct GearLeg {
    uint32_t token;
    double travel_s; // from up to down
};
constexpr GearLeg kLegs[] = {{332, 6.0}, {333, 5.0}, {334, 7.0}};

const Row* row_of(uint32_t event_id) {
    for (const Row& row : kRows)
        if (row.event_id == event_id)
            return &row;
    return nullptr;
}

} // namespace

std::string event_name(uint32_t event_id) {
    const Row* row = row_of(event_id);
    return row ? row->name : "";
}

std::string event_text(uint32_t event_id, uint32_t value) {
    char code[48];
    if (value)
        std::snprintf(code, sizeof code, "key event 0x%x, value %u", event_id, value);
    else
        std::snprintf(code, sizeof code, "key event 0x%x", event_id);
    const std::string name = event_name(event_id);
    return name.empty() ? code : name + " (" + code + ")";
}

void Systems::key_event(uint32_t event_id, uint32_t value, Variables& variables) {
    for (const Row& row : kRows) {
        if (row.event_id != event_id || row.event_id == 0)
            continue;
        switch (row.effect) {
        case Effect::Add: {
            double& v = variables[row.token];
            v = std::clamp(v + row.amount, row.min, row.max);
            break;
        }
        case Effect::Set: variables[row.token] = row.amount; break;
        case Effect::Toggle: {
            double& v = variables[row.token];
            v = v == 0.0 ? row.amount : 0.0;
            break;
        }
        case Effect::Value: variables[row.token] = value * row.amount; break;
        case Effect::PumpOn: fuel_pump_on_ = true; break;
        case Effect::PumpOff: fuel_pump_on_ = false; break;
        case Effect::Start:
            if (variables.value(row.token) == 0.0 && start_ticks_left_ == 0)
                start_ticks_left_ = static_cast<int>(kStartTime_s * kTicksPerSecond);
            break;
        case Effect::None: break;
        }
    }
}

// The legs are added to the table as the first tick moves them, all of them before any is kept:
// adding a key may move the others.
void Systems::find_gear(Variables& variables) {
    static_assert(std::size(kLegs) == kGearLegs);
    for (const GearLeg& leg : kLegs)
        variables[leg.token];
    for (int i = 0; i < kGearLegs; ++i)
        gear_.legs[i] = &variables[kLegs[i].token];
    gear_.handle = variables.find(kGearHandleToken);
    gear_.table = &variables;
    gear_.generation = variables.generation();
}

void Systems::tick(Variables& variables) {
    if (gear_.table != &variables || gear_.generation != variables.generation())
        find_gear(variables);
    const double handle = gear_.handle ? *gear_.handle : 0.0;
    for (int i = 0; i < kGearLegs; ++i) {
        const double step = kGearDown / (kLegs[i].travel_s * kTicksPerSecond);
        double& v = *gear_.legs[i];
        v = v < handle ? std::min(v + step, handle) : std::max(v - step, handle);
    }
    // The engine lights at the end of the start if it has power and fuel all the while.
    if (start_ticks_left_ == 0)
        return;
    double fuel = 0;
    for (uint32_t tank : kFuelTankTokens)
        fuel += variables.value(tank);
    if (variables.value(kMasterPowerToken) == 0.0 || !fuel_pump_on_ || fuel <= 0.0) {
        start_ticks_left_ = 0;
        return;
    }
    if (--start_ticks_left_ == 0)
        variables[kEngineRunningToken] = 1.0;
}

} // namespace bench
