// SPDX-License-Identifier: MIT
// How the terminal host draws and sounds, as the command line chose it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hosts/terminal/picture_fit.h"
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
    // Lines of text the program keeps under the picture (study mode's status), asked for
    // each time a frame is sent, for the terminal's size; the picture keeps clear of them.
    // Plain printable ASCII; each is cut at the terminal's width.
    std::function<std::vector<std::string>(const TerminalSize& size)> status_lines;
};

}  // namespace intro
