// SPDX-License-Identifier: MIT
#include "timing/no_sound_timer.h"

#include "timing/machine_clock.h"
#include "timing/timer_ticks.h"

namespace intro {

// Counts ticks from the clock's distance to start_ns_ plus those run before it, never by adding
// steps.
void NoSoundTimer::start(std::int64_t now_ns, std::int64_t ticks_already_run) {
    running_ = true;
    start_ns_ = now_ns;
    ticks_before_start_ = ticks_already_run;
    ticks_run_ = ticks_already_run;
}

void NoSoundTimer::unlock() {
    // An unmatched unlock leaves the depth at 0.
    if (lock_depth_ > 0)
        --lock_depth_;
}

void NoSoundTimer::run_due(MusicPlayer* player, std::int64_t now_ns) {
    if (!running_ || lock_depth_ > 0)
        return;
    run_due_ticks(player, ticks_run_, ticks_before_start_ + ticks_due(now_ns - start_ns_));
}

std::int64_t NoSoundTimer::next_tick_ns() const {
    // With 100 ticks before the start and 103 run, this is tick 4 after start_ns_.
    return start_ns_ + tick_time_ns(ticks_run_ - ticks_before_start_ + 1);
}

}  // namespace intro
