// What the containment of module code shares between its platform part and its call frames.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "bench/host/memory.h"

namespace bench {

constexpr int kInHost = 0;
constexpr int kInModule = 1;

struct GuardState {
    std::atomic<int> where{kInHost};         // whose code the contained thread runs
    std::atomic<int> depth{0};               // contained bodies open on that thread
    std::atomic<uint32_t> serial{0};         // counts the outermost bodies, for the watchdog
    std::atomic<bool> runaway{false};        // the watchdog asks the running body to stop
    std::atomic<uint32_t> runaway_serial{0}; // which body it asked
    std::atomic<double> limit_s{0};          // the runaway limit
    std::atomic<Address> stack_top{0};       // where the outermost body's frame lies
    std::atomic<bool> streams_due{false};    // the watchdog asks for a look at the standard streams
};

// The bench's standard streams are its own: a module that closed one is stopped with it. The
// watchdog asks for a look at each of its own (every 0.1 s), so that a stretch costs a system
// call only then; a stream closed is found within that time, or at the end of the unit.
void look_after_streams();

// Constant-initialised, so that reaching it costs no call and no check that it is made.
inline constinit GuardState g_guard_state;
inline GuardState& guard_state() { return g_guard_state; }

inline int enter(int where) {
    const int outer = guard_state().where.load(std::memory_order_relaxed);
    guard_state().where.store(where, std::memory_order_relaxed);
    return outer;
}
inline void leave(int outer) { guard_state().where.store(outer, std::memory_order_relaxed); }

// Stops the running body when the watchdog has asked for it (at a point in host code); a request
// left over from a body that has ended is dropped.
void stop_runaway();
inline void check_runaway() {
    if (guard_state().runaway.load(std::memory_order_relaxed))
        stop_runaway();
}

// How a contained body ended, when it did not run to its end.
enum class Stop { None, Fault, Runaway, Abandoned };

// The floating-point control words as the bench keeps them: saved as the outermost body opens and
// put back after a stop, the x87 stack emptied, since code stopped anywhere may leave it full.
struct FpuState {
    uint16_t x87_control = 0;
    uint32_t sse_control = 0;
};
inline void save_fpu(FpuState& state) {
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(state.x87_control), "=m"(state.sse_control));
}
inline void restore_fpu(const FpuState& state) {
    asm volatile("fnclex\n\temms\n\tfldcw %0\n\tldmxcsr %1"
                 :
                 : "m"(state.x87_control), "m"(state.sse_control));
}

// Outside a contained body an abandon has nowhere to go: the bench ends with `why`.
[[noreturn]] void abandon_uncontained(const std::string& why);

// For the platform parts: opens the outermost body and runs it, closing it however it ends;
// closes it after a stop; the text for a stop (`detail` the fault's or the abandon's text).
// Opening the outermost body also notes its activity in the breadcrumb and beats the heartbeat.
void run_guarded(void (*body)(void*), void* data, const char* activity);
void reset_guard();
// After a stop where nothing watches: notes where it was and closes the calls it was in.
void close_stopped_calls();
// The stop's text, from its record in the breadcrumb.
std::string stop_text(const char* activity);
std::string address_text(uintptr_t address);

// The runaway limit in seconds: the one set, else BENCH_RUNAWAY_LIMIT, else kRunawayLimit_s.
double runaway_limit_s();

// Platform parts, shared text: the watchdog's loop and the messages for what stopped a body.
// Starts, once, a thread that watches the outermost bodies and calls `interrupt` (on its own
// thread) while one has run past the runaway limit, after setting the runaway request; and calls
// `poll`, where not null, at each look.
void start_watchdog(void (*interrupt)(), void (*poll)());
std::string runaway_text();

} // namespace bench
