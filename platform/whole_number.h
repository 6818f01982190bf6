// SPDX-License-Identifier: MIT
// A whole number in a range, read from its text: decimal digits with an optional '-',
// nothing around them. The one reader of the programs' options, the settings file and the
// sound settings, so that every one of them takes and refuses the same texts.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace intro {

// The number `text` is, when it is one from `min` to `max`; empty otherwise (no digits,
// anything else in the text, out of the range).
template <typename Number = long>
std::optional<Number> whole_number_in(std::string_view text, Number min, Number max) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace intro
