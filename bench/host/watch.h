// The bench's two processes: a parent that decides how a command ended, a child that runs it.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "bench/host/breadcrumb.h"

namespace bench {

// The child's address space (Linux) or committed memory (Windows, whose 32-bit processes have
// 2 GB in all), in megabytes, unless BENCH_MEMORY_LIMIT gives other megabytes.
#if defined(_WIN32)
constexpr uint64_t kMemoryLimit_MB = 1536;
#else
constexpr uint64_t kMemoryLimit_MB = 2048;
#endif
uint64_t memory_limit_bytes();

// In the parent, which loads no module: runs the command in a child process, forwards what it
// prints, keeps time by its heartbeat and decides, by the child's own word alone, whether the
// command finished; any other end is one line naming the module and where, and status 1. A
// command made of units (modules, gauges) goes on in a fresh child after a failed unit.
// Returns the command's status; -1 in the child, which then runs the command (and also where no
// child can be started, so that the command runs in this process).
int watch_command(const std::vector<std::string>& words);

// In the child.
// Whether a parent watches this process: then a stop in a contained stretch ends the process.
bool watched();
// In the child: a failed allocation, and an exception that nothing catches, stop the command
// with the breadcrumb as it stands (with a text made now: none can be made then).
void stop_when_memory_runs_out(uint64_t limit_bytes);
// The stop for a stream a module closed (closed_standard_stream's answer).
[[noreturn]] void end_for_closed_stream(int stream);
// After a stop whose record is in the breadcrumb: says so to the parent and ends the process at
// once. Allocates nothing and runs nothing of the bench's but the write: the heap and its locks
// may be what the module left of them.
[[noreturn]] void end_after_stop();
// The same for a stop the bench finds itself (`why` for the message).
[[noreturn]] void end_with_stop(const char* why);
// The command's output and errors: to the parent where it watches, else this process's own.
std::ostream& command_out();
std::ostream& command_err();
// Ends the command with `status`: its last output and its word to the parent.
[[noreturn]] void end_command(int status);
// The bench's standard output (1) or error (2) if a module closed it, or 3 for its channel to the
// parent; else 0. After contained stretches now and then, at the cost of one system call;
// `thorough` (at each unit and at the command's end) also finds a stream put in another's place.
int closed_standard_stream(bool thorough = false);
inline constexpr int kChannelStream = 3;
// For a benchmark: this process keeps its breadcrumb and looks after its streams as a watched
// child does, with no parent to hear it.
void watch_alone();

// The units of a command that a fresh child takes up after a failed one. Units are numbered by
// the command, increasing in the order it does them.
inline constexpr uint32_t kNoUnit = 0xffffffffu;
// Marks the command as one a fresh child can take up (a no-op where nothing watches).
void set_resumable();
// Whether this process does unit `unit`: false for units a child before it did; true for the
// one it failed in too (then `failure` says how, with the line the parent printed).
bool begin_unit(uint32_t unit, std::string* failure);
// Whether a child before this one did unit `unit`, or failed in it.
bool unit_behind(uint32_t unit);
// The command's own counts, kept from child to child (in the breadcrumb).
uint32_t* carried_words();
// Module files that ended a child of this command before.
std::vector<std::string> failed_modules();
// The line the parent printed for the last child of this command that failed, or "".
std::string previous_failure();

// The parent's side, shared by the platforms: how a child ended, and the one line for it.
struct ChildEnd {
    bool done = false; // the child's word that its command ended, with `status`
    int status = 0;
    bool stopped = false; // its word that it stopped a module (the record in the breadcrumb)
    bool exited = false;  // it ended by itself with `exit_status`
    int exit_status = 0;
    int signal = 0;               // it was ended by this signal (Linux) or exception (Windows)
    bool runaway = false;         // the parent ended it: no heartbeat past the runaway limit
    bool out_of_memory = false;   // the parent ended it: past the memory limit
    bool channel_closed = false;  // its channel closed while it ran on
    bool garbage = false;         // something not the bench's wrote into the channel
    uint32_t second_pid = 0;      // another process answered in the child's place
    uint32_t started_process = 0; // a process the child started (a module's fork), or:
    static constexpr uint32_t kUnknownProcess = 0xffffffffu;
    uint64_t peak_kb = 0;                    // the child's largest address space seen
    std::string memory_module, memory_where; // where it was when its memory reached the limit
    std::string printed;                     // what the child's code wrote to its standard output and error
};
// Whether the memory seen reaches the limit: the parent then ends the child, noting where it was.
bool memory_full(uint64_t peak_kb, const Breadcrumb& b);
// Keeps what the child's code writes to its standard streams (not the bench's output, which
// comes in frames): forwarded when the command finishes, in the one line when it fails.
void keep_printed(ChildEnd& end, const char* bytes, size_t n);
// Whether the child finished its command by its own word and nothing else happened.
bool finished(const ChildEnd& end);

// What the parent makes of a running child at each look (some 20 a second): whether to end it
// now, and why, in `end`. The platform finds how it is (its channel, its memory, a process it
// started); the judgement is this.
class ChildWatch {
public:
    explicit ChildWatch(const Breadcrumb& b);
    // True when the child is to be ended now (once; a child being ended is not judged again).
    bool look(ChildEnd& end, bool channel_open);

private:
    using Clock = std::chrono::steady_clock;
    double since(Clock::time_point& t) const;
    const Breadcrumb& b_;
    double limit_s_;
    uint32_t serial_;
    Clock::time_point beat_at_, word_at_{}, closed_at_{};
    bool ending_ = false;
};

// After a child: finished, its status (as the command's, or at least 1 after earlier
// failures); else the failure's line printed, and -1 where a fresh child takes up the rest, with
// `next` what it is given, or 1.
int after_child(const Breadcrumb& b, ChildEnd& end, int& failures, Resume& next);
// After the child: forwards what it printed, or prints the failure's one line into `line`.
void report_end(const Breadcrumb& b, ChildEnd& end, bool failed, std::string* line);
// "MODULE: gauge "X": its value callback (at +0x10): what happened" (no "bench: ").
std::string failure_line(const Breadcrumb& b, const ChildEnd& end);
// A stop's record as text ("memory fault reading 0x0 in code at X.so+0x1a2c"), on either side.
std::string stop_record_text(const Breadcrumb& b, const StopRecord& r);
// Code at `ip` as the platform names it ("libc.so.6+0x1234", "the bench+0x10"), else its address.
std::string platform_code_text(uintptr_t ip);
// The parent's copy of what a failed child leaves a fresh one.
void carry_resume(const Breadcrumb& failed, const std::string& line, Resume& next);

// Platform parts, for the shared code: sending a frame, ending the process at once without
// running anything of the modules' (no finalisers, no detach routines), the memory the process
// uses now (safe in a signal handler), and a signal's or an exception's name.
void send_frame(uint16_t kind, const char* data, size_t n);
// Writes one whole frame to the channel; false where there is none.
bool write_frame(const char* frame, size_t n);
uint32_t own_process();
[[noreturn]] void end_process_now(int status);
uint64_t own_memory_kb();
// Called by the containment's watchdog at each look: notes the process's memory for the parent.
void note_own_memory();
std::string signal_text(int signal);

// What the parent and the child say to each other: frames of at most kFrameBytes (written whole),
// each with the parent's words for that child and the writer's process id.
enum FrameKind : uint16_t { kFrameOut = 1, kFrameErr = 2, kFrameDone = 3, kFrameStopped = 4 };
struct FrameHeader {
    uint32_t nonce[2];
    uint32_t pid;
    uint16_t kind;
    uint16_t length;
};
inline constexpr size_t kFrameBytes = 4096;
inline constexpr size_t kFramePayload = kFrameBytes - sizeof(FrameHeader);

// Reads frames from the child's channel as bytes arrive: forwards its output to `out` and `err`,
// notes the rest; takes nothing from another process or without the child's words.
class FrameReader {
public:
    FrameReader(const Breadcrumb& b, uint32_t child_pid, FILE* out = stdout, FILE* err = stderr)
        : b_(b), pid_(child_pid), out_(out), err_(err) {}
    void take(const char* bytes, size_t n, ChildEnd& end);

private:
    const Breadcrumb& b_;
    uint32_t pid_;
    FILE* out_;
    FILE* err_;
    std::string pending_;
};

} // namespace bench
