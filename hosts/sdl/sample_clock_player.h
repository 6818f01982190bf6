// SPDX-License-Identifier: MIT
// The music player run on the sound card's sample clock: rendering a block of samples first
// runs every timer tick that falls inside it (1193182/2048 ticks a second, each at its exact
// sub-sample time) and then renders the speaker's sound for the block. The audio callback
// calls it with the timer lock (the audio device's lock) held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/music_player.h"
#include "runtime/speaker_synth.h"

namespace intro {

class SampleClockPlayer {
  public:
    SampleClockPlayer(MusicPlayer& player, int sample_rate_hz, const SoundSettings& sound = {});

    // Renders the next `count` samples.
    void render(std::int16_t* out, std::size_t count);

    // Timer ticks run so far (while the player was started or not).
    std::int64_t ticks_run() const { return ticks_run_; }
    std::uint64_t samples_rendered() const { return synth_.position(); }

    // The sound from the next block on; the ticks and the player are not touched.
    void set_sound(const SoundSettings& sound) { synth_.set_sound(sound); }

  private:
    void sound(double at_sample);

    MusicPlayer& player_;
    SpeakerSynth synth_;
    int rate_hz_;
    std::int64_t ticks_run_ = 0;
    ToneState sounding_{};
};

}  // namespace intro
