// SPDX-License-Identifier: MIT
// The window's sound keys: F7 mutes and unmutes, F8 turns the volume down, F9 up, F10
// switches the voice. Like F11 and Alt+Enter they belong to the window and never reach the
// program's key buffer (the program acts on ESC alone, so it misses nothing). They have no
// meaning in the browsers either, so the page takes the same.
#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "sound/sound_controls.h"

namespace intro {

std::optional<SoundControl> sound_control_of_key(SDL_Keycode symbol);

}  // namespace intro
