// The PC speaker as sound: a square wave of 1193182/divisor Hz while the speaker is on,
// rest while it is off, rendered band-limited (every edge a tabulated band-limited step at
// its exact sub-sample time), DC-blocked, about -12 dBFS peak. Every host renders with it.
// Square waves above 20 kHz (the silent divisor's 66 kHz among them) sound as their
// average, that is as silence. The sound lags the tone changes by latency_samples: each
// step is centred in a window of twice that length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/music_player.h"

namespace intro {

class SpeakerSynth {
  public:
    static constexpr int latency_samples = 24;

    explicit SpeakerSynth(int sample_rate_hz = 48000);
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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace intro
