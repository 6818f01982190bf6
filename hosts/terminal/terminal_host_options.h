// SPDX-License-Identifier: MIT
// How the terminal host draws and sounds, as the command line chose it.
#pragma once

#include "sound/sound_settings.h"

namespace intro {

// The form of the picture: cells of block symbols, or real pixels by a graphics protocol.
enum class TerminalPicture { automatic, symbols, sixel, kitty };
// The colours of symbol cells: 24-bit, the 256-colour palette or the 16 colours.
enum class TerminalColours { automatic, full, colours_256, colours_16 };

struct TerminalHostOptions {
    TerminalPicture picture = TerminalPicture::automatic;
    TerminalColours colours = TerminalColours::automatic;
    bool no_sound = false;  // no sound device is tried: the timer runs on the clock
    SoundSettings sound;    // the voice, volume and mute on a sound device
};

}  // namespace intro
