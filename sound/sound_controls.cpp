// SPDX-License-Identifier: MIT
#include "sound/sound_controls.h"

namespace intro {

SoundSettings controlled(SoundSettings settings, SoundControl control) {
    switch (control) {
        case SoundControl::mute:
            settings.muted = !settings.muted;
            break;
        case SoundControl::volume_down:
            settings.volume = stepped_volume(settings.volume, -volume_key_step);
            settings.muted = false;
            break;
        case SoundControl::volume_up:
            settings.volume = stepped_volume(settings.volume, volume_key_step);
            settings.muted = false;
            break;
        case SoundControl::switch_voice:
            settings.voice = other_voice(settings.voice);
            break;
    }
    return settings;
}

bool acts_while_held(SoundControl control) {
    return control == SoundControl::volume_down || control == SoundControl::volume_up;
}

std::string sound_note(const SoundSettings& settings, SoundControl control) {
    const std::string volume = "volume " + std::to_string(settings.volume) + " %";
    switch (control) {
        case SoundControl::mute:
            return settings.muted ? "muted" : "sound on, " + volume;
        case SoundControl::volume_down:
        case SoundControl::volume_up:
            return volume;
        case SoundControl::switch_voice:
            break;
    }
    return "voice: " + std::string(speaker_voice_name(settings.voice));
}

}  // namespace intro
