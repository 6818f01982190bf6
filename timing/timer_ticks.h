// SPDX-License-Identifier: MIT
// The music timer's steps, as every host runs them: the ticks that have come since the last
// run, in order, each at its own index. A started player is ticked; a stopped one lets the
// timer tick past (the original's timer ran whether music played or not).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/music_player.h"

namespace intro {

// Runs ticks ticks_done+1 .. due (none when due <= ticks_done) and leaves ticks_done at the
// last one run. After each tick that ran the player, calls on_tick(j, entry taken in it).
// `player` may be null (no music attached yet): the ticks are counted only.
template <typename OnTick>
void run_due_ticks(MusicPlayer* player, std::int64_t& ticks_done, std::int64_t due,
                   OnTick&& on_tick) {
    for (std::int64_t j = ticks_done + 1; j <= due; ++j) {
        ticks_done = j;
        if (player == nullptr || !player->started.load(std::memory_order_relaxed))
            continue;
        const std::optional<QueueEntry> taken = player_tick(*player);
        on_tick(j, taken);
    }
}

inline void run_due_ticks(MusicPlayer* player, std::int64_t& ticks_done, std::int64_t due) {
    run_due_ticks(player, ticks_done, due, [](std::int64_t, const std::optional<QueueEntry>&) {});
}

}  // namespace intro
