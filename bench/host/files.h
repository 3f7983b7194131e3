// Reading the files the bench is given: regular files only, their size known before it is read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Largest file of each sort the bench reads whole.
constexpr uint64_t kMaxTextFileBytes = 16u << 20;   // a layout or flight
constexpr uint64_t kMaxBitmapFileBytes = 64u << 20; // a .bmp
constexpr uint64_t kMaxModuleFileBytes = 64u << 20; // a module, checked before it is loaded

// "" when `path` names a regular file of at most `max_bytes`, else what it is instead
// ("is a folder", "is not a regular file", "is larger than ...", "cannot be opened").
// Special files (folders, FIFOs, devices) are refused without being opened for reading.
std::string regular_file_problem(const std::string& path, uint64_t max_bytes);

// The bytes of a regular file of at most `max_bytes`; throws BenchError "PATH: what is wrong".
std::vector<uint8_t> read_regular_file(const std::string& path, uint64_t max_bytes);

// Text for a message: printable characters as they are, anything else (control characters,
// bytes that are not UTF-8) as \xNN, so that no input can break or rewrite a message line.
std::string printable(const std::string& text);

// A piece of input a message repeats (a word of a file or of the command line): at most
// kEchoBytes of it, cut where a character ends, with how much more there was.
constexpr size_t kEchoBytes = 64;
std::string echo(const std::string& text);
// A whole message line as the bench prints it: at most kLineBytes, the rest said to be cut.
constexpr size_t kLineBytes = 4096;
std::string bounded_line(const std::string& text);

} // namespace bench
