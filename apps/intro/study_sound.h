// SPDX-License-Identifier: MIT
// Study mode's sound in the window: the samples study/study_sound.h renders, queued on an
// audio device of its own.
#pragma once

#include <SDL.h>

#include "sound/sound_settings.h"
#include "study/study_sound.h"

namespace intro {

class StudySound {
  public:
    StudySound(StudyMachine& machine, const SoundSettings& sound, bool try_device);
    ~StudySound();
    StudySound(const StudySound&) = delete;
    StudySound& operator=(const StudySound&) = delete;

    // After the session moved (see StudySoundRender::update).
    void update(bool sounding, bool jumped);
    void set_sound(const SoundSettings& sound) { render_.set_sound(sound); }

  private:
    StudySoundRender render_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_started_ = false;
};

}  // namespace intro
