// The cold-and-dark start as a pilot follows it beside the live panel: its steps, which are done,
// and why the start switches refused a press.
#pragma once
#include <string>
#include <vector>

#include "bench/aircraft/systems.h"
#include "bench/host/host.h"

namespace bench {

struct ChecklistStep {
    std::string name; // what to do, as a pilot says it
    std::string how;  // where on the panel
    bool done;        // as the aircraft shows it now
};

// Ticks each step off from the host's variables and the systems model, in order; the start
// switches' sounds say what the variables cannot (the ignition taken, a press refused).
class Checklist {
public:
    // The steps as the aircraft stands now.
    std::vector<ChecklistStep> steps(const Host& host, const Systems& systems) const;
    // The first step not done, or the number of steps when all are.
    static size_t next(const std::vector<ChecklistStep>& steps);
    // A sound the panel played, by its file name: an accepted ignition, or a refused press, whose
    // reason it returns ("" for any other sound).
    std::string heard(const std::string& sound, const Host& host, const Systems& systems);
    // The last refusal's reason, until a step is done after it.
    const std::string& refused() const { return refused_; }
    // After each update: a refusal goes once the step it asked for is done, the ignition once
    // the engine runs or the power is gone.
    void look(const Host& host, const Systems& systems);

private:
    bool ignition_ = false;
    std::string refused_;
    size_t refused_at_ = 0; // the next step when the refusal came
};

} // namespace bench
