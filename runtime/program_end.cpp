// SPDX-License-Identifier: MIT
#include "runtime/program_end.h"

namespace intro {

void end_program(MusicPlayer& music, TextConsole& console, Platform& platform) {
    // The timer step must not run while the queue is being emptied under it.
    platform.lock_timer();
    stop_player(music);
    platform.unlock_timer();
    platform.show_text_console(console);
    platform.shutdown();
}

}  // namespace intro
