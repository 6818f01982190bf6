// SPDX-License-Identifier: MIT
// Standard input, output and error kept open for the whole run.
#pragma once

#include <string_view>

namespace intro {

// Opens the null device on each of descriptors 0, 1 and 2 that is closed (a program started
// with `>&-`), before anything else opens a file. Otherwise the first file the program
// opens, a capture file or a display connection, would take the closed number, and the
// closing screen written to standard output would land in it. With this, writing to a
// closed standard output goes nowhere, quietly. Where the system has a text mode (Windows),
// all three are put in binary mode, so that the bytes written are the bytes that arrive.
// Says which were closed: output asked for on a closed standard output is a failure.
struct ClosedDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
};
ClosedDescriptors keep_standard_descriptors_open();

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process
// (SIGPIPE ignored; Windows has no such signal).
void report_broken_pipes_as_errors();

// Text the user asked for on standard output (--help, --version): all of it arrives, or the
// program says so in one line on standard error, "<program>: standard output: <reason>", and
// answers 1 (0 when all was written). A reader that goes before all was written is such
// a failure too, once broken pipes are reported as errors.
int print_asked_text(const char* program, std::string_view text, const ClosedDescriptors& closed);

// Windows starts a console program from Explorer in a console window of its own; the
// program leaves it (and the window goes) when no other process shares it. Elsewhere, and
// when started from a console, nothing happens.
void leave_a_console_of_its_own();

}  // namespace intro
