// SPDX-License-Identifier: MIT
#include "apps/intro-capture/sound_capture.h"

#include <algorithm>

#include "timing/machine_clock.h"

namespace intro {

SoundCapture::SoundCapture(const std::string& path, CaptureStretch stretch, bool from_program_start,
                           const SoundSettings& sound)
    : stretch_(stretch),
      from_program_start_(from_program_start),
      speaker_(capture_sample_rate_hz, sound) {
    wav_.open(path, capture_sample_rate_hz);
}

void SoundCapture::tone_changed(std::int64_t tick, const ToneState& tone) {
    speaker_.tone_at_tick(tick, tone);
}

void SoundCapture::frame_finished(long frame, std::int64_t end_units) {
    if (frame > stretch_.last)
        return;
    if (frame == stretch_.first) {
        first_sample_ = from_program_start_
                            ? 0
                            : samples_before(end_units - units_per_frame, capture_sample_rate_hz);
    }
    if (frame == stretch_.last) {
        // The end: no tone changes follow, the synth renders on through its latency.
        render_until(samples_before(end_units, capture_sample_rate_hz));
    } else {
        // The synth never runs past the time of day: the next tone change lies after it.
        render_until(end_units * capture_sample_rate_hz / virtual_units_per_second -
                     SpeakerSynth::latency_samples);
    }
}

// The synth's output lags the tone changes by its latency, so output sample n is synth
// sample n + latency: the capture's sample n is the sound at n/48000 s.
void SoundCapture::render_until(std::int64_t sample) {
    constexpr std::int64_t latency = SpeakerSynth::latency_samples;
    const std::int64_t target = sample + latency;
    while (speaker_.position() < target) {
        const auto position = speaker_.position();
        const std::int64_t output = position - latency;
        std::int64_t count =
            std::min<std::int64_t>(target - position, static_cast<std::int64_t>(buffer_.size()));
        const bool started = first_sample_ >= 0;
        // Samples before the stretch are rendered (the wave runs on) but not written.
        if (started && output < first_sample_)
            count = std::min(count, first_sample_ - output);
        speaker_.render(buffer_.data(), static_cast<std::size_t>(count));
        if (started && output >= first_sample_)
            wav_.write(buffer_.data(), static_cast<std::size_t>(count));
    }
}

void SoundCapture::finish() {
    wav_.finish();
}

}  // namespace intro
