// SPDX-License-Identifier: MIT
// The intro's tune as the speaker hears it: the tone after every player tick of one pass of
// the score, fed string by string as the music feeder does, for the sound's tests.
#pragma once

#include <vector>

#include "platform/quiet_platform.h"
#include "runtime/music_player.h"
#include "tests/support/music_score.h"

namespace intro::testing {

class ToneRecorder : public QuietPlatform {
  public:
    explicit ToneRecorder(MusicPlayer& player) : player_(player) {}
    void wait_timer_tick() override { tick(); }
    void tick() {
        player_tick(player_);
        tones.push_back(player_.tone);
    }
    std::vector<ToneState> tones;

  private:
    MusicPlayer& player_;
};

inline std::vector<ToneState> score_tones() {
    MusicPlayer player;
    ToneRecorder recorder(player);
    for (const char* text : test::music_score) {
        play_music(player, recorder, text);
        while (music_queue_count(player) >= 10)
            recorder.tick();
    }
    while (player.started)
        recorder.tick();
    return recorder.tones;
}

}  // namespace intro::testing
