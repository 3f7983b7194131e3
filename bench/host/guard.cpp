// The part of module-code containment both platforms share: its state, the watchdog, the texts.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "bench/host/breadcrumb.h"
#include "bench/host/guard.h"
#include "bench/host/guard_state.h"
#include "bench/host/watch.h"

namespace bench {

// Keeps time on calls into module code and gives up one that does not return. run_guarded opens a
// stretch under a new serial and closes it again; the watchdog thread polls the shared state and,
// when one serial has stayed open past the limit, marks it as run away and calls the interrupt.
// stop_runaway then abandons the stretch only if it is still the marked one. After a stop,
// close_stopped_calls takes its text from the breadcrumb before it drops the open calls.
void set_runaway_limit(double seconds) { guard_state().limit_s.store(seconds); }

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

std::string runaway_text() {
    char text[64];
    std::snprintf(text, sizeof text, "did not return within %g s", runaway_limit_s());
    return text;
}

void stop_runaway() {
    GuardState& state = guard_state();
    // The mark can come late, when its stretch has ended or another has begun; it is then dropped,
    // so that the wrong stretch is not stopped.
    if (state.depth.load() == 0 || state.runaway_serial.load() != state.serial.load()) {
        state.runaway.store(false);
        return;
    }
    abandon(runaway_text());
}

void abandon_uncontained(const std::string& why) {
    if (watched())
        end_with_stop(why.c_str());
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::abort();
}

namespace {
std::string g_stop_where;
uint32_t g_outer_depth = 0;
} // namespace

const std::string& stop_where() { return g_stop_where; }

void look_after_streams() {
    GuardState& state = guard_state();
    // The watchdog raises the flag at each poll, so the streams are not looked at on every call.
    if (!state.streams_due.load(std::memory_order_relaxed) || !watched())
        return;
    state.streams_due.store(false, std::memory_order_relaxed);
    if (const int stream = closed_standard_stream())
        end_for_closed_stream(stream);
}

void close_stopped_calls() {
    g_stop_where = where_text(breadcrumb());
    // A stop does not pop the CallMarks, so the depth goes back to where run_guarded found it.
    // This must follow where_text, which needs the old depth to find the calls.
    breadcrumb().depth = g_outer_depth;
}

void reset_guard() {
    GuardState& state = guard_state();
    state.depth.store(0);
    state.where.store(kInHost);
    state.runaway.store(false);
    breadcrumb().in_stretch.store(0, std::memory_order_relaxed);
}

void run_guarded(void (*body)(void*), void* data, const char* activity) {
    GuardState& state = guard_state();
    Breadcrumb& b = breadcrumb();
    // The heartbeat the parent keeps time by: a new serial for each outermost stretch.
    if (b.activity_from != activity) {
        // Copied only for a new pointer, so a text changed in place at the same address would go
        // unnoticed.
        std::snprintf(b.activity, sizeof b.activity, "%s", activity);
        b.activity_from = activity;
    }
    b.stopped.stop = 0;
    g_outer_depth = b.depth;
    state.runaway.store(false);
    state.where.store(kInHost);
    b.serial.store(state.serial.fetch_add(1) + 1, std::memory_order_relaxed);
    b.in_stretch.store(1, std::memory_order_relaxed);
    state.depth.store(1);
    try {
        body(data);
    } catch (...) {
        // Without this an exception would leave the stretch open, and the watchdog would go on
        // timing the host.
        reset_guard();
        throw;
    }
    reset_guard();
}

std::string stop_text(const char* activity) {
    const Breadcrumb& b = breadcrumb();
    if (b.stopped.stop == static_cast<uint32_t>(Stop::None))
        return std::string(activity) + " stopped";
    return stop_record_text(b, b.stopped);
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
    // `at < top` is tested before the subtraction, which could wrap otherwise. With top at 0x9000,
    // 16 bytes at 0x8ff0 fit and 17 do not.
    return contained() && at >= low && at < top && size <= top - at;
}

void start_watchdog(void (*interrupt)(), void (*poll)()) {
    static std::once_flag started;
    std::call_once(started, [interrupt, poll] {
        // The caller waits until the thread runs: a process that ends while a thread of it is
        // still starting can crash on its way out (as it does now and then under wine).
        static std::mutex lock;
        // Static like the lock, because the detached thread may still be using them as the caller
        // returns.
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
                state.streams_due.store(true, std::memory_order_relaxed);
                const uint32_t serial = state.serial.load();
                if (state.depth.load() == 0 || serial != seen) {
                    seen = state.depth.load() == 0 ? 0 : serial;
                    // Time counts from the poll that first saw the stretch, not from its start:
                    // with a limit of 1 s, one first seen at 0.1 s is marked at the first poll
                    // from 1.1 s on.
                    since = Clock::now();
                    continue;
                }
                if (std::chrono::duration<double>(Clock::now() - since).count() < runaway_limit_s())
                    continue;
                // The serial goes before the flag, so that whoever sees the flag finds the stretch
                // it is for. `since` stays put, so the interrupt is repeated at each poll while
                // that stretch lasts.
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
