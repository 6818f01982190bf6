// SPDX-License-Identifier: MIT
// Strings are byte strings of 0..32767 bytes, held in std::string (bytes, not text).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace intro {

inline constexpr std::size_t max_string_length = 32767;

// A 1-character string of the byte `code`; "Illegal function call" outside 0..255.
std::string char_from_code(int code);

int string_length(std::string_view text);

// Bytes from 1-based `start`, at most `count`; empty when start is past the end.
// "Illegal function call" for start < 1 or count < 0.
std::string substring(std::string_view text, int start, int count);

// a followed by b; "Illegal function call" when longer than 32767 bytes.
std::string concat(std::string_view a, std::string_view b);

// A string variable of fixed length: always exactly N bytes, all zero at start.
template <std::size_t N>
struct FixedString {
    std::array<char, N> bytes{};
    std::string_view view() const { return {bytes.data(), N}; }
};

// Assignment to a fixed string: copy, fill the rest with spaces, cut what does not fit.
void assign_fixed(char* target, std::size_t target_length, std::string_view source);
template <std::size_t N>
void assign_fixed(FixedString<N>& target, std::string_view source) {
    assign_fixed(target.bytes.data(), N, source);
}

// Replace bytes in place from 1-based `start`: min(count, source length, N - start + 1)
// bytes. "Illegal function call" for start < 1, count < 0 or start > N.
void overwrite_chars(char* target, std::size_t target_length, int start, int count,
                     std::string_view source);
template <std::size_t N>
void overwrite_chars(FixedString<N>& target, int start, int count, std::string_view source) {
    overwrite_chars(target.bytes.data(), N, start, count, source);
}

}  // namespace intro
