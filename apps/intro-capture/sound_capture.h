// SPDX-License-Identifier: MIT
// The speaker's sound of the written stretch as a WAV (see capture_stretch.h for the span).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/intro-capture/capture_stretch.h"
#include "capture/wav_writer.h"
#include "runtime/music_player.h"
#include "sound/sound_settings.h"
#include "sound/ticked_speaker.h"

namespace intro {

inline constexpr int capture_sample_rate_hz = 48000;

class SoundCapture {
  public:
    // Opens the WAV; throws OutputError. From the program's start, the WAV begins at the
    // start time itself (sample n at T0 + n/48000 s, the start-up's 2/70 s included);
    // otherwise at the start of the stretch's first frame, as a video's sound track does.
    SoundCapture(const std::string& path, CaptureStretch stretch, bool from_program_start,
                 const SoundSettings& sound);

    void tone_changed(std::int64_t tick, const ToneState& tone);
    void frame_finished(long frame, std::int64_t end_units);
    // Fills in the WAV's header and gives it its name.
    void finish();

  private:
    // Renders the synth up to output sample `sample`, writing what lies in the stretch.
    void render_until(std::int64_t sample);

    CaptureStretch stretch_;
    bool from_program_start_;
    TickedSpeaker speaker_;
    WavWriter wav_;
    std::int64_t first_sample_ = -1;  // known once the stretch's first frame has finished
    std::vector<std::int16_t> buffer_ = std::vector<std::int16_t>(4096);
};

}  // namespace intro
