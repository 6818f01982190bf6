// SPDX-License-Identifier: MIT
#include "hosts/sdl/sample_clock_player.h"

#include "runtime/machine_clock.h"
#include "runtime/timer_ticks.h"

namespace intro {

SampleClockPlayer::SampleClockPlayer(MusicPlayer& player, int sample_rate_hz,
                                     const SoundSettings& sound)
    : player_(player), synth_(sample_rate_hz, sound), rate_hz_(sample_rate_hz) {}

void SampleClockPlayer::render(std::int16_t* out, std::size_t count) {
    const auto start = static_cast<std::int64_t>(synth_.position());
    // The program changes the tone outside the ticks only by stopping the player (the end
    // of the program): the speaker falls silent at once.
    if (player_.tone.speaker_on != sounding_.speaker_on ||
        player_.tone.divisor != sounding_.divisor) {
        sound(static_cast<double>(start));
    }
    const std::int64_t last =
        last_tick_before_sample(start + static_cast<std::int64_t>(count), rate_hz_);
    run_due_ticks(&player_, ticks_run_, last,
                  [this](std::int64_t j, const auto&) { sound(tick_sample_time(j, rate_hz_)); });
    synth_.render(out, count);
}

void SampleClockPlayer::sound(double at_sample) {
    sounding_ = player_.tone;
    synth_.set_tone(at_sample, sounding_);
}

}  // namespace intro
