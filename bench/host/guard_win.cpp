// Containment on Windows: a vectored exception handler and the watchdog send the thread back to
// the outermost body by rewriting its context.
#include <windows.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "bench/host/breadcrumb.h"
#include "bench/host/guard.h"
#include "bench/host/guard_state.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

constexpr uintptr_t kStackMargin = 1024;
constexpr UINT kThreadLost = 3;

void* g_landing[5];
DWORD g_owner_id = 0;
std::atomic<HANDLE> g_owner{nullptr};
uintptr_t g_landing_sp = 0;
uintptr_t g_exception_list = 0;
FpuState g_fpu;
// The segment registers as the bench had them: code that ran wild may have loaded others, and
// the bench's own string instructions need its data segments back.
uint32_t g_ds = 0, g_es = 0, g_fs = 0, g_gs = 0;

bool is_fault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return true;
    default: return false;
    }
}

// The stop's record lies in the breadcrumb, where the parent reads it too.
void record(Stop stop, DWORD code, uintptr_t access, uintptr_t address, uintptr_t ip) {
    StopRecord& r = breadcrumb().stopped;
    r.stop = static_cast<uint32_t>(stop);
    r.code = code;
    r.detail = static_cast<int32_t>(access);
    r.address = static_cast<Address>(address);
    r.ip = static_cast<Address>(ip);
    r.sp = 0;
    r.error = 0;
    r.stack_top = guard_state().stack_top.load();
    r.text[0] = 0;
}

// Runs on the contained thread, in place of the code that faulted or ran away.
[[noreturn]] void land() {
    // The exception handler frames of the abandoned code go with it.
    asm volatile("movl %0, %%fs:0" : : "r"(g_exception_list) : "memory");
    __builtin_longjmp(g_landing, 1);
}

void redirect(CONTEXT& context) {
    context.Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&land));
    context.Esp = static_cast<DWORD>(g_landing_sp);
    context.SegDs = g_ds;
    context.SegEs = g_es;
    context.SegFs = g_fs;
    context.SegGs = g_gs;
    context.EFlags &= ~0x500u; // direction and trap flags
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (guard_state().depth.load() == 0 || GetCurrentThreadId() != g_owner_id || !is_fault(code))
        return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD& r = *exception->ExceptionRecord;
    record(Stop::Fault, code, r.NumberParameters >= 2 ? r.ExceptionInformation[0] : 0,
           r.NumberParameters >= 2 ? r.ExceptionInformation[1] : 0, exception->ContextRecord->Eip);
    redirect(*exception->ContextRecord);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// A fault the system cannot report (on a lost stack, in a contained body or after one whose code
// damaged the bench's frames) can end the contained thread itself: then the process must not live
// on without it, its other threads waiting for nothing.
void end_if_owner_lost() {
    const HANDLE owner = g_owner.load();
    if (owner && WaitForSingleObject(owner, 0) == WAIT_OBJECT_0)
        TerminateProcess(GetCurrentProcess(), kThreadLost);
}

void interrupt_owner() {
    GuardState& state = guard_state();
    end_if_owner_lost();
    const HANDLE owner = g_owner.load();
    if (SuspendThread(owner) == static_cast<DWORD>(-1))
        TerminateProcess(GetCurrentProcess(), kThreadLost);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    // In host code the request is met where that code returns to the module; where a parent
    // watches, the process ends at the stop, so that it may stop anywhere.
    if ((state.where.load() == kInModule || watched()) && state.depth.load() > 0 &&
        state.runaway_serial.load() == state.serial.load() && GetThreadContext(owner, &context)) {
        record(Stop::Runaway, 0, 0, 0, context.Eip);
        redirect(context);
        SetThreadContext(owner, &context);
    }
    ResumeThread(owner);
}

// A thread that ends by returning, as a live panel's clock does when it stops, gives up the watch:
// only a thread lost on its way ends the process.
struct GiveUpOnReturn {
    ~GiveUpOnReturn() {
        if (g_owner_id != GetCurrentThreadId())
            return;
        g_owner_id = 0;
        if (const HANDLE owner = g_owner.exchange(nullptr))
            CloseHandle(owner);
    }
};

void install_once() {
    if (g_owner_id != GetCurrentThreadId()) {
        static thread_local GiveUpOnReturn give_up;
        (void)give_up;
        HANDLE owner = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &owner, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        if (const HANDLE previous = g_owner.exchange(owner))
            CloseHandle(previous);
        g_owner_id = GetCurrentThreadId();
    }
    static std::once_flag installed;
    std::call_once(installed, [] {
        AddVectoredExceptionHandler(1, on_exception);
        start_watchdog(interrupt_owner, [] {
            end_if_owner_lost();
            note_own_memory();
        });
    });
}

bool ours() { return guard_state().depth.load() > 0 && GetCurrentThreadId() == g_owner_id; }

} // namespace

std::string platform_code_text(uintptr_t ip) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<const char*>(ip), &module) &&
        GetModuleFileNameA(module, path, sizeof path)) {
        std::string file = path;
        const size_t slash = file.find_last_of("/\\");
        if (slash != std::string::npos)
            file = file.substr(slash + 1);
        return file + "+" + address_text(ip - reinterpret_cast<uintptr_t>(module));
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
    switch (r.code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
        if (r.detail == 8 || r.address == r.ip)
            return "memory fault executing " + address_text(r.address) + ", where there is no code";
        return std::string("memory fault ") + (r.detail == 1 ? "writing " : "reading ") +
               address_text(r.address) + where;
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow (calls nested too deep)" + where;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: return "illegal instruction" + where;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero" + where;
    case EXCEPTION_INT_OVERFLOW: return "integer overflow" + where;
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP: return "breakpoint instruction" + where;
    default: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "exception 0x%lx", static_cast<unsigned long>(r.code));
    return text + where;
}

std::string contain_body(const char* activity, ContainedBody body, void* data) {
    if (guard_state().depth.load() > 0) {
        body(data);
        return "";
    }
    install_once();
    save_fpu(g_fpu);
    asm volatile("movl %%fs:0, %0" : "=r"(g_exception_list));
    asm volatile("movl %%ds, %0\n\tmovl %%es, %1\n\tmovl %%fs, %2\n\tmovl %%gs, %3"
                 : "=r"(g_ds), "=r"(g_es), "=r"(g_fs), "=r"(g_gs));
    const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    guard_state().stack_top.store(static_cast<Address>(frame));
    // The landing runs on the stack below this frame, where the abandoned calls were.
    g_landing_sp = (frame - kStackMargin) & ~uintptr_t{15};
    if (__builtin_setjmp(g_landing) != 0) {
        // Nothing more runs in a watched process after a stop: its parent takes over.
        if (watched())
            end_after_stop();
        restore_fpu(g_fpu);
        close_stopped_calls();
        reset_guard();
        if (breadcrumb().stopped.code == EXCEPTION_STACK_OVERFLOW)
            _resetstkoflw();
        return stop_text(activity);
    }
    run_guarded(body, data, activity);
    look_after_streams();
    return "";
}

void abandon(const std::string& why) {
    if (!ours())
        abandon_uncontained(why);
    record(Stop::Abandoned, 0, 0, 0, 0);
    std::snprintf(breadcrumb().stopped.text, sizeof breadcrumb().stopped.text, "%s", why.c_str());
    land();
}

} // namespace bench
