// SPDX-License-Identifier: MIT
// A crash in the scene (a fault, an abort) or a signal that ends the process (SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE) must not leave the user's terminal raw, on its
// alternate screen and without a cursor: while armed, these signals give the terminal back
// (the saved keyboard settings, the normal screen, the cursor) and then take the course
// they had before (the default, or a sanitizer's report), so the crash or the signal still
// ends the process as it would have. A signal the process ignores is left alone.
//
// Signal handlers take no argument, so what they restore is the process's one piece of
// global state, written before the handlers are armed and only read by them.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

#include "hosts/terminal/write_gate.h"

namespace intro {

class CrashRestore {
  public:
    CrashRestore() = default;
    ~CrashRestore() { disarm(); }
    CrashRestore(const CrashRestore&) = delete;
    CrashRestore& operator=(const CrashRestore&) = delete;

    // From now on a fatal signal writes `leave_screen` (at most 63 bytes) to `output_fd`
    // (on a terminal, for as long as it takes some of it: one that stopped reading is given
    // up after a second) and, when `keyboard` is given, sets `keyboard_fd` back to it. When
    // `frames` is given (the gate of the thread that writes the frames), it is closed first, so
    // that no more of a frame follows the sequence.
    void arm(int output_fd, std::string_view leave_screen, int keyboard_fd, const termios* keyboard,
             WriteGate* frames = nullptr);
    // The previous handlers come back.
    void disarm();

  private:
    bool armed_ = false;
};

}  // namespace intro
