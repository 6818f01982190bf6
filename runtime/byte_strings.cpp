// SPDX-License-Identifier: MIT
#include "runtime/byte_strings.h"

#include <algorithm>
#include <cstring>

#include "runtime/runtime_error.h"

namespace intro {

// Byte-string operations that take 1-based positions and lengths as int, turn them into 0-based
// sizes, and raise an error for arguments out of range before touching any bytes. Some return new
// strings; the others write into a caller's fixed-length buffer without changing its length.
std::string char_from_code(int code) {
    if (code < 0 || code > 255)
        raise_error(ErrorCode::illegal_function_call);
    return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

int string_length(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string substring(std::string_view text, int start, int count) {
    if (start < 1 || count < 0)
        raise_error(ErrorCode::illegal_function_call);
    const auto first = static_cast<std::size_t>(start - 1);
    // Must come before substr, which throws when the position lies beyond the end: for "ABC",
    // start 5 gives first 4.
    if (first >= text.size())
        return {};
    return std::string(text.substr(first, static_cast<std::size_t>(count)));
}

std::string concat(std::string_view a, std::string_view b) {
    if (a.size() + b.size() > max_string_length)
        raise_error(ErrorCode::illegal_function_call);
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a);
    joined.append(b);
    return joined;
}

void assign_fixed(char* target, std::size_t target_length, std::string_view source) {
    const std::size_t copied = std::min(target_length, source.size());
    // memcpy requires that source does not overlap target.
    std::memcpy(target, source.data(), copied);
    std::memset(target + copied, ' ', target_length - copied);
}

void overwrite_chars(char* target, std::size_t target_length, int start, int count,
                     std::string_view source) {
    if (start < 1 || count < 0 || static_cast<std::size_t>(start) > target_length)
        raise_error(ErrorCode::illegal_function_call);
    const std::size_t first = static_cast<std::size_t>(start - 1);
    // With length 10, start 8, count 5 and a 4-byte source, min(5, 4, 3) copies 3 bytes. The check
    // above keeps the subtraction from wrapping.
    const std::size_t copied =
        std::min({static_cast<std::size_t>(count), source.size(), target_length - first});
    std::memcpy(target + first, source.data(), copied);
}

}  // namespace intro
