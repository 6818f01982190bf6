// SPDX-License-Identifier: MIT
// The command-line targets' input: the arguments after the program's name, each ended by a
// NUL byte (the last one by the end of the input), as the program's main hands them on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/time_of_day.h"

namespace intro::fuzz {

inline std::vector<std::string_view> arguments_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> args;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\0', begin);
        if (end == std::string_view::npos) {
            args.push_back(text.substr(begin));
            break;
        }
        args.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return args;
}

// An error is one line unless an argument it quotes holds a line break itself.
inline bool one_line_unless_quoted(std::string_view error,
                                   const std::vector<std::string_view>& args) {
    if (error.find('\n') == std::string_view::npos)
        return true;
    for (const std::string_view arg : args) {
        if (arg.find('\n') != std::string_view::npos)
            return true;
    }
    return false;
}

inline bool is_time_of_day(const TimeOfDay& t) {
    return t.hours >= 0 && t.hours < 24 && t.minutes >= 0 && t.minutes < 60 && t.seconds >= 0 &&
           t.seconds < 60 && t.hundredths >= 0 && t.hundredths < 100;
}

inline void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

}  // namespace intro::fuzz
