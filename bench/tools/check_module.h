// The author's check of a module: what a host would reject, and what a gauge author wants to know.
#pragma once
#include <string>
#include <vector>

#include "bench/host/views.h"

namespace bench {

enum class Level { Ok, Note, Problem };

struct Finding {
    std::string gauge; // "" for the module as a whole
    Level level;
    std::string text;
};

struct CheckReport {
    std::string path;
    std::vector<Finding> findings;
    int problems() const;
};

// Loads the module in a host of its own, starts each gauge and checks its records, pictures,
// calibration tables and mouse areas. Never throws for a broken module: its faults are findings.
CheckReport check_module(const std::string& path);

} // namespace bench
