// SPDX-License-Identifier: MIT
// The page's sound settings as the modules take them from JavaScript, as numbers.
#pragma once

#include "sound/sound_settings.h"

namespace intro {

// Voice 0 speaker, 1 clean; anything out of range is the default (the page has checked
// them already).
inline SoundSettings sound_from(int voice, int volume, int muted) {
    SoundSettings sound;
    sound.voice = voice == 1 ? SpeakerVoice::clean : SpeakerVoice::speaker;
    sound.volume = volume >= min_volume && volume <= max_volume ? volume : max_volume;
    sound.muted = muted != 0;
    return sound;
}

}  // namespace intro
