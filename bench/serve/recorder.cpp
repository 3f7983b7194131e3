// The recorder: the session's lines kept, and written to a flight file as they come.
#include "bench/serve/recorder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>

#include "bench/host/files.h"
#include "bench/host/module_file.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace bench {
namespace {

#if defined(_WIN32)
constexpr int kBinary = O_BINARY; // the file's lines end as the bench writes them, without a CR
#else
constexpr int kBinary = 0;
#endif

// Room kept for the lines that close a recording.
constexpr uint64_t kClosingRoom = 4096;

// Keeps a text of several lines from breaking out of its '#' comment, where its second line would
// stand in the file as an input.
std::string one_line(const std::string& text) {
    std::string line = printable(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

} // namespace

// Less than a flight file may hold, because stop() writes its closing comment without counting it
// in written_.
uint64_t FlightRecorder::limit_bytes() { return kMaxTextFileBytes - kClosingRoom; }

FlightRecorder::~FlightRecorder() {
    if (file_)
        std::fclose(file_);
}

// With no file open there is nothing to fail, so it returns true; false means that this call ended
// the recording, with the reason left in stopped_.
bool FlightRecorder::write(const std::string& text) {
    if (!file_)
        return true;
    if (written_ + text.size() > limit_bytes()) {
        stop("the file holds as much as a flight file may (" + std::to_string(kMaxTextFileBytes >> 20) +
             " MB)");
        stopped_ = "the recording " + path_ + " stopped: it holds as much as a flight file may";
        return false;
    }
    // One write a line, flushed at once: a bench that ends leaves whole lines.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        // The reason is put together before fclose, which may change errno. No closing comment is
        // tried on a file that has just refused a write.
        stopped_ = "the recording " + path_ + " stopped: it cannot be written (" + std::strerror(errno) + ")";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    written_ += text.size();
    return true;
}

bool FlightRecorder::line(const std::string& text) {
    if (ended_)
        return true;
    const std::string line = text + "\n";
    // A session over the limit is dropped whole, since its later lines cannot be replayed without
    // the first ones. A recording already running goes on, bounded by its own written_.
    if (session_whole_) {
        if (session_.size() + line.size() <= limit_bytes()) {
            session_ += line;
        } else {
            session_whole_ = false;
            session_.clear();
            session_.shrink_to_fit();
        }
    }
    return write(line);
}

bool FlightRecorder::comment(const std::string& text) { return line("# " + one_line(text)); }

void FlightRecorder::start(const std::string& path, const std::string& header, bool exclusive) {
    if (file_)
        throw BenchError(path + ": the run is already being recorded into " + path_);
    if (!session_whole_)
        throw BenchError(path + ": the run is too long to record from its start (a flight file holds " +
                         std::to_string(kMaxTextFileBytes >> 20) +
                         " MB): start the live bench anew to record");
    std::FILE* file = nullptr;
    // O_CREAT with O_EXCL checks and creates in one step, so a file made by another process in
    // between is not overwritten. The descriptor passes to the FILE when fdopen succeeds; when it
    // fails it has to be closed here.
    if (exclusive) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kBinary, 0644);
        file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !file)
            ::close(fd);
    } else {
        file = std::fopen(path.c_str(), "wb");
    }
    if (!file)
        throw BenchError(path + ": cannot write the recording: " + std::strerror(errno));
    file_ = file;
    path_ = path;
    written_ = 0;
    // A failed write has already closed the file and set stopped_. Taking the reason for the
    // exception empties it, so it is not reported a second time. The header counts too, so a
    // session just within the limit can still fail here.
    if (!write(header) || !write(session_))
        throw BenchError(take_stopped());
}

// Sets no stopped_ itself: callers that end a recording unasked, write() and end_session(), fill
// it in afterwards.
void FlightRecorder::stop(const std::string& why) {
    if (!file_)
        return;
    const std::string end = "# The recording ends here: " + one_line(why) + ".\n";
    std::fwrite(end.data(), 1, end.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

void FlightRecorder::end_session(const std::string& why) {
    if (ended_)
        return;
    if (file_) {
        stop(why);
        stopped_ = "the recording " + path_ + " stopped: " + why;
    }
    ended_ = true;
    // With this cleared, start() refuses from now on, and line() returns before keeping or writing
    // anything.
    session_whole_ = false;
    session_.clear();
    session_.shrink_to_fit();
}

std::string FlightRecorder::take_stopped() { return std::exchange(stopped_, {}); }

} // namespace bench
