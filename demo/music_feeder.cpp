// SPDX-License-Identifier: MIT
#include "demo/music_feeder.h"

namespace intro {

void queue_next_score_string(Demo& demo, SceneState& scene) {
    read_string(demo.stream, scene.music_string);
    if (scene.music_string == music_end_marker) {
        // The marker is never played: the score starts over with its first string, which
        // gives the player its settings anew.
        restore_to(demo.stream, score_block);
        read_string(demo.stream, scene.music_string);
    }
    play_music(demo.music, demo.platform, scene.music_string);
}

}  // namespace intro
