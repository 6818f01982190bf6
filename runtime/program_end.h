// SPDX-License-Identifier: MIT
// The orderly end of the program: the music cut off, the timer and the speaker given back,
// the closing text left on screen as it stands.
#pragma once

#include "platform/platform.h"
#include "runtime/music_player.h"
#include "runtime/text_console.h"

namespace intro {

// Stops the music at once (queue emptied, speaker off), shows the console unchanged, and
// lets the platform give back what it took. The caller then ends the process with code 0.
void end_program(MusicPlayer& music, TextConsole& console, Platform& platform);

}  // namespace intro
