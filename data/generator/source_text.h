// SPDX-License-Identifier: MIT
// Helpers shared by the source parsers: reading a file, splitting lines, whole numbers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace intro {

// The file's bytes; a SourceError naming the file when it cannot be read.
std::string read_source_file(const std::filesystem::path& path);

// The lines of a text, without their line ends (LF or CR LF). Line i stands at index i - 1.
std::vector<std::string_view> split_lines(std::string_view text);

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> split_words(std::string_view line);

// A decimal whole number of digits only, within min..max; nothing otherwise.
std::optional<int> parse_whole_number(std::string_view word, int min, int max);

}  // namespace intro
