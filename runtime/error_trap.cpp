// SPDX-License-Identifier: MIT
#include "runtime/error_trap.h"

#include <string>

#include "platform/platform.h"
#include "runtime/text_console.h"

namespace intro {

namespace {

// Where the report says the error happened. The port has no code addresses; a fixed one in
// the familiar segment:offset form keeps the report's layout.
constexpr const char* error_location = " in module DEMO at address 0000:1A2B";

}  // namespace

void arm_error_trap(ErrorTrap& trap) {
    trap.armed = true;
}

void disarm_error_trap(ErrorTrap& trap, const RuntimeError* handled) {
    trap.armed = false;
    if (trap.handling_error && handled != nullptr)
        throw *handled;
}

bool trap_takes_error(ErrorTrap& trap) {
    if (!trap.armed || trap.handling_error)
        return false;
    trap.handling_error = true;
    return true;
}

void report_fatal_error(const RuntimeError& error, TextConsole& console, Platform& platform) {
    print_text(console, "", true);
    print_text(console, error.text() + error_location, true);
    print_text(console, "", true);
    // The prompt and the wait only make sense to someone at the console; with the keyboard
    // or the screen redirected they are left out.
    if (platform.console_is_interactive()) {
        print_text(console, "Hit any key to return to system", false);
        platform.show_text_console(console);
        platform.wait_for_key_if_interactive();
    }
    print_text(console, "", true);
}

}  // namespace intro
