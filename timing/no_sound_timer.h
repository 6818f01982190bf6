// SPDX-License-Identifier: MIT
// The music timer on a host's own clock, for a host without a sound device to run it (none
// could be had, or it went away). The ticks the clock says are due run when the host looks
// (in its waits and key checks), in order, and none while the program holds the timer lock.
// Pure: the host passes its clock's readings in, in nanoseconds from any origin.
#pragma once

#include <cstdint>

#include "runtime/music_player.h"

namespace intro {

class NoSoundTimer {
  public:
    // The timer starts at `now_ns`; `ticks_already_run` ticks ran before it (on the sound
    // device that went away), so the count goes on from there.
    void start(std::int64_t now_ns, std::int64_t ticks_already_run);
    bool running() const { return running_; }
    // The sound device runs the timer again: no more ticks here until the next start, which
    // goes on counting from ticks_run().
    void stop() { running_ = false; }

    // The timer lock, as masking the timer interrupt: nested, and the ticks that fall due
    // meanwhile run at the first look after the last unlock.
    void lock() { ++lock_depth_; }
    void unlock();

    // Runs the ticks due by `now_ns` (nothing before start or while locked).
    void run_due(MusicPlayer* player, std::int64_t now_ns);

    // Ticks run in all, those before the start included.
    std::int64_t ticks_run() const { return ticks_run_; }
    // When the next tick falls due, on the host's clock.
    std::int64_t next_tick_ns() const;

  private:
    bool running_ = false;
    std::int64_t start_ns_ = 0;
    std::int64_t ticks_before_start_ = 0;
    std::int64_t ticks_run_ = 0;
    int lock_depth_ = 0;
};

}  // namespace intro
