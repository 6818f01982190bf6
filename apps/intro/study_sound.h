// SPDX-License-Identifier: MIT
// Study mode's sound: while the session plays at speed 1, the study machine's tone changes
// rendered by the speaker's synth and queued on an audio device of its own. Paused, at any
// other speed, or after a jump it is silent; when play resumes at 1 it starts again from
// the frame shown, so it is in step with the picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "sound/sound_settings.h"
#include "sound/speaker_synth.h"
#include "study/study_machine.h"

namespace intro {

class StudySound {
  public:
    StudySound(StudyMachine& machine, const SoundSettings& sound, bool try_device);
    ~StudySound();
    StudySound(const StudySound&) = delete;
    StudySound& operator=(const StudySound&) = delete;

    // After the session moved: `sounding` says whether it plays at speed 1, `jumped` whether
    // it went anywhere but one frame on at a time since the last call.
    void update(bool sounding, bool jumped);
    void set_sound(const SoundSettings& sound);

  private:
    void start();
    void stop();
    std::int64_t machine_sample() const;

    StudyMachine& machine_;
    SoundSettings sound_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_started_ = false;
    std::unique_ptr<SpeakerSynth> synth_;
    std::int64_t origin_sample_ = 0;  // the machine's sample at the synth's sample 0
    bool playing_ = false;
};

}  // namespace intro
