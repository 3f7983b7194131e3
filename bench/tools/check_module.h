// The author's check of a module: what a host would reject, and what a gauge author wants to know.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/host/host.h"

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

using FindingSink = std::function<void(const Finding&)>;

// A module checked gauge by gauge in a host of its own, each finding given to the sink as it is
// made, so that a check can be taken up again at any gauge. Never throws for a broken module:
// its faults are findings.
class ModuleCheck {
public:
    ModuleCheck(const std::string& path, FindingSink sink);
    ~ModuleCheck();
    ModuleCheck(const ModuleCheck&) = delete;
    ModuleCheck& operator=(const ModuleCheck&) = delete;

    // Loads the module as a host does: false when it does not load, which is a finding. With
    // `quietly`, a module that loads makes no finding (a check taken up again past its loading).
    bool load(bool quietly = false);
    // The module's gauges, once it is loaded.
    const std::vector<GaugeInfo>& gauges() const;
    // Starts gauge `index`, updates it once and checks its records, pictures, calibration tables
    // and mouse areas, then kills it.
    void gauge(size_t index);

private:
    std::string path_;
    FindingSink sink_;
    std::unique_ptr<Host> host_;
    const Module* module_ = nullptr;
};

// The whole check of a module, in one report.
CheckReport check_module(const std::string& path);

} // namespace bench
