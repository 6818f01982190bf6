// SPDX-License-Identifier: MIT
// Study mode's sound, as every host renders it: while the session plays at speed 1, the
// study machine's tone changes go to the speaker's synth at their ticks' sample times, and
// the host takes the samples up to the frame shown. Paused, at any other speed or after a
// jump it falls silent; when play resumes at 1 it starts again from the frame shown, in step
// with the picture. The host only hands the samples to its device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/sound_settings.h"
#include "sound/speaker_synth.h"
#include "study/study_machine.h"

namespace intro {

class StudySoundRender {
  public:
    StudySoundRender(StudyMachine& machine, int sample_rate_hz, const SoundSettings& sound);
    ~StudySoundRender();
    StudySoundRender(const StudySoundRender&) = delete;
    StudySoundRender& operator=(const StudySoundRender&) = delete;

    // After the session moved: `sounding` whether it plays at speed 1, `jumped` whether it
    // went anywhere but on from where it stood. Returns the samples new since the last call
    // (none while silent); `restarted` says the host drops what it still has queued.
    const std::vector<std::int16_t>& update(bool sounding, bool jumped, bool& restarted);
    bool playing() const { return synth_ != nullptr; }
    // The samples the last update returned.
    const std::vector<std::int16_t>& last_samples() const { return samples_; }
    void set_sound(const SoundSettings& sound);

  private:
    std::int64_t machine_sample() const;

    StudyMachine& machine_;
    int rate_hz_;
    SoundSettings sound_;
    std::unique_ptr<SpeakerSynth> synth_;
    std::int64_t origin_sample_ = 0;  // the machine's sample at the synth's sample 0
    std::vector<std::int16_t> samples_;
};

}  // namespace intro
