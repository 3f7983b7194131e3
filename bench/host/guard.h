// Containment of the module code the bench runs: faults and runaway calls stop the call, not the bench.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "bench/host/guard_state.h"
#include "bench/host/memory.h"

namespace bench {

// How long one contained stretch of work may run before it is taken for a hang and stopped.
constexpr double kRunawayLimit_s = 3.0;

using ContainedBody = void (*)(void*);
std::string contain_body(const char* activity, ContainedBody body, void* data);

// Runs `body`, in which the bench calls into module code, on this thread. A fault there (a bad
// memory access, an illegal instruction, an integer division by zero, a stack overflow) or a run
// longer than the runaway limit stops the body where it is; what it was doing is then left
// undone, and whatever it allocated is abandoned. Returns "" when the body ran to its end, else
// what stopped it, such as "memory fault reading 0x0 in code at Zarek_AOA.so+0x1a2c". Nested
// calls run their body as it is: the outermost one catches. `activity` is for that message.
template <typename F> std::string contain(const char* activity, F&& body) {
    return contain_body(
        activity, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// Where the last stop of a contained body found it, from the breadcrumb's calls ("gauge "X":
// element 1 (Needle): its value callback (at +0x10)"); the calls it was in are closed by then.
const std::string& stop_where();

// Whether a contained body is running on this thread.
inline bool contained() { return guard_state().depth.load(std::memory_order_relaxed) > 0; }

// From host code inside a contained body: stops the body now with `why` as what stopped it.
[[noreturn]] void abandon(const std::string& why);

// The runaway limit for contained bodies from now on (tests shorten it).
void set_runaway_limit(double seconds);

// The call frames of module_call.cpp: they copy the arguments to an aligned stack of their own,
// call, and put the stack and the callee-saved registers back, whatever the routine did. Those
// of a fixed count serve the counts every update calls with.
extern "C" uint32_t bench_call32(uint32_t routine, const uint32_t* args,
                                 uint32_t count) __asm__("bench_call32");
extern "C" double bench_call64(uint32_t routine, const uint32_t* args,
                               uint32_t count) __asm__("bench_call64");
extern "C" uint32_t bench_call32_0(uint32_t routine, const uint32_t* args) __asm__("bench_call32_0");
extern "C" uint32_t bench_call32_1(uint32_t routine, const uint32_t* args) __asm__("bench_call32_1");
extern "C" uint32_t bench_call32_3(uint32_t routine, const uint32_t* args) __asm__("bench_call32_3");
extern "C" double bench_call64_1(uint32_t routine, const uint32_t* args) __asm__("bench_call64_1");

// Calls a module's routine through one of those frames, as module code for the watchdog.
template <typename Result>
[[gnu::always_inline]] inline Result call_frame(Address routine, const uint32_t* args, uint32_t count) {
    if constexpr (std::is_same_v<Result, double>)
        return count == 1 ? bench_call64_1(routine, args) : bench_call64(routine, args, count);
    else
        switch (count) {
        case 0: return bench_call32_0(routine, args);
        case 1: return bench_call32_1(routine, args);
        case 3: return bench_call32_3(routine, args);
        default: return bench_call32(routine, args, count);
        }
}

template <typename Result>
[[gnu::always_inline]] inline Result call_through(Address routine, const uint32_t* args, uint32_t count) {
    const int outer = enter(kInModule);
    const Result result = call_frame<Result>(routine, args, count);
    leave(outer);
    check_runaway();
    return result;
}

// Calls a module's stdcall routine with `count` 32-bit arguments, so that a routine that pops
// more or fewer arguments than it was given, or leaves the floating-point stack unbalanced, does
// not upset the bench. Only inside a contained body. Inline: the host calls one for every
// routine and value callback of every update.
inline uint32_t call_module(Address routine, const uint32_t* args, uint32_t count) {
    return call_through<uint32_t>(routine, args, count);
}
// The same for a routine that returns a 64-bit floating-point value.
inline double call_module_f64(Address routine, const uint32_t* args, uint32_t count) {
    return call_through<double>(routine, args, count);
}

// Marks host code that a module calls (a panel service): a runaway is not stopped inside it,
// but as it returns to the module. (One asked for as the service starts is seen there too: the
// service runs no module code but through call_module, which looks again as each call returns.)
class HostCode {
public:
    HostCode() : outer_(enter(kInHost)) {}
    ~HostCode() {
        check_runaway();
        leave(outer_);
    }
    HostCode(const HostCode&) = delete;
    HostCode& operator=(const HostCode&) = delete;

private:
    int outer_;
};

// The lowest live stack address of the contained body and the address it started from: a
// record the module keeps on its own stack lies between the two.
bool on_contained_stack(Address at, uint32_t size);

} // namespace bench
