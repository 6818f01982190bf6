// SPDX-License-Identifier: MIT
// The machine's time in virtual units (timing/machine_clock.h), moved on by the program's
// waits only: retrace m ends at m * 596591 units, timer tick j comes at j * 71680 units,
// and every tick on the way runs the music player, in order, at its own time. Nothing else
// takes time, so a run on it is the same to the byte on every machine: the headless host
// runs on it, and the web host while it runs to a moment.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "runtime/music_player.h"
#include "timing/machine_clock.h"
#include "timing/timer_ticks.h"

namespace intro {

class VirtualClock {
  public:
    explicit VirtualClock(TimeOfDay start) : start_(start) {}

    // To the end of the first retrace that ends after now.
    template <typename OnTick>
    void wait_retrace(MusicPlayer* player, OnTick&& on_tick) {
        advance_to(retrace_end_units(now_units_ / units_per_retrace + 1), player, on_tick);
    }
    // To the next timer tick.
    template <typename OnTick>
    void wait_timer_tick(MusicPlayer* player, OnTick&& on_tick) {
        advance_to(tick_time_units(ticks_done_ + 1), player, on_tick);
    }
    // The clock shows whole hundredths: floor(100 t) since the start.
    TimeOfDay time_of_day() const {
        return time_of_day_after(start_, hundredths_in_units(now_units_));
    }

    std::int64_t now_units() const { return now_units_; }
    std::int64_t now_ns() const {
        return now_units_ * nanoseconds_per_second / virtual_units_per_second;
    }
    std::int64_t ticks_run() const { return ticks_done_; }
    // Back (or on) to a time and count saved before, with the program's own state.
    void restore(std::int64_t now_units, std::int64_t ticks_done) {
        now_units_ = now_units;
        ticks_done_ = ticks_done;
    }

  private:
    // on_tick(j, entry taken) after every tick j that ran the player.
    template <typename OnTick>
    void advance_to(std::int64_t target_units, MusicPlayer* player, OnTick& on_tick) {
        if (target_units <= now_units_)
            return;
        run_due_ticks(player, ticks_done_, ticks_due_by_units(target_units), on_tick);
        now_units_ = target_units;
    }

    TimeOfDay start_;
    std::int64_t now_units_ = 0;
    std::int64_t ticks_done_ = 0;
};

// For a run that needs nothing of its ticks.
inline constexpr auto no_tick_observer = [](std::int64_t, const std::optional<QueueEntry>&) {};

}  // namespace intro
