// SPDX-License-Identifier: MIT
// Study mode's sound in the window and the terminal: the samples study/study_sound.h
// renders, queued on an SDL audio device of its own (hosts/sdl-audio/sdl_audio_device.h),
// opened as the live run's is; the live run's device is paused meanwhile (the terminal's
// study mode runs no live run).
#pragma once

#include "hosts/sdl-audio/sdl_audio_device.h"
#include "sound/sound_settings.h"
#include "study/study_sound.h"

namespace intro {

class StudyWindowSound {
  public:
    StudyWindowSound(StudyMachine& machine, const SoundSettings& sound, bool try_device);
    StudyWindowSound(const StudyWindowSound&) = delete;
    StudyWindowSound& operator=(const StudyWindowSound&) = delete;

    // After the session moved (see StudySoundRender::update).
    void update(bool sounding, bool jumped);
    void set_sound(const SoundSettings& sound) { render_.set_sound(sound); }

  private:
    StudySoundRender render_;
    SdlAudioDevice device_;
};

}  // namespace intro
