// SPDX-License-Identifier: MIT
#include "sound/ticked_speaker.h"

namespace intro {

// Forwards a tone to the synth only when it differs from the last one given, at a tick's sample
// time or at the next sample to render.
TickedSpeaker::TickedSpeaker(int sample_rate_hz, const SoundSettings& sound)
    : synth_(sample_rate_hz, sound) {}

void TickedSpeaker::tone_at_tick(std::int64_t tick, const ToneState& tone) {
    if (tone != sounding_)
        sound_at(tick_sample_time(tick, synth_.sample_rate_hz()), tone);
}

void TickedSpeaker::tone_now(const ToneState& tone) {
    if (tone != sounding_)
        sound_at(static_cast<double>(synth_.position()), tone);
}

void TickedSpeaker::sound_at(double at_sample, const ToneState& tone) {
    // Both callers compare against this, so it changes together with the synth's tone.
    sounding_ = tone;
    synth_.set_tone(at_sample, tone);
}

}  // namespace intro
