// The watch on Windows: a second process of the bench runs the command in a job, an anonymous
// pipe carries its frames, a shared file mapping its breadcrumb; the parent keeps time and decides.
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "bench/host/guard.h"
#include "bench/host/guard_state.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

constexpr const char* kChildVariable = "BENCH_WATCHED_BY";
constexpr DWORD kPoll_ms = 20;
// Exit codes from here up are the system's for an exception that ended the process.
constexpr DWORD kFirstExceptionCode = 0xc0000000;

bool g_watched = false;
HANDLE g_channel = nullptr;
// The standard streams as the command began: a module that closes one is named.
bool g_stream_open[2] = {false, false};

// The process's committed private memory, region by region: the system's own counters leave out
// what is committed but never touched (as wine counts them), and that is what a runaway takes.
uint64_t commit_kb(HANDLE process) {
    uint64_t bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    for (uintptr_t at = 0;
         VirtualQueryEx(process, reinterpret_cast<void*>(at), &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return bytes / 1024;
}

bool stream_open(int fd) {
    const HANDLE os = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (os == INVALID_HANDLE_VALUE || os == nullptr)
        return false;
    SetLastError(NO_ERROR);
    return GetFileType(os) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// A fault no containment holds (outside a stretch, or on a thread a module started): its record
// goes to the parent, and the process ends without an error box or a debugger.
LONG WINAPI on_unhandled(EXCEPTION_POINTERS* exception) {
    StopRecord& r = breadcrumb().stopped;
    const EXCEPTION_RECORD& e = *exception->ExceptionRecord;
    r = StopRecord{};
    r.stop = static_cast<uint32_t>(Stop::Fault);
    r.code = e.ExceptionCode;
    r.detail = e.NumberParameters >= 2 ? static_cast<int32_t>(e.ExceptionInformation[0]) : 0;
    r.address = e.NumberParameters >= 2 ? static_cast<Address>(e.ExceptionInformation[1]) : 0;
    r.ip = static_cast<Address>(exception->ContextRecord->Eip);
    end_after_stop();
}

// The child: the parent's handles from the environment. False where this is not a child.
bool become_child() {
    char text[64] = {};
    if (GetEnvironmentVariableA(kChildVariable, text, sizeof text) == 0)
        return false;
    // The processes a module may start are not the bench's children.
    SetEnvironmentVariableA(kChildVariable, nullptr);
    unsigned long mapping = 0, channel = 0;
    if (std::sscanf(text, "%lu:%lu", &mapping, &channel) != 2)
        return false;
    void* view = MapViewOfFile(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(mapping)), FILE_MAP_ALL_ACCESS,
                               0, 0, sizeof(Breadcrumb));
    if (!view)
        return false;
    auto* block = static_cast<Breadcrumb*>(view);
    use_breadcrumb(block);
    block->pid = GetCurrentProcessId();
    g_channel = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(channel));
    g_watched = true;
    for (int fd : {1, 2})
        g_stream_open[fd - 1] = stream_open(fd);
    stop_when_memory_runs_out(block->memory_limit_bytes);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(on_unhandled);
    return true;
}

void choose_nonce(Breadcrumb& b) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    b.nonce[0] = static_cast<uint32_t>(now.QuadPart) ^ (GetCurrentProcessId() * 2654435761u);
    b.nonce[1] = time.dwLowDateTime ^ static_cast<uint32_t>(now.QuadPart >> 32);
}

// In the parent Ctrl-C and Ctrl-Break are left to the child, which the console sends them to as
// well: the parent waits for it to finish (a live panel stops and says so) and ends with it.
BOOL WINAPI leave_to_the_command(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// A job that ends the child with the parent, and holds its committed memory to the limit where
// the system enforces it (wine does not: the parent checks it as well).
HANDLE make_job(uint64_t limit_bytes) {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (limit_bytes) {
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(std::min<uint64_t>(limit_bytes, 0xfff00000u));
    }
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// Reads what the channel (or the standard streams' pipe) holds now; false once it is closed.
bool drain(HANDLE channel, FrameReader* reader, ChildEnd& end) {
    char bytes[8192];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(channel, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0)
            return true;
        DWORD n = 0;
        if (!ReadFile(channel, bytes, std::min<DWORD>(available, sizeof bytes), &n, nullptr) || n == 0)
            return false;
        if (reader)
            reader->take(bytes, n, end);
        else
            keep_printed(end, bytes, n);
    }
}

// A process in the child's job other than the child: one its code started.
uint32_t other_process_in(HANDLE job, DWORD child) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[7];
    } ids{};
    ids.list.NumberOfAssignedProcesses = 8;
    if (!job || !QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        return 0;
    const ULONG_PTR* listed = ids.list.ProcessIdList;
    for (DWORD i = 0; i < std::min<DWORD>(ids.list.NumberOfProcessIdsInList, 8); ++i)
        if (listed[i] != child)
            return static_cast<uint32_t>(listed[i]);
    return 0;
}

ChildEnd run_child(const PROCESS_INFORMATION& child, HANDLE job, HANDLE channel, HANDLE printed,
                   Breadcrumb& b) {
    ChildEnd end;
    FrameReader reader(b, child.dwProcessId);
    bool open = true, printing = true;
    ChildWatch watch(b);
    for (;;) {
        const bool ended = WaitForSingleObject(child.hProcess, kPoll_ms) == WAIT_OBJECT_0;
        if (open)
            open = drain(channel, &reader, end);
        if (printing)
            printing = drain(printed, nullptr, end);
        // The child's own count: asking the system about another process's memory can stall under
        // wine once that process is ending.
        end.peak_kb = std::max<uint64_t>(end.peak_kb, b.memory_kb.load());
        if (ended) {
            DWORD code = 1;
            GetExitCodeProcess(child.hProcess, &code);
            if (code >= kFirstExceptionCode) {
                end.signal = static_cast<int>(code);
            } else {
                end.exited = true;
                end.exit_status = static_cast<int>(code);
            }
            return end;
        }
        if (!end.started_process)
            end.started_process = other_process_in(job, child.dwProcessId);
        if (watch.look(end, open))
            TerminateProcess(child.hProcess, 1);
    }
}

} // namespace

bool watched() { return g_watched; }

bool write_frame(const char* frame, size_t n) {
    if (!g_channel)
        return false;
    DWORD written = 0;
    WriteFile(g_channel, frame, static_cast<DWORD>(n), &written, nullptr);
    return true;
}

uint32_t own_process() { return GetCurrentProcessId(); }

void end_process_now(int status) {
    // Not ExitProcess: that would run the detach routines of every module still loaded.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    for (;;)
        Sleep(INFINITE);
}

uint64_t own_memory_kb() { return commit_kb(GetCurrentProcess()); }

void note_own_memory() {
    if (g_watched)
        breadcrumb().memory_kb.store(static_cast<uint32_t>(own_memory_kb()));
}

std::string signal_text(int code) {
    char text[48];
    std::snprintf(text, sizeof text, "exception 0x%lx", static_cast<unsigned long>(static_cast<DWORD>(code)));
    switch (static_cast<DWORD>(code)) {
    case EXCEPTION_ACCESS_VIOLATION: return std::string(text) + " (a memory fault)";
    case EXCEPTION_STACK_OVERFLOW: return std::string(text) + " (a stack overflow)";
    default: return text;
    }
}

int closed_standard_stream(bool thorough) {
    // After each stretch the C runtime's own table, which costs no call into the system; the
    // handles themselves at each unit.
    for (int fd : {1, 2})
        if (g_stream_open[fd - 1] && _get_osfhandle(fd) == -1)
            return fd;
    if (!thorough)
        return 0;
    DWORD flags = 0;
    if (g_channel && !GetHandleInformation(g_channel, &flags))
        return kChannelStream;
    for (int fd : {1, 2})
        if (g_stream_open[fd - 1] && !stream_open(fd))
            return fd;
    return 0;
}

void watch_alone() {
    g_watched = true;
    for (int fd : {1, 2})
        g_stream_open[fd - 1] = stream_open(fd);
}

int watch_command(const std::vector<std::string>&) {
    if (become_child())
        return -1;
    Resume next{};
    next.after = next.unit = kNoUnit;
    int failures = 0;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    for (;;) {
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0,
                                            static_cast<DWORD>(sizeof(Breadcrumb)), nullptr);
        void* view =
            mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Breadcrumb)) : nullptr;
        HANDLE from_child = nullptr, to_parent = nullptr, printed = nullptr, printing = nullptr;
        if (!view || !CreatePipe(&from_child, &to_parent, &inherited, 0))
            return failures ? 1 : -1; // then this process runs the command itself
        if (!CreatePipe(&printed, &printing, &inherited, 0)) {
            CloseHandle(from_child);
            CloseHandle(to_parent);
            return failures ? 1 : -1;
        }
        SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(printed, HANDLE_FLAG_INHERIT, 0);
        auto* block = static_cast<Breadcrumb*>(view);
        use_breadcrumb(block);
        block->resume = next;
        block->memory_limit_bytes = memory_limit_bytes();
        choose_nonce(*block);
        char handles[64];
        std::snprintf(handles, sizeof handles, "%lu:%lu",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(mapping)),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(to_parent)));
        SetEnvironmentVariableA(kChildVariable, handles);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // What code writes to the standard streams goes to the parent, apart from the bench's frames.
        startup.hStdOutput = printing;
        startup.hStdError = printing;
        PROCESS_INFORMATION child{};
        const BOOL started = CreateProcessA(nullptr, GetCommandLineA(), nullptr, nullptr, TRUE,
                                            CREATE_SUSPENDED, nullptr, nullptr, &startup, &child);
        SetEnvironmentVariableA(kChildVariable, nullptr);
        CloseHandle(to_parent);
        CloseHandle(printing);
        if (!started) {
            CloseHandle(from_child);
            CloseHandle(printed);
            return failures ? 1 : -1;
        }
        const HANDLE job = make_job(block->memory_limit_bytes);
        if (job)
            AssignProcessToJobObject(job, child.hProcess);
        SetConsoleCtrlHandler(leave_to_the_command, TRUE);
        ResumeThread(child.hThread);
        ChildEnd end = run_child(child, job, from_child, printed, *block);
        CloseHandle(from_child);
        CloseHandle(printed);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        // What the module's code may have left running in the job goes with it.
        if (job)
            CloseHandle(job);
        const int status = after_child(*block, end, failures, next);
        if (status >= 0)
            return status;
        UnmapViewOfFile(view);
        CloseHandle(mapping);
    }
}

} // namespace bench
