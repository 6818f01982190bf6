// SPDX-License-Identifier: MIT
// Job control while the scene holds the terminal: Ctrl-Z arrives as a byte (the keyboard is
// raw), so a stop comes from outside, as SIGTSTP (`kill -TSTP`, a shell's `suspend`), and
// the shell's `fg` or `bg` sends SIGCONT. The handlers only record the two events; the
// host acts on them at its next event pump: it gives the terminal back and stops itself by
// stop_now(), and when it runs in the foreground again it takes the terminal again and
// draws the whole picture.
//
// Signal handlers take no state, so the events are the process's one piece of global
// state: lock-free atomics. Only one JobControl is installed at a time.
#pragma once

#include <signal.h>

namespace intro {

class JobControl {
  public:
    // Installs the handlers for SIGTSTP and SIGCONT; the previous ones come back when
    // this is destroyed.
    JobControl();
    ~JobControl();
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    // Whether a stop was asked since the last call (and forgets it).
    bool take_stop_request();
    // Whether the process was continued since the last call (and forgets it).
    bool take_continued();
    // Stops the process as SIGTSTP's default would (nothing happens in an orphaned process
    // group, which no shell could continue) and returns once it is continued; a continue
    // is recorded then as any other.
    void stop_now();

  private:
    struct sigaction previous_stop_ {};
    struct sigaction previous_continue_ {};
};

// Whether the process is in the foreground of the terminal `fd` (true when `fd` is no
// controlling terminal of ours, as in tests on a pseudo-terminal of their own).
bool in_foreground(int fd);

}  // namespace intro
