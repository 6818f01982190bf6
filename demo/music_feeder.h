// SPDX-License-Identifier: MIT
// The music feeder: keeps the player's queue topped up with the score's strings, read one
// by one from the data stream, and starts the score again at its end marker. It runs after
// every fire cell, so the check that usually ends it is one atomic load.
#pragma once

#include <cstdint>
#include <string_view>

#include "demo/demo_state.h"
#include "demo/scene_state.h"

namespace intro {

inline constexpr int music_queue_low_water = 10;  // below this many notes, queue a string
inline constexpr std::uint16_t score_block = 632;
inline constexpr std::string_view music_end_marker = "*";

// Reads the score's next string (from its start again after the end marker) and plays it.
void queue_next_score_string(Demo& demo, SceneState& scene);

inline void feed_music(Demo& demo, SceneState& scene) {
    if (music_queue_count(demo.music) >= music_queue_low_water)
        return;
    queue_next_score_string(demo, scene);
}

}  // namespace intro
