// SPDX-License-Identifier: MIT
// Run-time errors: every failure of the program is one of these, carrying the number and
// the text the run-time reports. The program flow's error trap is the one place that
// catches them; everything between the failing operation and the trap is abandoned.
#pragma once

#include <stdexcept>
#include <string>

namespace intro {

enum class ErrorCode : int {
    syntax_error = 2,            // malformed data item
    out_of_data = 4,             // read with the cursor on the end mark
    illegal_function_call = 5,   // bad argument, bad music notation
    overflow = 6,                // rounding out of 16-bit range, real overflow
    out_of_memory = 7,           // an array or the music queue does not fit
    subscript_out_of_range = 9,  // bad array bounds, array larger than 64 KiB
    duplicate_definition = 10,   // an array created twice
    division_by_zero = 11,
    out_of_string_space = 14,
};

// The report text of an error number ("Overflow", "Illegal function call", ...).
const char* error_text(ErrorCode code);

class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(ErrorCode code) : std::runtime_error(error_text(code)), code_(code) {}
    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    std::string text() const { return what(); }

  private:
    ErrorCode code_;
};

[[noreturn]] inline void raise_error(ErrorCode code) {
    throw RuntimeError(code);
}

}  // namespace intro
