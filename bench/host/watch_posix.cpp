// The watch on Linux: a forked child runs the command, a pipe carries its frames, shared memory
// its breadcrumb; the parent keeps time and decides.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "bench/host/guard.h"
#include "bench/host/guard_state.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

constexpr int kPoll_ms = 50;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool g_watched = false;
int g_channel = -1;
pid_t g_child = 0;
volatile sig_atomic_t g_outside = 0;
// The standard streams as the command began: a module that closes or replaces one is named.
struct Stream {
    bool open;
    dev_t device;
    ino_t inode;
};
Stream g_streams[2];

Stream stream_of(int fd) {
    struct stat s;
    if (fstat(fd, &s) != 0)
        return {false, 0, 0};
    return {true, s.st_dev, s.st_ino};
}

// Kilobytes of address space from a statm file; reads with plain system calls only, so that a
// signal handler may call it.
uint64_t memory_kb_of(const char* statm) {
    const int fd = open(statm, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[64];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    uint64_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + static_cast<uint64_t>(text[i] - '0');
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

// The child's largest address space so far, from its status file.
uint64_t peak_kb_of(const char* status) {
    char text[4096];
    const int fd = open(status, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    const char* at = std::strstr(text, "VmPeak:");
    return at ? std::strtoull(at + 7, nullptr, 10) : 0;
}

void pass_on(int signal) {
    g_outside = signal;
    if (g_child > 0)
        kill(g_child, signal);
}

// A fork while a module runs is the module's. Before it, the calls under way are kept for the
// parent's message; the shared breadcrumb is not the process's own from then on.
void on_fork_before() {
    Breadcrumb& b = breadcrumb();
    if (!g_watched || guard_state().depth.load() == 0 || b.forked_depth != 0)
        return;
    std::memcpy(b.forked_stack, b.stack, sizeof b.forked_stack);
    b.forked_depth = std::min<uint32_t>(b.depth, kMaxCallDepth);
}

// In the process the fork made: it must not go on as a second bench, and ends here. (The
// stretch is read from this process's own memory, as the fork left it.)
void on_fork_in_child() {
    if (!g_watched || guard_state().depth.load() == 0)
        return;
    Breadcrumb& b = breadcrumb();
    if (b.forked == 0)
        b.forked = static_cast<uint32_t>(getpid());
    _exit(0);
}

// A process the child started, from its list of children: a module's fork however it was made.
uint32_t first_child_of(const char* children) {
    const int fd = open(children, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

void on_abort(int) { end_with_stop("the bench's process was aborted (abort called, SIGABRT)"); }

void become_child(Breadcrumb* block, int channel, int printed, pid_t parent) {
    g_watched = true;
    g_channel = channel;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    setpgid(0, 0);
    // What code writes to the standard streams goes to the parent, apart from the bench's frames.
    dup2(printed, 1);
    dup2(printed, 2);
    close(printed);
    block->pid = static_cast<uint32_t>(getpid());
    for (int fd : {1, 2})
        g_streams[fd - 1] = stream_of(fd);
    stop_when_memory_runs_out(block->memory_limit_bytes);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory takes more address space than any limit would leave.
    if (block->memory_limit_bytes) {
        const rlim_t most = static_cast<rlim_t>(std::min<uint64_t>(block->memory_limit_bytes, 0xfffff000u));
        const rlimit limit = {most, most};
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
    pthread_atfork(on_fork_before, nullptr, on_fork_in_child);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_abort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

// A fresh block of memory shared with the next child, over the process's own (and a child's before).
Breadcrumb* new_block() {
    void* at = mmap(&breadcrumb(), sizeof(Breadcrumb), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<Breadcrumb*>(at);
}

void choose_nonce(Breadcrumb& b) {
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, b.nonce, sizeof b.nonce) != static_cast<ssize_t>(sizeof b.nonce)) {
        b.nonce[0] = static_cast<uint32_t>(getpid()) * 2654435761u;
        b.nonce[1] = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    if (fd >= 0)
        close(fd);
}

// Reads what the channel (or the standard streams' pipe) holds now; false once it is closed.
bool drain(int fd, FrameReader* reader, ChildEnd& end) {
    char bytes[8192];
    for (;;) {
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n > 0) {
            if (reader)
                reader->take(bytes, static_cast<size_t>(n), end);
            else
                keep_printed(end, bytes, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

ChildEnd run_child(pid_t child, int fd, int printed, Breadcrumb& b) {
    ChildEnd end;
    FrameReader reader(b, static_cast<uint32_t>(child));
    for (int each : {fd, printed})
        fcntl(each, F_SETFL, fcntl(each, F_GETFL) | O_NONBLOCK);
    char status_file[32], children[64];
    std::snprintf(status_file, sizeof status_file, "/proc/%d/status", static_cast<int>(child));
    std::snprintf(children, sizeof children, "/proc/%d/task/%d/children", static_cast<int>(child),
                  static_cast<int>(child));
    bool open = true, printing = true;
    ChildWatch watch(b);
    for (;;) {
        pollfd channels[2] = {{fd, static_cast<short>(open ? POLLIN : 0), 0},
                              {printed, static_cast<short>(printing ? POLLIN : 0), 0}};
        poll(channels, 2, kPoll_ms);
        if (open)
            open = drain(fd, &reader, end);
        if (printing)
            printing = drain(printed, nullptr, end);
        end.peak_kb = std::max(end.peak_kb, peak_kb_of(status_file));
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            if (open)
                drain(fd, &reader, end);
            if (printing)
                drain(printed, nullptr, end);
            if (WIFEXITED(status)) {
                end.exited = true;
                end.exit_status = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                end.signal = WTERMSIG(status);
            }
            // A process of the child's group that outlives it was started by the child.
            if (!end.started_process)
                end.started_process = b.forked               ? b.forked
                                      : kill(-child, 0) == 0 ? ChildEnd::kUnknownProcess
                                                             : 0;
            return end;
        }
        if (!end.started_process)
            end.started_process = b.forked ? b.forked : first_child_of(children);
        if (watch.look(end, open))
            kill(child, SIGKILL);
    }
}

} // namespace

bool watched() { return g_watched; }

bool write_frame(const char* frame, size_t n) {
    if (g_channel < 0)
        return false;
    // A frame of at most PIPE_BUF bytes goes into the pipe whole, never mixed with another's.
    while (write(g_channel, frame, n) < 0 && errno == EINTR) {
    }
    return true;
}

uint32_t own_process() { return static_cast<uint32_t>(getpid()); }

void end_process_now(int status) { _exit(status); }

uint64_t own_memory_kb() { return memory_kb_of("/proc/self/statm"); }

// The parent reads the child's memory from the system itself.
void note_own_memory() {}

std::string signal_text(int signal) {
    const char* name = strsignal(signal);
    return "signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
}

int closed_standard_stream(bool thorough) {
    // One poll asks after all three: a closed one answers that it is not open.
    pollfd streams[3] = {
        {g_channel, 0, 0}, {g_streams[0].open ? 1 : -1, 0, 0}, {g_streams[1].open ? 2 : -1, 0, 0}};
    if (poll(streams, 3, 0) > 0)
        for (int i = 0; i < 3; ++i)
            if (streams[i].revents & POLLNVAL)
                return i == 0 ? kChannelStream : i;
    for (int fd = 1; thorough && fd <= 2; ++fd) {
        const Stream& was = g_streams[fd - 1];
        const Stream now = stream_of(fd);
        if (was.open && (!now.open || now.device != was.device || now.inode != was.inode))
            return fd;
    }
    return 0;
}

void watch_alone() {
    g_watched = true;
    for (int fd : {1, 2})
        g_streams[fd - 1] = stream_of(fd);
}

int watch_command(const std::vector<std::string>&) {
    Resume next{};
    next.after = next.unit = kNoUnit;
    int failures = 0;
    for (;;) {
        Breadcrumb* block = new_block();
        if (!block)
            return failures ? 1 : -1;
        use_breadcrumb(block);
        block->resume = next;
        block->memory_limit_bytes = memory_limit_bytes();
        choose_nonce(*block);
        int channel[2], printed[2];
        if (pipe2(channel, O_CLOEXEC) != 0)
            return failures ? 1 : -1;
        if (pipe2(printed, O_CLOEXEC) != 0) {
            close(channel[0]);
            close(channel[1]);
            return failures ? 1 : -1;
        }
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            close(printed[0]);
            become_child(block, channel[1], printed[1], parent);
            return -1;
        }
        close(channel[1]);
        close(printed[1]);
        if (child < 0) {
            close(channel[0]);
            close(printed[0]);
            return failures ? 1 : -1; // no child: this process runs the command itself
        }
        setpgid(child, child);
        g_child = child;
        for (int ending : kEndingSignals)
            ::signal(ending, pass_on);
        ChildEnd end = run_child(child, channel[0], printed[0], *block);
        close(channel[0]);
        close(printed[0]);
        // What the module's code may have left running in the child's group goes with it.
        kill(-child, SIGKILL);
        g_child = 0;
        if (g_outside && !finished(end) && !end.stopped) {
            // Sent from outside (an interrupt, a terminal closed): this process ends the same way.
            report_end(*block, end, false, nullptr);
            ::signal(g_outside, SIG_DFL);
            raise(g_outside);
            return 1;
        }
        if (const int status = after_child(*block, end, failures, next); status >= 0)
            return status;
    }
}

} // namespace bench
