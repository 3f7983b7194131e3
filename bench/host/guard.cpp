// The part of module-code containment both platforms share: its state, the watchdog, the texts.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "bench/host/guard.h"
#include "bench/host/guard_state.h"

namespace bench {

void set_runaway_limit(double seconds) { guard_state().limit_s.store(seconds); }

namespace {

// The limit set, else BENCH_RUNAWAY_LIMIT from the environment (for slow runs under an
// instrumenting tool), else the default.
double runaway_limit_s() {
    const double limit = guard_state().limit_s.load();
    if (limit > 0)
        return limit;
    static const double from_environment = [] {
        const char* text = std::getenv("BENCH_RUNAWAY_LIMIT");
        const double seconds = text ? std::strtod(text, nullptr) : 0;
        return seconds > 0 ? seconds : kRunawayLimit_s;
    }();
    return from_environment;
}

} // namespace

std::string runaway_text() {
    char text[64];
    std::snprintf(text, sizeof text, "did not return within %g s", runaway_limit_s());
    return text;
}

void stop_runaway() {
    GuardState& state = guard_state();
    if (state.depth.load() == 0 || state.runaway_serial.load() != state.serial.load()) {
        state.runaway.store(false);
        return;
    }
    abandon(runaway_text());
}

void abandon_uncontained(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::abort();
}

void reset_guard() {
    GuardState& state = guard_state();
    state.depth.store(0);
    state.where.store(kInHost);
    state.runaway.store(false);
}

void run_guarded(void (*body)(void*), void* data) {
    GuardState& state = guard_state();
    state.runaway.store(false);
    state.where.store(kInHost);
    state.serial.fetch_add(1);
    state.depth.store(1);
    try {
        body(data);
    } catch (...) {
        reset_guard();
        throw;
    }
    reset_guard();
}

std::string stop_text(Stop stop, const char* activity, const std::string& detail, const std::string& code) {
    switch (stop) {
    case Stop::Fault:
    case Stop::Abandoned: return detail;
    case Stop::Runaway: return runaway_text() + " (running code at " + code + ")";
    case Stop::None: break;
    }
    return std::string(activity) + " stopped";
}

std::string address_text(uintptr_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(address));
    return text;
}

bool on_contained_stack(Address at, uint32_t size) {
    volatile char here = 0;
    const Address low = address_of(&here);
    const Address top = guard_state().stack_top.load();
    return contained() && at >= low && at < top && size <= top - at;
}

void start_watchdog(void (*interrupt)(), void (*poll)()) {
    static std::once_flag started;
    std::call_once(started, [interrupt, poll] {
        // The caller waits until the thread runs: a process that ends while a thread of it is
        // still starting can crash on its way out (as it does now and then under wine).
        static std::mutex lock;
        static std::condition_variable signal;
        static bool running = false;
        // It lives as long as the process and holds nothing, so it is never joined.
        std::thread([interrupt, poll] {
            {
                const std::lock_guard<std::mutex> held(lock);
                running = true;
                signal.notify_one();
            }
            using Clock = std::chrono::steady_clock;
            constexpr auto kPoll = std::chrono::milliseconds(100);
            GuardState& state = guard_state();
            uint32_t seen = 0;
            Clock::time_point since = Clock::now();
            for (;;) {
                std::this_thread::sleep_for(kPoll);
                if (poll)
                    poll();
                const uint32_t serial = state.serial.load();
                if (state.depth.load() == 0 || serial != seen) {
                    seen = state.depth.load() == 0 ? 0 : serial;
                    since = Clock::now();
                    continue;
                }
                if (std::chrono::duration<double>(Clock::now() - since).count() < runaway_limit_s())
                    continue;
                state.runaway_serial.store(serial);
                state.runaway.store(true);
                interrupt();
            }
        }).detach();
        std::unique_lock<std::mutex> held(lock);
        signal.wait(held, [] { return running; });
    });
}

} // namespace bench
