// SPDX-License-Identifier: MIT
// The text console written to a terminal or, redirected, as plain lines of text.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text_console.h"

namespace intro {

// On a terminal: clears it, writes rows 1 up to the last non-blank row in their colours
// (when use_colour) and resets the attributes at the end. Otherwise: console_plain_lines,
// each followed by '\n', and nothing else. Write failures (a closed pipe) are ignored.
void write_text_console(const TextConsole& console, int fd, bool is_terminal, bool use_colour);

// To standard output: as a terminal when standard_output_kind says it is one that takes
// escape sequences; colour unless NO_COLOR is set to a non-empty value.
void write_text_console_to_stdout(const TextConsole& console);

// To the descriptor `fd` of a POSIX terminal (the terminal host's): as a terminal when
// is_terminal says it is one; colour unless NO_COLOR is set to a non-empty value.
void write_text_console_to_fd(const TextConsole& console, int fd);
// The bytes write_text_console_to_fd writes.
std::string text_console_bytes_for_fd(const TextConsole& console, int fd);

// The sequence that resets the attributes.
inline constexpr std::string_view reset_attributes = "\x1b[0m";

// Writes the attribute reset when fd is a terminal. Async-signal-safe, for signal paths.
void restore_terminal_attributes(int fd);

}  // namespace intro
