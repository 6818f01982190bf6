// SPDX-License-Identifier: MIT
// The PC speaker as sound: a square wave of 1193182/divisor Hz while the speaker is on,
// rest while it is off, rendered band-limited (every edge a tabulated band-limited step at
// its exact sub-sample time), DC-blocked, about -12 dBFS peak. Every host renders with it.
// Square waves above 20 kHz (the silent divisor's 66 kHz among them) sound as their
// average, that is as silence. The sound lags the tone changes by latency_samples: each
// step is centred in a window of twice that length.
//
// Two voices: `clean` is that square as it is; `speaker` sends it on through a small cone
// speaker (speaker_cone.h), made as loud again as the clean voice (by RMS over the tune),
// with the peak room the low-pass's overshoot needs. Then the volume and the mute: a new
// gain ramps over gain_ramp_ms, a new voice cross-fades over voice_fade_ms, so neither
// clicks. The settings change only the sound; the tone changes are taken the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/music_player.h"
#include "sound/sound_settings.h"

namespace intro {

class SpeakerSynth {
  public:
    static constexpr int latency_samples = 24;
    static constexpr double gain_ramp_ms = 15.0;
    static constexpr double voice_fade_ms = 5.0;

    // Starts with `sound` in place, no ramp.
    explicit SpeakerSynth(int sample_rate_hz = 48000, const SoundSettings& sound = {});
    ~SpeakerSynth();
    SpeakerSynth(const SpeakerSynth&) = delete;
    SpeakerSynth& operator=(const SpeakerSynth&) = delete;

    int sample_rate_hz() const;
    // The tone changes at `at_sample` (in samples since the synth's start, fractional;
    // never before the last change nor before what has been rendered).
    void set_tone(double at_sample, ToneState tone);
    // Render the next `count` samples, continuing from the previous call.
    void render(std::int16_t* out, std::size_t count);
    // Samples rendered so far.
    std::uint64_t position() const;

    // New settings from the next sample rendered on; a ramp or fade under way turns from
    // where it stands.
    void set_sound(const SoundSettings& sound);
    const SoundSettings& sound() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace intro
