// SPDX-License-Identifier: MIT
// The error trap: whether a resume point is armed, and whether an error is being handled.
// The trap's catch itself is the program flow's; these are its state and the fatal report.
#pragma once

#include "runtime/runtime_error.h"

namespace intro {

class Platform;
struct TextConsole;

struct ErrorTrap {
    bool armed = false;
    bool handling_error = false;
};

void arm_error_trap(ErrorTrap& trap);
// Disarming while an error is handled turns that error fatal: raises it again.
void disarm_error_trap(ErrorTrap& trap, const RuntimeError* handled = nullptr);
// Whether the trap takes this error (armed and not already handling one). Sets handling.
bool trap_takes_error(ErrorTrap& trap);

// The run-time's report of a fatal error on the console: a line break, the error's text
// and its location in module DEMO, two line breaks, "Hit any key to return to system";
// then, at an interactive console, the wait for a key and a line break.
void report_fatal_error(const RuntimeError& error, TextConsole& console, Platform& platform);

}  // namespace intro
