// SPDX-License-Identifier: MIT
#include "data/generator/source_text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "data/generator/source_error.h"

namespace intro {

// Turns a source file into pieces for the parsers: the whole file is read into one string, which
// is cut into lines, the lines into words, and a word is read as a number. Lines and words are
// views into the text they were cut from, so that text must outlive them. A malformed number comes
// back as an empty optional, leaving the message and the line to the caller.
std::string read_source_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path.string(), 0, "cannot be opened");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw SourceError(path.string(), 0, "cannot be read");
    return text;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A line end closes a line rather than opening another: "a", LF, LF, "b", LF gives "a", "" and
    // "b". Empty text gives no lines.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t begin = line.find_first_not_of(" \t", pos);
        if (begin == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", begin), line.size());
        words.push_back(line.substr(begin, end - begin));
        pos = end;
    }
    return words;
}

std::optional<int> parse_whole_number(std::string_view word, int min, int max) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so from_chars cannot overflow.
    if (word.empty() || word.size() > 9)
        return std::nullopt;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    int value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace intro
