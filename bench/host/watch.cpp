// What both platforms' parent and child share: the frames, the decision, the line, the units.
#include "bench/host/watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>

#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/guard_state.h"

namespace bench {

namespace {

// Carries a command's output and fate from a watched child process to its parent, and words the
// parent's report when the child fails. The child sends frames through FrameBuffer and
// send_frame() and keeps its state in the breadcrumb; its last word is a Done or a Stopped frame.
// In the parent, FrameReader::take() turns the bytes into output and ChildEnd flags,
// ChildWatch::look() adds its own findings and says when to end the child, and after_child()
// reports and decides whether a new child goes on, with a Resume record to start from.
constexpr double kNearLimit = 0.9; // of the memory limit: a fault there is said to be memory's
constexpr double kFull = 0.95;     // of the memory limit: the child is ended there
// Past the runaway limit, so that the child's own watchdog, which names the code it stopped,
// has its turn first; and as long for a closed channel to be the child's end.
constexpr double kGrace_s = 1.0;
// How long a child may take to end after its last word.
constexpr double kLastWord_s = 5.0;
constexpr size_t kMaxPrintedKept = 64 << 10;
constexpr size_t kMaxPrintedShown = 200;

// The command's output in the child: lines sent to the parent as frames, from a buffer of its
// own, so that nothing is allocated on the way.
class FrameBuffer : public std::streambuf {
public:
    explicit FrameBuffer(uint16_t kind) : kind_(kind) { setp(buffer_, buffer_ + sizeof buffer_); }
    // Sends what is buffered; safe after a stop (it touches nothing but its own buffer).
    void send() {
        // An empty buffer must send nothing: for zero bytes send_frame() puts out a frame without
        // payload.
        if (pptr() > pbase())
            send_frame(kind_, pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(buffer_, buffer_ + sizeof buffer_);
    }

protected:
    int_type overflow(int_type c) override {
        send();
        // With eof there is no character to store, and not_eof() keeps the result from reading as
        // a failure.
        if (c != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            if (c == '\n')
                send();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize done = 0;
        bool line = false;
        while (done < n) {
            if (pptr() == epptr())
                send();
            const std::streamsize room = std::min<std::streamsize>(epptr() - pptr(), n - done);
            std::memcpy(pptr(), s + done, static_cast<size_t>(room));
            line = line || std::memchr(s + done, '\n', static_cast<size_t>(room)) != nullptr;
            pbump(static_cast<int>(room));
            done += room;
        }
        // A newline anywhere in the text sends the buffer once at the end, so three short lines
        // written together can share a frame.
        if (line)
            send();
        return n;
    }
    int sync() override {
        send();
        return 0;
    }

private:
    uint16_t kind_;
    char buffer_[kFramePayload];
};

FrameBuffer g_out_buffer(kFrameOut), g_err_buffer(kFrameErr);
std::ostream g_out(&g_out_buffer), g_err(&g_err_buffer);

// Rounds to the nearest megabyte: 1.5 MB shows as 2 MB, 1.4 MB as 1 MB.
std::string megabytes(uint64_t bytes) { return std::to_string((bytes + (1u << 19)) >> 20) + " MB"; }

} // namespace

// Cuts the data into frames of at most kFramePayload bytes, each with a full header, so that the
// reader can check every frame by itself. The loop runs once even for n == 0, which sends the bare
// header of a Stopped frame; data may then be null. A failed write drops the rest.
void send_frame(uint16_t kind, const char* data, size_t n) {
    char frame[kFrameBytes];
    const Breadcrumb& b = breadcrumb();
    for (size_t at = 0; at < n || at == 0;) {
        const size_t part = std::min(n - at, kFramePayload);
        const FrameHeader header = {
            {b.nonce[0], b.nonce[1]}, own_process(), kind, static_cast<uint16_t>(part)};
        std::memcpy(frame, &header, sizeof header);
        if (part)
            std::memcpy(frame + sizeof header, data + at, part);
        if (!write_frame(frame, sizeof header + part) || n == 0)
            return;
        at += part;
    }
}

// Read from the environment once and kept. A missing, unreadable, zero or negative setting gives
// kMemoryLimit_MB; a fraction is cut, so 512.7 gives 512 MB.
uint64_t memory_limit_bytes() {
    static const uint64_t limit = [] {
        const char* text = std::getenv("BENCH_MEMORY_LIMIT");
        const double mb = text ? std::strtod(text, nullptr) : 0;
        return static_cast<uint64_t>(mb > 0 ? mb : double(kMemoryLimit_MB)) << 20;
    }();
    return limit;
}

std::ostream& command_out() { return watched() ? g_out : std::cout; }
std::ostream& command_err() { return watched() ? g_err : std::cerr; }

// Buffered output goes before the Stopped frame, because the parent ends a child that lingers
// after its last word. The memory figure is in the record by then, for failure_line() to weigh
// against the limit.
void end_after_stop() {
    breadcrumb().stopped.memory_kb = static_cast<uint32_t>(own_memory_kb());
    g_out_buffer.send();
    g_err_buffer.send();
    send_frame(kFrameStopped, nullptr, 0);
    end_process_now(1);
}

void end_with_stop(const char* why) {
    StopRecord& r = breadcrumb().stopped;
    // Clears what an earlier stop may have left, so that the record tells of this one alone.
    r = StopRecord{};
    r.stop = static_cast<uint32_t>(Stop::Abandoned);
    std::snprintf(r.text, sizeof r.text, "%s", why);
    end_after_stop();
}

namespace {

// Worded ahead by stop_when_memory_runs_out(), since its users run when nothing more may be left
// to allocate.
char g_memory_text[160];

void on_no_memory() { end_with_stop(g_memory_text); }

void on_terminate() {
    const char* what = "an exception that nothing caught ended the bench's process";
    // The exception's type shows only by throwing it again: bad_alloc is reported as memory
    // running out, everything else keeps the general text.
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            what = g_memory_text;
        } catch (...) {
        }
    }
    end_with_stop(what);
}

} // namespace

void stop_when_memory_runs_out(uint64_t limit_bytes) {
    std::snprintf(g_memory_text, sizeof g_memory_text,
                  "memory ran out: the bench's process reached its limit of %llu MB",
                  static_cast<unsigned long long>(limit_bytes >> 20));
    std::set_new_handler(on_no_memory);
    std::set_terminate(on_terminate);
}

void end_for_closed_stream(int stream) {
    end_with_stop(stream == kChannelStream ? "it closed the bench's channel to its parent"
                  : stream == 1            ? "it closed or replaced the bench's standard output"
                                           : "it closed or replaced the bench's standard error");
}

// In a watched child a closed stream turns the end into a stop, whatever the status. Otherwise the
// streams are flushed, then the frame buffers, and the Done frame goes last, because FrameReader
// takes no output from the child after it. The status travels as an int32_t, the one length the
// reader accepts.
void end_command(int status) {
    if (watched())
        if (const int stream = closed_standard_stream(true))
            end_for_closed_stream(stream);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (watched()) {
        g_out_buffer.send();
        g_err_buffer.send();
        const int32_t word = status;
        send_frame(kFrameDone, reinterpret_cast<const char*>(&word), sizeof word);
    }
    end_process_now(status);
}

// Without this call a failed child gets no successor: after_child() returns 1.
void set_resumable() {
    if (watched())
        breadcrumb().resume.resumable = 1;
}

// True when the caller is to handle the unit. If the previous child failed in unit 3, units 0 to 2
// give false, 3 gives true with the failure's text so that it can be told, and 4 gives true with
// the text cleared. Units must therefore come in rising order. Unwatched, every unit is run and
// `failure` is left as it was.
bool begin_unit(uint32_t unit, std::string* failure) {
    if (!watched())
        return true;
    if (const int stream = closed_standard_stream(true))
        end_for_closed_stream(stream);
    g_out_buffer.send();
    Resume& r = breadcrumb().resume;
    if (r.after != kNoUnit && unit < r.after)
        return false;
    if (r.after != kNoUnit && unit == r.after) {
        if (!r.failed)
            return false;
        if (failure)
            *failure = field_text(r.failure, sizeof r.failure);
        return true;
    }
    // Noted before the unit runs: if the child dies in it, carry_resume() makes this the unit its
    // successor starts after.
    r.unit = unit;
    if (failure)
        failure->clear();
    return true;
}

// Counts the failed unit itself as behind, though begin_unit() still hands it out for its failure
// to be told.
bool unit_behind(uint32_t unit) {
    const Resume& r = breadcrumb().resume;
    return watched() && r.after != kNoUnit && unit <= r.after;
}

// carry_resume() copies these words into the next child's record, so a successor finds what the
// failed child left in them.
uint32_t* carried_words() { return breadcrumb().resume.words; }

std::string previous_failure() {
    const Resume& r = breadcrumb().resume;
    return watched() && r.failed ? field_text(r.failure, sizeof r.failure) : "";
}

std::vector<std::string> failed_modules() {
    std::vector<std::string> paths;
    const Resume& r = breadcrumb().resume;
    // The count is held to the array's size, so that a larger one cannot lead past its end.
    for (uint32_t i = 0; i < std::min<uint32_t>(r.failed_modules, kFailedModules); ++i)
        paths.push_back(field_text(r.failed_module[i], sizeof r.failed_module[i]));
    return paths;
}

// Prepares the next child's record from the failed one's. `resumable` and `unit` start afresh: the
// new child has to declare itself resumable and begin a unit before it can have a successor of its
// own. The failing module joins the list once, and is left out when it is unknown or the list is
// full.
void carry_resume(const Breadcrumb& failed, const std::string& line, Resume& next) {
    const Resume& r = failed.resume;
    next.resumable = 0;
    next.unit = kNoUnit;
    next.after = r.unit;
    next.failed = 1;
    std::snprintf(next.failure, sizeof next.failure, "%s", line.c_str());
    std::memcpy(next.words, r.words, sizeof next.words);
    next.failed_modules = std::min<uint32_t>(r.failed_modules, kFailedModules);
    std::memcpy(next.failed_module, r.failed_module, sizeof next.failed_module);
    const std::string module = where_module(failed);
    bool known = module.empty();
    for (uint32_t i = 0; i < next.failed_modules && !known; ++i)
        known = field_text(next.failed_module[i], kPathBytes) == module;
    if (!known && next.failed_modules < kFailedModules)
        std::snprintf(next.failed_module[next.failed_modules++], kPathBytes, "%s", module.c_str());
}

// A runaway or a closed channel is not held against a child whose Done frame still came through.
bool finished(const ChildEnd& end) {
    return end.done && !end.second_pid && !end.started_process && !end.garbage && !end.out_of_memory;
}

ChildWatch::ChildWatch(const Breadcrumb& b)
    : b_(b), limit_s_(runaway_limit_s() + kGrace_s), serial_(b.serial.load()), beat_at_(Clock::now()) {}

// The first call starts the clock at `t` and gives about 0; later calls measure from there. A
// default time point means not started.
double ChildWatch::since(Clock::time_point& t) const {
    if (t == Clock::time_point{})
        t = Clock::now();
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Called repeatedly while the child lives; gives true once, when the child is to be ended, and
// false from then on. After a last word only the waiting time counts, so no new fault is recorded
// against the child.
bool ChildWatch::look(ChildEnd& end, bool channel_open) {
    if (ending_)
        return false;
    const bool said = end.done || end.stopped;
    // A child that has said its last word and does not go (wine now and then stalls in a
    // process's teardown) is ended: its word stands.
    if (said)
        return ending_ = since(word_at_) > kLastWord_s;
    // A closed channel is the child's end as often as its code's doing: only a child that lives
    // on without it has lost it.
    if (!channel_open && since(closed_at_) > kGrace_s)
        end.channel_closed = true;
    if (memory_full(end.peak_kb, b_)) {
        end.out_of_memory = true;
        // Taken now, as the breadcrumb may have moved on by the time failure_line() words the
        // report.
        end.memory_module = where_module(b_);
        end.memory_where = where_text(b_);
    }
    const uint32_t serial = b_.serial.load();
    // A changed serial, or being outside a stretch, restarts the clock: only one unbroken stretch
    // longer than the limit is a runaway.
    if (serial != serial_ || !b_.in_stretch.load()) {
        serial_ = serial;
        beat_at_ = Clock::now();
    } else if (std::chrono::duration<double>(Clock::now() - beat_at_).count() > limit_s_) {
        end.runaway = true;
    }
    return ending_ = end.channel_closed || end.out_of_memory || end.runaway || end.garbage ||
                     end.second_pid || end.started_process;
}

// Gives the command's exit status, or -1 when another child is to go on from `next`. Once a child
// has failed, a successor's clean end still gives at least 1: status 0 becomes 1, status 3 stays
// 3.
int after_child(const Breadcrumb& b, ChildEnd& end, int& failures, Resume& next) {
    if (finished(end)) {
        report_end(b, end, false, nullptr);
        return failures ? std::max(end.status, 1) : end.status;
    }
    std::string line;
    report_end(b, end, true, &line);
    ++failures;
    const Resume& r = b.resume;
    // The unit must lie beyond the one the child resumed after. Each successor thus gets further
    // than the last, and a child that dies before beginning a new unit ends the chain.
    if (!(r.resumable && r.unit != kNoUnit && (r.after == kNoUnit || r.unit > r.after)))
        return 1;
    carry_resume(b, line, next);
    return -1;
}

// A limit of 0 means none. With a limit of 1000 MB the answer turns true at 950 MB.
bool memory_full(uint64_t peak_kb, const Breadcrumb& b) {
    return b.memory_limit_bytes && double(peak_kb << 10) >= kFull * double(b.memory_limit_bytes);
}

void keep_printed(ChildEnd& end, const char* bytes, size_t n) {
    end.printed.append(bytes, n);
    if (end.printed.size() > kMaxPrintedKept) {
        // A module that prints without end: the older half goes out as it came.
        const size_t older = end.printed.size() / 2;
        std::fwrite(end.printed.data(), 1, older, stderr);
        std::fflush(stderr);
        end.printed.erase(0, older);
    }
}

// `line` may be null only when the child did not fail. After a failure the kept text is not
// printed whole: failure_line() quotes its end.
void report_end(const Breadcrumb& b, ChildEnd& end, bool failed, std::string* line) {
    if (!failed) {
        std::fwrite(end.printed.data(), 1, end.printed.size(), stderr);
        std::fflush(stderr);
        return;
    }
    *line = failure_line(b, end);
    std::fprintf(stderr, "bench: %s\n", line->c_str());
    std::fflush(stderr);
}

// The causes are tried in order, first match wins. Exit status and signal come late because a
// child the parent ended for another reason may show one of them too.
std::string failure_line(const Breadcrumb& b, const ChildEnd& end) {
    const bool forked = end.started_process && b.forked_depth > 0;
    // A child that reported its own stop is located by its breadcrumb, even if the parent also saw
    // memory full.
    const bool memory = end.out_of_memory && !end.stopped;
    const std::string module = memory ? end.memory_module : where_module(b);
    const std::string where = memory   ? end.memory_where
                              : forked ? where_text(b, b.forked_stack, b.forked_depth)
                                       : where_text(b);
    std::string what;
    if (end.started_process)
        what = "it started a second process" +
               (end.started_process == ChildEnd::kUnknownProcess
                    ? ""
                    : " (" + std::to_string(end.started_process) + ")") +
               ", which would run on as the bench";
    else if (end.stopped || b.stopped.stop)
        // The child's record of its stop, even where its word did not reach the parent.
        what = stop_record_text(b, b.stopped);
    else if (end.second_pid)
        what = "a second process (" + std::to_string(end.second_pid) + ") answered in the bench's place";
    else if (end.garbage)
        what = "something other than the bench wrote into the bench's channel to its parent";
    else if (end.runaway)
        what = runaway_text() + ", and could not be interrupted: the bench ended its process";
    else if (end.out_of_memory)
        what = "it took the bench's memory to its limit (" + megabytes(end.peak_kb << 10) + " of " +
               megabytes(b.memory_limit_bytes) + "): the bench ended its process";
    else if (end.channel_closed)
        what = "it closed the bench's channel to its parent";
    else if (end.exited)
        what = "it ended the bench's process (exit status " + std::to_string(end.exit_status) +
               ") before the command finished";
    else if (end.signal)
        what = "the bench's process died of " + signal_text(end.signal);
    else
        what = "the bench's process ended without finishing its command";
    // The larger of the parent's and the child's own figures counts: with a limit of 1000 MB, the
    // remark appears from 900 MB on.
    const uint64_t peak_bytes = std::max<uint64_t>(end.peak_kb, b.stopped.memory_kb) << 10;
    if (b.memory_limit_bytes && !end.out_of_memory && peak_bytes >= kNearLimit * double(b.memory_limit_bytes))
        what += " (with the bench's memory used up: " + megabytes(peak_bytes) + " against its limit of " +
                megabytes(b.memory_limit_bytes) + ")";
    const std::string doing = field_text(b.doing, sizeof b.doing);
    if (!doing.empty())
        what += " (" + doing + ")";
    if (!end.printed.empty()) {
        // Only the last 200 characters are quoted, with line breaks made spaces so that the report
        // stays one line.
        const bool cut = end.printed.size() > kMaxPrintedShown;
        std::string printed = end.printed.substr(cut ? end.printed.size() - kMaxPrintedShown : 0);
        std::replace(printed.begin(), printed.end(), '\n', ' ');
        std::replace(printed.begin(), printed.end(), '\r', ' ');
        while (!printed.empty() && printed.back() == ' ')
            printed.pop_back();
        if (!printed.empty())
            what += std::string(" (it printed: ") + (cut ? "..." : "") + printed + ")";
    }
    std::string line = module.empty() ? "" : module + ": ";
    if (!where.empty())
        line += where + ": ";
    return printable(line + what);
}

// Reads may split or join frames, so bytes gather in pending_ until a frame is whole: with 25 of
// 30 bytes there, it waits for the other 5. Garbage is final, since after it no frame boundary can
// be relied on.
void FrameReader::take(const char* bytes, size_t n, ChildEnd& end) {
    if (end.garbage)
        return;
    pending_.append(bytes, n);
    size_t at = 0;
    while (pending_.size() - at >= sizeof(FrameHeader)) {
        FrameHeader header;
        std::memcpy(&header, pending_.data() + at, sizeof header);
        // Checked before waiting for the payload, or a false length could hold the reader up for
        // bytes that never come.
        if (header.nonce[0] != b_.nonce[0] || header.nonce[1] != b_.nonce[1] ||
            header.length > kFramePayload) {
            end.garbage = true;
            pending_.clear();
            return;
        }
        if (pending_.size() - at < sizeof header + header.length)
            break;
        const char* payload = pending_.data() + at + sizeof header;
        // Moved past the frame before it is judged, so that each `continue` below skips it whole.
        at += sizeof header + header.length;
        if (header.pid != pid_) {
            // Not the child this parent started: nothing it says is taken.
            end.second_pid = end.second_pid ? end.second_pid : header.pid;
            continue;
        }
        if (end.done)
            continue;
        switch (header.kind) {
        case kFrameOut:
        case kFrameErr: {
            FILE* to = header.kind == kFrameOut ? out_ : err_;
            std::fwrite(payload, 1, header.length, to);
            std::fflush(to);
            break;
        }
        case kFrameDone:
            if (header.length == sizeof(int32_t)) {
                int32_t status;
                std::memcpy(&status, payload, sizeof status);
                end.done = true;
                end.status = status;
            }
            break;
        case kFrameStopped: end.stopped = true; break;
        default: end.garbage = true; break;
        }
    }
    // Erased only after the loop, as `payload` points into pending_; the start of an unfinished
    // frame stays for the next call.
    pending_.erase(0, at);
}

} // namespace bench
