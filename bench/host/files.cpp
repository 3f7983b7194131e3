// Regular-file reading with the size checked first, and printable message text.
#include "bench/host/files.h"

#include <cstdio>

#include "bench/host/module_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bench {
namespace {

// Opens a file by name, makes sure that it is a regular one within a size limet and reads it
// whole; separately, it turns arbitrary bytes into text fit for a message line. OpenFile does its
// checks on construction and leaves the outcome in problem(), which has to be empty before size()
// or read() is used. regular_file_problem just hands that outcome back, while read_regular_file
// throws it as a BenchError. Sizes named in a problem are whole megabytes, rounded down, from 1 MB
// up.
std::string size_text(uint64_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// An open file that is known to be regular, closed when it goes.
class OpenFile {
public:
    // open() runs in the body, after the default initialisers. Called from the initialiser list,
    // where problem_ comes first, it would have the size and handle it stores overwritten by the
    // initialisers of the later members.
    OpenFile(const std::string& path, uint64_t max_bytes) { problem_ = open(path, max_bytes); }
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const std::string& problem() const { return problem_; }
    uint64_t size() const { return size_; }
    // Reads up to `n` bytes; returns how many, 0 at the end or on a failure.
    size_t read(uint8_t* into, size_t n);

private:
    std::string open(const std::string& path, uint64_t max_bytes);
    void close();
    std::string problem_;
    uint64_t size_ = 0;
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

#if defined(_WIN32)
std::string OpenFile::open(const std::string& path, uint64_t max_bytes) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
        return "cannot open the file";
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return "is a folder, not a file";
    // Kept in the member at once, so that the destructor closes it whichever check below fails.
    handle_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        return "cannot open the file";
    if (GetFileType(handle_) != FILE_TYPE_DISK)
        return "is not a regular file";
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size))
        return "cannot open the file";
    size_ = static_cast<uint64_t>(size.QuadPart);
    if (size_ > max_bytes)
        return "is larger than the " + size_text(max_bytes) + " the bench reads";
    return "";
}

void OpenFile::close() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
}

size_t OpenFile::read(uint8_t* into, size_t n) {
    DWORD got = 0;
    return ReadFile(handle_, into, static_cast<DWORD>(n), &got, nullptr) ? got : 0;
}
#else
std::string OpenFile::open(const std::string& path, uint64_t max_bytes) {
    struct stat named;
    // stat follows links, so a link to a regular file is taken as that file. Looking at the name
    // first also gives a folder its own message.
    if (stat(path.c_str(), &named) != 0)
        return "cannot open the file";
    if (S_ISDIR(named.st_mode))
        return "is a folder, not a file";
    if (!S_ISREG(named.st_mode))
        return "is not a regular file";
    // Without blocking, in case the name was changed to a FIFO since; then checked again.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat opened;
    if (fd_ < 0 || fstat(fd_, &opened) != 0)
        return "cannot open the file";
    if (!S_ISREG(opened.st_mode))
        return "is not a regular file";
    size_ = static_cast<uint64_t>(opened.st_size);
    if (size_ > max_bytes)
        return "is larger than the " + size_text(max_bytes) + " the bench reads";
    return "";
}

void OpenFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
}

size_t OpenFile::read(uint8_t* into, size_t n) {
    const ssize_t got = ::read(fd_, into, n);
    return got > 0 ? static_cast<size_t>(got) : 0;
}
#endif

} // namespace

std::string regular_file_problem(const std::string& path, uint64_t max_bytes) {
    return OpenFile(path, max_bytes).problem();
}

// Reads no further than the size found at opening, so the limit holds even if the file grows
// meanwhile. One read may return less than was asked for, hence the loop.
std::vector<uint8_t> read_regular_file(const std::string& path, uint64_t max_bytes) {
    OpenFile file(path, max_bytes);
    if (!file.problem().empty())
        throw BenchError(path + ": " + file.problem());
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    size_t have = 0;
    while (have < bytes.size()) {
        const size_t got = file.read(bytes.data() + have, bytes.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    // A file that shrank while it was read is taken as far as it went.
    bytes.resize(have);
    return bytes;
}

namespace {

// `text` cut to at most `most` bytes where a character ends, saying how many bytes are left out.
std::string cut(const std::string& text, size_t most) {
    if (text.size() <= most)
        return text;
    size_t end = most;
    // text[end] is the first byte left out. While it is a continuation byte the cut splits a
    // character, so it moves back to that character's first byte: with a limit of 64 and a
    // two-byte character at 63 and 64, 63 bytes stay.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end) + "... (" + std::to_string(text.size() - end) + " bytes more)";
}

} // namespace

std::string echo(const std::string& text) { return cut(text, kEchoBytes); }

std::string bounded_line(const std::string& text) { return cut(text, kLineBytes); }

// Bytes that do not form an accepted character are escaped one at a time, so none is dropped: a
// newline becomes \x0a. A backslash is printable and stays as it is.
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        out += code;
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence of a character that is not a control character.
        const size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                              : c >= 0xe0 && c <= 0xef ? 3
                              : c >= 0xf0 && c <= 0xf4 ? 4
                                                       : 0;
        bool whole = length > 0 && i + length <= text.size();
        // The lead byte gives the top bits and each byte after it six more: e2 82 ac starts as 2,
        // becomes 0x82, then 0x20ac.
        uint32_t code_point = length == 2 ? c & 0x1f : length == 3 ? c & 0x0f : c & 0x07;
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xc0) == 0x80;
            code_point = code_point << 6 | (next & 0x3f);
        }
        // Not C1 controls, surrogates, overlong forms, nor the marks that reorder a line.
        const bool reorders =
            (code_point >= 0x202a && code_point <= 0x202e) || (code_point >= 0x2066 && code_point <= 0x2069);
        // The lower bounds by length refuse overlong forms such as e0 80 80, which decodes to 0.
        // Two-byte ones need no test, since c0 and c1 are not taken as lead bytes.
        if (whole && code_point >= 0xa0 && !(code_point >= 0xd800 && code_point <= 0xdfff) &&
            code_point <= 0x10ffff && !reorders && !(length == 3 && code_point < 0x800) &&
            !(length == 4 && code_point < 0x10000)) {
            out.append(text, i, length);
            i += length;
        } else {
            // Only the lead byte is used up; the bytes after it are looked at afresh, so a broken
            // sequence cannot swallow a good character behind it.
            escape(c);
            ++i;
        }
    }
    return out;
}

} // namespace bench
