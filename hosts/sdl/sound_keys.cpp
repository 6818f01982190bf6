// SPDX-License-Identifier: MIT
#include "hosts/sdl/sound_keys.h"

namespace intro {

// Looks at the key symbol alone, so modifiers and key repeat are left to the caller; a symbol
// without a sound control gives nullopt.
std::optional<SoundControl> sound_control_of_key(SDL_Keycode symbol) {
    switch (symbol) {
        case SDLK_F7:
            return SoundControl::mute;
        case SDLK_F8:
            return SoundControl::volume_down;
        case SDLK_F9:
            return SoundControl::volume_up;
        case SDLK_F10:
            return SoundControl::switch_voice;
        default:
            return std::nullopt;
    }
}

}  // namespace intro
