// SPDX-License-Identifier: MIT
// The frame writer's thread asks this gate before each write to the terminal, and a fatal
// signal's handler closes it for good before it gives the terminal back: no piece of a
// frame lands on the shell's screen after the sequence that leaves the picture's screen.
// The handler waits for a write already under way (a little while at most: a terminal
// that takes nothing would hold it for ever), so the sequence comes after it.
//
// Lock-free atomics only, so that closing is safe in a signal handler.
#pragma once

#include <atomic>

namespace intro {

class WriteGate {
  public:
    // Whether a write may start now; when true, leave() follows the write.
    bool enter();
    void leave();
    // No write starts from now on; returns once the one under way has ended, or after
    // about `longest_wait_ms`. Safe in a signal handler.
    void close(int longest_wait_ms = 200);
    bool closed() const { return (state_.load() & closed_bit) != 0; }

  private:
    static constexpr int writing_bit = 1;
    static constexpr int closed_bit = 2;
    std::atomic<int> state_{0};
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler closes the gate");
};

}  // namespace intro
