// SPDX-License-Identifier: MIT
// The speaker's sound of a music player on a sample clock, as every host that sounds renders
// it: a block of samples first runs every timer tick that falls inside it (1193182/2048
// ticks a second, each at its exact sub-sample time, its tone given to the synth there) and
// then renders the synth for the block. The desktop's audio callback and the page's audio
// engine run the ticks here; the capture runs them on its virtual clock and hands the tones
// in with tone_at_tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "timing/machine_clock.h"
#include "runtime/music_player.h"
#include "timing/timer_ticks.h"
#include "sound/speaker_synth.h"

namespace intro {

class TickedSpeaker {
  public:
    explicit TickedSpeaker(int sample_rate_hz, const SoundSettings& sound = {});

    // The tone timer tick `tick` left set, from the tick's sample on. The same tone as the
    // one sounding changes nothing (the synth keeps its wave's phase).
    void tone_at_tick(std::int64_t tick, const ToneState& tone);
    // The tone from the next sample rendered on: the program stopped the player outside the
    // ticks (the end of its music), so the speaker falls silent at once.
    void tone_now(const ToneState& tone);

    // The block: every tick of `player` due before the block's end, then `count` samples.
    // After each tick that ran the started player, on_tick(tick, entry taken in it).
    template <typename OnTick>
    void render_ticked(MusicPlayer& player, std::int16_t* out, std::size_t count, OnTick&& on_tick);
    void render_ticked(MusicPlayer& player, std::int16_t* out, std::size_t count) {
        render_ticked(player, out, count, [](std::int64_t, const std::optional<QueueEntry>&) {});
    }
    // The synth alone for the next `count` samples: the tones come in by tone_at_tick.
    void render(std::int16_t* out, std::size_t count) { synth_.render(out, count); }

    // Timer ticks run so far (while the player was started or not).
    std::int64_t ticks_run() const { return ticks_run_; }
    // Samples rendered so far.
    std::int64_t position() const { return static_cast<std::int64_t>(synth_.position()); }
    int sample_rate_hz() const { return synth_.sample_rate_hz(); }

    // The sound from the next block on; the ticks and the player are not touched.
    void set_sound(const SoundSettings& sound) { synth_.set_sound(sound); }
    const SoundSettings& sound() const { return synth_.sound(); }

  private:
    void sound_at(double at_sample, const ToneState& tone);

    SpeakerSynth synth_;
    std::int64_t ticks_run_ = 0;
    ToneState sounding_{};  // as last given to the synth
};

template <typename OnTick>
void TickedSpeaker::render_ticked(MusicPlayer& player, std::int16_t* out, std::size_t count,
                                  OnTick&& on_tick) {
    const int rate = synth_.sample_rate_hz();
    if (player.tone != sounding_)
        tone_now(player.tone);
    const std::int64_t last =
        last_tick_before_sample(position() + static_cast<std::int64_t>(count), rate);
    run_due_ticks(&player, ticks_run_, last,
                  [&](std::int64_t tick, const std::optional<QueueEntry>& taken) {
                      on_tick(tick, taken);
                      tone_at_tick(tick, player.tone);
                  });
    synth_.render(out, count);
}

}  // namespace intro
