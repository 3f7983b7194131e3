// The bench's command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/tools/cli.h"

#if defined(_WIN32)
#include <windows.h>

namespace {

constexpr const char* kChildVariable = "BENCH_RUNS_THE_COMMAND";
constexpr DWORD kHighestStatus = 2;

// On Windows the command runs in a second process of the bench's own. A module's code that
// leaves the stack pointer where no stack is can be stopped by no handler in its process: the
// system has nowhere to report the fault. This process then says so in the bench's one line.
// Returns the exit status, or -1 in the process that runs the command.
// The command's process sets this event as it ends by itself; without it, its status says nothing.
HANDLE g_finished = nullptr;

// In the command's process, a fault no containment holds ends the process with the fault's code at
// once, for the first process to report: no error box, and no debugger started.
LONG WINAPI end_on_fault(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// In the first process Ctrl-C and Ctrl-Break are left to the command's, which the console sends them
// to as well: this one waits for it to finish (a live panel stops and says so) and ends with it.
BOOL WINAPI leave_to_the_command(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

int supervise(const std::vector<std::string>& words) {
    char handle_text[32] = {};
    if (GetEnvironmentVariableA(kChildVariable, handle_text, sizeof handle_text) > 0) {
        g_finished = reinterpret_cast<HANDLE>(std::strtoul(handle_text, nullptr, 10));
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
        SetUnhandledExceptionFilter(end_on_fault);
        return -1;
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE finished = CreateEventA(&inherited, TRUE, FALSE, nullptr);
    if (!finished)
        return -1;
    std::snprintf(handle_text, sizeof handle_text, "%lu",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(finished)));
    SetEnvironmentVariableA(kChildVariable, handle_text);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, GetCommandLineA(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return -1; // then this process runs the command itself
    SetConsoleCtrlHandler(leave_to_the_command, TRUE);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const bool ended_itself = WaitForSingleObject(finished, 0) == WAIT_OBJECT_0;
    CloseHandle(finished);
    if (ended_itself && status <= kHighestStatus)
        return static_cast<int>(status);
    const std::string input = words.size() > 1 ? words[1] + ": " : "";
    std::fprintf(stderr,
                 "bench: %sthe bench's process ended without finishing its command (status 0x%lx): a module's "
                 "code lost its stack, past every handler in that process\n",
                 input.c_str(), static_cast<unsigned long>(status));
    return 1;
}

} // namespace
#else
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The command runs in a child process, as on Windows: a module's code can damage the bench's own
// memory in ways no check in that process catches, and the bench then dies outside any contained
// call. This process says so in the bench's one line. Returns the exit status, or -1 in the
// process that runs the command.
pid_t g_child = 0;

// A signal that ends this process (an interrupt, a server told to stop) goes to the command's
// process too, and that one goes with this one in any case: no command outlives its bench.
void pass_on(int signal) { kill(g_child, signal); }

int supervise(const std::vector<std::string>& words) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    }
    if (child <= 0)
        return -1; // the child, or no child: this process runs the command itself
    g_child = child;
    for (int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::signal(ending, pass_on);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    const int signal = WTERMSIG(status);
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGABRT:
    case SIGSYS: break;
    default:
        // Sent from outside (an interrupt, a closed pipe): this process ends the same way.
        ::signal(signal, SIG_DFL);
        raise(signal);
        return 1;
    }
    const std::string input = words.size() > 1 ? words[1] + ": " : "";
    std::fprintf(
        stderr,
        "bench: %sthe bench's process died of signal %d (%s) without finishing its command: a module's "
        "code damaged the bench's own memory, past every check in that process\n",
        input.c_str(), signal, strsignal(signal));
    return 1;
}

} // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (const int status = supervise(words); status >= 0)
        return status;
    const int status = bench::run_cli(words, std::cout, std::cerr);
    // Every module that came through has been unloaded by now; one that faulted may be left
    // half-loaded, and the system's exit would run its finalisers. So the bench ends here.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(_WIN32)
    if (g_finished)
        SetEvent(g_finished);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    std::_Exit(status);
}
