// A live run written down as a flight file while it happens, one input a line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

// Keeps every line of the session, from the panel's start, so that a recording started at any
// moment holds the run from its beginning (the modules' own state cannot be written down, only
// replayed); while a file is open each line goes to it as it comes, flushed, so that whatever
// ends the bench leaves a flight file that is valid up to its last line.
class FlightRecorder {
public:
    FlightRecorder() = default;
    ~FlightRecorder();
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // A line of the session, without its line end. Returns false when it ends the recording
    // because the file holds all a flight file may; stopped() then says why.
    bool line(const std::string& text);
    // A comment line: the text made one printable line.
    bool comment(const std::string& text);
    // A line of the file being written only, not of the session: what ends this recording.
    bool file_line(const std::string& text) { return write(text + "\n"); }

    // Starts writing the file: `header` (comment lines), then the session so far. `exclusive`
    // makes a new file and refuses one that exists; otherwise the file is written anew.
    // Throws BenchError naming the file when it cannot be written, or when the session is longer
    // than a recording may hold.
    void start(const std::string& path, const std::string& header, bool exclusive);
    // Ends the recording with a comment saying why, and closes the file.
    void stop(const std::string& why);
    // Ends the session's record: what follows is not kept, and a recording that runs ends, saying why.
    void end_session(const std::string& why);
    bool session_ended() const { return ended_; }
    bool recording() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Why the recorder ended a recording by itself, once.
    std::string take_stopped();

    // A flight file is read whole up to this size; the recorder keeps within it.
    static uint64_t limit_bytes();

private:
    bool write(const std::string& text);

    std::string session_;
    bool session_whole_ = true; // the session fits in a recording
    bool ended_ = false;
    std::FILE* file_ = nullptr;
    std::string path_;
    uint64_t written_ = 0;
    std::string stopped_;
};

} // namespace bench
