// Containment on Linux: fault signals and the watchdog's signal return to the outermost body.
#include <dlfcn.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "bench/host/breadcrumb.h"
#include "bench/host/guard.h"
#include "bench/host/guard_state.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// Ignored by default, so that one arriving late does no harm.
constexpr int kRunawaySignal = SIGURG;
constexpr size_t kAltStackBytes = 64 * 1024;
constexpr uint32_t kWriteBit = 0x2, kFetchBit = 0x10; // of the page-fault error code
constexpr uintptr_t kStackReach = 64 * 1024;

sigjmp_buf g_landing;
pthread_t g_owner;
struct sigaction g_previous[NSIG];
FpuState g_fpu;

// The stop's record lies in the breadcrumb, where the parent reads it too.
void record(Stop stop, int signal, const siginfo_t* info, void* context) {
    StopRecord& r = breadcrumb().stopped;
    r.stop = static_cast<uint32_t>(stop);
    r.code = static_cast<uint32_t>(signal);
    r.detail = info ? info->si_code : 0;
    r.address = info ? address_of(info->si_addr) : 0;
    r.text[0] = 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
    r.ip = uc ? static_cast<Address>(uc->uc_mcontext.gregs[REG_EIP]) : 0;
    r.sp = uc ? static_cast<Address>(uc->uc_mcontext.gregs[REG_ESP]) : 0;
    r.error = uc ? static_cast<uint32_t>(uc->uc_mcontext.gregs[REG_ERR]) : 0;
    r.stack_top = guard_state().stack_top.load();
}

bool ours() { return guard_state().depth.load() > 0 && pthread_equal(pthread_self(), g_owner); }

void on_fault(int signal, siginfo_t* info, void* context) {
    if (!ours() && watched()) {
        // Outside a stretch (a thread a module started, or the bench's own code): the process
        // ends with the fault's record, for its parent to name.
        record(Stop::Fault, signal, info, context);
        end_after_stop();
    }
    if (!ours()) {
        // Not the module's: the previous handler, or the default action, as the fault repeats.
        sigaction(signal, &g_previous[signal], nullptr);
        return;
    }
    record(Stop::Fault, signal, info, context);
    siglongjmp(g_landing, 1);
}

void on_runaway(int, siginfo_t*, void* context) {
    GuardState& state = guard_state();
    if (!ours() || state.runaway_serial.load() != state.serial.load())
        return;
    // In host code the request is met where that code returns to the module; where a parent
    // watches, the process ends at the stop, so that it may stop anywhere (a constructor the
    // loader runs, module code inside the allocator).
    if (state.where.load() != kInModule && !watched())
        return;
    record(Stop::Runaway, 0, nullptr, context);
    siglongjmp(g_landing, 1);
}

void interrupt_owner() { pthread_kill(g_owner, kRunawaySignal); }

void install_once() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        action.sa_sigaction = on_fault;
        for (int signal : kFaultSignals)
            sigaction(signal, &action, &g_previous[signal]);
        action.sa_sigaction = on_runaway;
        sigaction(kRunawaySignal, &action, &g_previous[kRunawaySignal]);
        start_watchdog(interrupt_owner, nullptr);
    });
    // A stack overflow is handled on a stack of its own; the thread may have one already.
    static thread_local bool alternate = false;
    if (!alternate) {
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t ours{};
            ours.ss_sp = new char[kAltStackBytes]; // the thread's for as long as it lives
            ours.ss_size = kAltStackBytes;
            sigaltstack(&ours, nullptr);
        }
        alternate = true;
    }
}

} // namespace

std::string platform_code_text(uintptr_t ip) {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(ip), &info) && info.dli_fname && info.dli_fbase) {
        std::string file = info.dli_fname;
        const size_t slash = file.find_last_of('/');
        if (slash != std::string::npos)
            file = file.substr(slash + 1);
        return (file.empty() ? "the bench" : file) + "+" +
               address_text(ip - reinterpret_cast<uintptr_t>(info.dli_fbase));
    }
    return address_text(ip);
}

std::string stop_record_text(const Breadcrumb& b, const StopRecord& r) {
    switch (static_cast<Stop>(r.stop)) {
    case Stop::None: return "";
    case Stop::Abandoned: return field_text(r.text, sizeof r.text);
    case Stop::Runaway: return runaway_text() + " (running code at " + breadcrumb_code_text(b, r.ip) + ")";
    case Stop::Fault: break;
    }
    const std::string where = " in code at " + breadcrumb_code_text(b, r.ip);
    const int signal = static_cast<int>(r.code);
    switch (signal) {
    case SIGSEGV:
    case SIGBUS: {
        if (r.address < r.sp + 4096 && r.sp < r.address + kStackReach && r.address < r.stack_top)
            return "stack overflow (calls nested too deep)" + where;
        const char* kind = signal == SIGBUS ? "bus error" : "memory fault";
        if ((r.error & kFetchBit) || r.address == r.ip)
            return std::string(kind) + " executing " + address_text(r.address) + ", where there is no code";
        return std::string(kind) + ((r.error & kWriteBit) ? " writing " : " reading ") +
               address_text(r.address) + where;
    }
    case SIGILL: return "illegal instruction" + where;
    case SIGTRAP: return "breakpoint instruction" + where;
    case SIGFPE:
        return std::string(r.detail == FPE_INTDIV   ? "integer division by zero"
                           : r.detail == FPE_INTOVF ? "integer overflow"
                                                    : "arithmetic fault") +
               where;
    default: return "signal " + std::to_string(signal) + where;
    }
}

std::string contain_body(const char* activity, ContainedBody body, void* data) {
    if (guard_state().depth.load() > 0) {
        body(data);
        return "";
    }
    install_once();
    g_owner = pthread_self();
    save_fpu(g_fpu);
    guard_state().stack_top.store(address_of(__builtin_frame_address(0)));
    if (sigsetjmp(g_landing, 0) != 0) {
        // Back from a signal handler or an abandon: the signal may still be blocked.
        sigset_t signals;
        sigemptyset(&signals);
        for (int signal : kFaultSignals)
            sigaddset(&signals, signal);
        sigaddset(&signals, kRunawaySignal);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        // Nothing more runs in a watched process after a stop: its parent takes over.
        if (watched())
            end_after_stop();
        restore_fpu(g_fpu);
        close_stopped_calls();
        reset_guard();
        return stop_text(activity);
    }
    run_guarded(body, data, activity);
    look_after_streams();
    return "";
}

void abandon(const std::string& why) {
    if (!ours())
        abandon_uncontained(why);
    record(Stop::Abandoned, 0, nullptr, nullptr);
    std::snprintf(breadcrumb().stopped.text, sizeof breadcrumb().stopped.text, "%s", why.c_str());
    siglongjmp(g_landing, 1);
}

} // namespace bench
