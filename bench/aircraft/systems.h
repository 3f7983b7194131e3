// The bench's small systems model: key events whose effect the gauges show become variable changes.
#pragma once
#include <cstdint>
#include <string>

#include "bench/host/host.h"

namespace bench {

// What the aircraft does with the panel's key events: switches toggle their systems, levers set
// theirs, the gear travels after its handle and the engine lights some seconds after its start
// event. The events, what a pilot calls them and their effects are the table in systems.cpp.
// Connected to a host (Host::connect), it answers the events the panel raises and moves on with
// the host's ticks.
class Systems final : public Airframe {
public:
    void key_event(uint32_t event_id, uint32_t value, Variables& variables) override;
    // One tick of simulated time: the gear legs move on, a start in progress counts down.
    void tick(Variables& variables) override;
    void connected() override { gear_ = {}; }

    // The primary fuel pump runs (it does as the cockpit module loads, as its switch stands then).
    bool fuel_pump_on() const { return fuel_pump_on_; }
    // The starter turns the engine, which has not lit yet.
    bool starting() const { return start_ticks_left_ > 0; }

private:
    static constexpr int kGearLegs = 3;

    // Where a table keeps the gear's variables, good while no key is added to it. A copy of the
    // systems finds them afresh, in the table it is handed.
    struct GearSlots {
        const Variables* table = nullptr;
        uint32_t generation = 0;
        const double* handle = nullptr; // null while the table has no handle: it stands at 0
        double* legs[kGearLegs] = {};

        GearSlots() = default;
        GearSlots(const GearSlots&) {}
        GearSlots& operator=(const GearSlots&) {
            table = nullptr;
            return *this;
        }
    };
    void find_gear(Variables& variables);

    GearSlots gear_;
    bool fuel_pump_on_ = true; // as the module's pump switch stands when it loads
    int start_ticks_left_ = 0; // 0: no start in progress
};

// What a pilot calls a key event of the panel ("BATT", "flaps take-off", ...), or "" for one the
// table does not know.
std::string event_name(uint32_t event_id);
// The event as the live view lists it: "BATT (key event 0x102c1)", with its value when it has one.
std::string event_text(uint32_t event_id, uint32_t value);

} // namespace bench
