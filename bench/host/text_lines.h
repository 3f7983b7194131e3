// Splitting the plain-text files of the bench (layouts, flights) into lines of words.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct TextLine {
    int number;                     // 1 for the first line of the file
    std::vector<std::string> words; // a "quoted text" is one word, without its quotes
};

// Lines with their words; '#' outside quotes starts a comment; blank lines are left out.
// An unclosed quote throws BenchError naming `file` and the line.
std::vector<TextLine> split_lines(const std::string& text, const std::string& file);

// Reads a whole file; throws BenchError naming it when it cannot be read.
std::string read_text_file(const std::string& path);

// Numbers as the files write them: decimal, or 0x hexadecimal for whole numbers.
std::optional<double> parse_number(const std::string& word);
std::optional<long long> parse_whole(const std::string& word);
// The shortest decimal text that parse_number reads back to the same double, bit for bit.
std::string exact_number(double v);

} // namespace bench
