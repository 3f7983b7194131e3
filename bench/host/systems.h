// The bench's small systems model: key events whose effect the gauges show become variable changes.
#pragma once
#include <cstdint>
#include <set>

#include "bench/host/variables.h"

namespace bench {

// What the aircraft does with the panel's key events: switches toggle their systems, levers set
// theirs, the gear travels after its handle and the engine lights some seconds after its start
// event. The events and their effects are the table in systems.cpp.
class Systems {
public:
    void key_event(uint32_t event_id, uint32_t value, Variables& variables);
    // One tick of simulated time: the gear legs move on, a start in progress counts down.
    void tick(Variables& variables);
    // Whether the panel window that the event opens and closes has been switched an odd number
    // of times.
    bool window_toggled(uint32_t event_id) const { return toggled_windows_.count(event_id) != 0; }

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
    std::set<uint32_t> toggled_windows_;
};

} // namespace bench
