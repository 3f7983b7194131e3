// Lines, words, quotes and numbers of the bench's text files.
#include "bench/host/text_lines.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "bench/host/files.h"
#include "bench/host/module_file.h"

namespace bench {

// Scans each line once from the left to cut it into words, and turns single words into numbers and
// back. parse_number() hands 0x words to parse_whole() and everything else to a decimal reader;
// both accept a word only when it is a number to its last character, and give nothing otherwise.
// exact_number() is the way back for finite values.
std::vector<TextLine> split_lines(const std::string& text, const std::string& file) {
    std::vector<TextLine> lines;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        TextLine line{number, {}};
        size_t i = 0;
        while (i < raw.size()) {
            const char c = raw[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                const size_t end = raw.find('"', i + 1);
                if (end == std::string::npos)
                    throw BenchError(file + ":" + std::to_string(number) + ": a quoted text is not closed");
                line.words.push_back(raw.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                // A bare word also ends at a quote or a '#', so ab"cd"#x gives the words ab and
                // cd.
                size_t end = i;
                while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t' && raw[end] != '#' &&
                       raw[end] != '"')
                    ++end;
                line.words.push_back(raw.substr(i, end - i));
                i = end;
            }
        }
        // An empty quoted text counts as a word, so a line holding just "" is kept.
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string read_text_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_regular_file(path, kMaxTextFileBytes);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<double> parse_number(const std::string& word) {
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (auto whole = parse_whole(word))
            return static_cast<double>(*whole);
        return std::nullopt;
    }
    // Read correctly rounded on every target, the smallest numbers included, so that a value
    // written by exact_number() reads back to the same bits.
    const char* begin = word.data();
    const char* end = begin + word.size();
    // from_chars takes no leading '+', so one is skipped, but not before a second sign: +5 reads
    // as 5, +-5 is refused.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    double v = 0;
    const auto [stop, failure] = std::from_chars(begin, end, v);
    // from_chars also reads "inf" and "nan", which isfinite() turns away.
    if (failure != std::errc() || stop != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string exact_number(double v) {
    char text[32];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, v);
    return failure == std::errc() ? std::string(text, end) : std::string("0");
}

std::optional<long long> parse_whole(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // must go first.
    errno = 0;
    char* end = nullptr;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const long long v = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end != word.c_str() + word.size())
        return std::nullopt;
    return v;
}

} // namespace bench
