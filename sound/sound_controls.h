// SPDX-License-Identifier: MIT
// What the sound's controls do, the same in every host: the window's keys and the page's
// keys and strip. Volume keys move in steps of volume_key_step and unmute; the note is the
// short text a host shows for a moment after a press ("volume 70 %").
#pragma once

#include <string>

#include "sound/sound_settings.h"

namespace intro {

enum class SoundControl { mute, volume_down, volume_up, switch_voice };

SoundSettings controlled(SoundSettings settings, SoundControl control);

// Whether a held key of the control goes on acting: a volume key steps on, a held mute or
// voice key acts once.
bool acts_while_held(SoundControl control);

// "muted", "sound on, volume 70 %", "volume 70 %", "voice: speaker" or "voice: clean":
// what `settings` (after the control) is, as far as the control changed it.
std::string sound_note(const SoundSettings& settings, SoundControl control);

}  // namespace intro
