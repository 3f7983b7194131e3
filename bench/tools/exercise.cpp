// Exercising gauges: random and special inputs, clicks on every area, each fault reported with its inputs.
#include "bench/tools/exercise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "bench/draw/render.h"
#include "bench/host/breadcrumb.h"
#include "bench/host/host.h"

namespace bench {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Besides signed zeros, infinities, NaN and the extremes of double, the table holds values just
// past integer ranges: 2147483648 is one above the largest int32, -2147483649 one below the
// smallest, and 4294967296 one above the largest uint32.
const double kSpecials[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            -0.5,
                            kInf,
                            -kInf,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            2147483648.0,
                            -2147483649.0,
                            4294967296.0,
                            1e300,
                            -1e300,
                            360.0,
                            -360.0,
                            65535.0,
                            1e-300};

// Applies separately to flag changes and non-finite values, and anew for each gauge. A BenchError
// needs no cap because it ends the run.
constexpr int kMaxFindingsPerKind = 3;

// Serves one run of one gauge: gauge() does not reset the counters or the random source, so a
// second call would inherit the first one's findings.
class Exerciser {
public:
    Exerciser(const std::string& path, const ExerciseOptions& options, const FindingSink& sink)
        : path_(path), options_(options), sink_(sink), random_(options.seed) {}

    void gauge(const std::string& name) {
        name_ = name;
        Host host;
        // Registered before the start so the first tick is watched too. No inputs are recorded
        // then, and an empty list counts as finite, so a non-finite value there is reported.
        host.watch_values(&Exerciser::on_value, this);
        Gauge* gauge = nullptr;
        try {
            const Module& module = host.load(path_);
            gauge = &host.start(module, name);
            host.run_ticks(1); // shows which variables the gauge reads
        } catch (const BenchError& e) {
            return problem(std::string("exercise: starting it: ") + e.what());
        }
        // Taken once, after the first tick. A variable the gauge first reads later is not driven.
        const std::vector<uint32_t> tokens = host.tokens_read();
        int clicks = 0;
        for (update_ = 1; update_ <= options_.updates; ++update_) {
            inputs_.clear();
            for (uint32_t token : tokens)
                if (token != Host::kTickToken) {
                    const double v = random_.next();
                    host.set(token, v);
                    inputs_.push_back({token, v});
                }
            // The snapshot is renewed for every update, so a flag change that persists is reported
            // once, not on each later update.
            const std::vector<uint32_t> before = flags(*gauge);
            // Set before entering the module, so the note already describes the call while it
            // runs.
            set_doing("exercise: update " + std::to_string(update_) + " (" + inputs_text() + ")");
            try {
                host.run_ticks(1);
            } catch (const BenchError& e) {
                return problem("exercise: update " + std::to_string(update_) + " (" + inputs_text() +
                               "): " + e.what());
            }
            compare_flags(*gauge, before);
            // click_every is a divisor and must not be zero. With 10, the clicks follow updates
            // 10, 20, 30 and so on.
            if (update_ % options_.click_every != 0)
                continue;
            for (const MouseBox& box : mouse_boxes(*gauge)) {
                if (box.kind != AreaChild || box.w <= 0 || box.h <= 0)
                    continue;
                // Even-numbered clicks hit the middle, odd ones a random point: a box with x 10
                // and w 20 is first clicked at x 20. The count runs on across areas and rounds,
                // and must rise only after both coordinates are computed, or x and y would follow
                // different rules.
                const int x = static_cast<int>(box.x + box.w * (clicks % 2 ? random_.fraction() : 0.5));
                const int y = static_cast<int>(box.y + box.h * (clicks % 2 ? random_.fraction() : 0.5));
                ++clicks;
                const std::string click = "exercise: a click at (" + std::to_string(x) + ", " +
                                          std::to_string(y) + ") after update " + std::to_string(update_) +
                                          " (" + inputs_text() + ")";
                set_doing(click);
                try {
                    host.click(*gauge, x, y);
                } catch (const BenchError& e) {
                    return problem(click + ": " + e.what());
                }
            }
        }
        set_doing("");
        // Findings dropped by the cap are not in found_, but the cap is reached only after some
        // were reported, so Ok never follows a problem.
        if (found_ == 0)
            sink_({name_, Level::Ok,
                   "exercise: " + std::to_string(options_.updates) + " updates with " +
                       std::to_string(tokens.size()) + " variable(s) set at random, " +
                       std::to_string(clicks) +
                       " clicks: no fault, no hang, every value finite for finite inputs, no draw flag "
                       "changed but the hidden bit"});
    }

private:
    std::string inputs_text() const {
        // The starting tick ran before update 1, so update 1 is tick 2. During the start update_
        // is still 0, which gives tick 1.
        std::string text = "tick " + std::to_string(update_ + 1);
        for (const auto& [token, v] : inputs_) {
            char item[64];
            // Seventeen significant digits are enough to restore any finite double exactly, so a
            // reported input can be set again unchanged.
            std::snprintf(item, sizeof item, ", 0x%x = %.17g", token, v);
            text += item;
        }
        return text;
    }

    static std::vector<uint32_t> flags(const Gauge& gauge) {
        std::vector<uint32_t> all;
        for (const ElementState& e : gauge.elements())
            all.push_back(e.view().draw_flags());
        return all;
    }

    void compare_flags(const Gauge& gauge, const std::vector<uint32_t>& before) {
        const auto& elements = gauge.elements();
        for (size_t i = 0; i < elements.size() && i < before.size(); ++i) {
            // XOR leaves just the bits that differ: 0x5 to 0x7 gives 0x2, which counts unless it
            // is the hidden bit.
            const uint32_t changed = (elements[i].view().draw_flags() ^ before[i]) & ~kHiddenBit;
            if (changed && count(flag_findings_)) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "exercise: element %d changed its draw flags from 0x%x to 0x%x",
                              elements[i].depth, before[i], elements[i].view().draw_flags());
                problem(std::string(text) + " at update " + std::to_string(update_) + " (" + inputs_text() +
                        "): only the hidden bit is the module's to change");
            }
        }
    }

    static void on_value(void* data, const Host::NonFinite& found) {
        auto* self = static_cast<Exerciser*>(data);
        // A callback may pass on what the host gave it; one that makes an infinity or NaN of
        // finite inputs (or of state it kept from earlier ones) has a fault.
        const bool finite_inputs = std::all_of(self->inputs_.begin(), self->inputs_.end(),
                                               [](const auto& input) { return std::isfinite(input.second); });
        // The finiteness test comes first so that values passed on from non-finite inputs do not
        // use up the cap.
        if (!finite_inputs || !self->count(self->value_findings_))
            return;
        char value[32];
        std::snprintf(value, sizeof value, "%g", found.value);
        self->problem("exercise: element " + std::to_string(found.element) +
                      ": its value callback returned " + value + " at update " +
                      std::to_string(self->update_) + " (" + self->inputs_text() + ")");
    }

    // True for the first three calls on a counter, false from the fourth. Call it last in a
    // condition, since each call uses up a place.
    bool count(int& findings) { return ++findings <= kMaxFindingsPerKind; }

    void problem(const std::string& text) {
        ++found_;
        set_doing("");
        sink_({name_, Level::Problem, text});
    }

    std::string path_;
    ExerciseOptions options_;
    // Held by reference, so the sink must outlive the exerciser.
    const FindingSink& sink_;
    // Supplies both input values and click points, so one extra draw anywhere shifts all that
    // follow for the same seed.
    InputSource random_;
    std::string name_;
    int update_ = 0;
    int found_ = 0;
    int flag_findings_ = 0;
    int value_findings_ = 0;
    // What the current update set. on_value reads it during ticks, so it must be filled before the
    // host runs.
    std::vector<std::pair<uint32_t, double>> inputs_;
};

} // namespace

// The special share is taken from the low end of the ten outcomes. With special_in_10 at 2,
// outcomes 0 and 1 give specials, 2 to 5 the range of a thousand, 6 to 8 the range of a billion,
// and 9 raw bits.
double InputSource::next(bool finite_only, int special_in_10) {
    const int how = std::uniform_int_distribution<int>(0, 9)(random_);
    if (how < special_in_10) {
        for (;;) {
            const double v =
                kSpecials[std::uniform_int_distribution<size_t>(0, std::size(kSpecials) - 1)(random_)];
            // Redraws until the value is allowed; this ends because the table has many finite
            // entries.
            if (!finite_only || std::isfinite(v))
                return v;
        }
    }
    if (how < 6)
        return std::uniform_real_distribution<double>(-1000, 1000)(random_);
    if (how < 9)
        return std::uniform_real_distribution<double>(-1e9, 1e9)(random_);
    for (;;) {
        // Random bits spread over all exponents, reaching tiny and huge magnitudes a uniform range
        // hardly ever yields. About 1 pattern in 2048 is an infinity or NaN, so redraws are rare.
        const uint64_t bits = (uint64_t{random_()} << 32) | random_();
        double v;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&v, &bits, sizeof v);
        if (!finite_only || std::isfinite(v))
            return v;
    }
}

void exercise_gauge(const std::string& path, const std::string& name, const ExerciseOptions& options,
                    const FindingSink& sink) {
    // Each gauge starts again from the seed, so running it alone repeats the inputs it got as part
    // of its module.
    Exerciser exerciser(path, options, sink);
    exerciser.gauge(name);
}

void exercise_module(const std::string& path, const ExerciseOptions& options, CheckReport& report) {
    std::vector<std::string> names;
    {
        // This host only lists the names. They are copied out because it is gone before the first
        // gauge runs in a host of its own.
        Host host;
        try {
            for (const GaugeInfo& info : host.load(path).gauges())
                names.push_back(info.name);
        } catch (const BenchError&) {
            return; // the check has reported why it does not load
        }
    }
    const FindingSink sink = [&](const Finding& f) { report.findings.push_back(f); };
    // A fault ends only that gauge's run, and the loop goes on to the next name.
    for (const std::string& name : names)
        exercise_gauge(path, name, options, sink);
}

} // namespace bench
