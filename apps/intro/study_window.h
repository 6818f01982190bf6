// SPDX-License-Identifier: MIT
// Study mode in the desktop window: the session drawn on the window's own renderer, the
// study keys and the host's keys (hosts/common/host_keys.h), the timeline under the mouse,
// the frame saved as a PNG with its capture command printed. It runs while the live run
// waits, and gives the window back. A seek that takes more than a moment runs in slices
// between the window's events, with its progress shown, so that ESC, the window's close, an
// end signal or Backspace stop it at once.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "sound/sound_settings.h"
#include "study/study_session.h"

namespace intro {

enum class StudyWindowEnd {
    leave,  // back to the live run (the window had no renderer)
    end,    // ESC or the window closed: the scene ends with its closing screen
};

struct StudyWindowOptions {
    bool sound = true;  // try an audio device for speed 1
    SoundSettings sound_settings;
    std::string save_folder = ".";  // where S saves the frame
    // The frame to open at, gone to as a seek the window runs in slices (so that a far one
    // shows its progress and can be stopped); 0: the session's own frame.
    long open_at = 0;
    // Whether an end was asked for from outside (SIGINT, SIGTERM, SIGHUP) since the last
    // call: study mode then ends as ESC ends it, during a seek too.
    std::function<bool()> end_requested;
};

// How study mode ended, and the sound as the person left it there with the host's sound
// keys, for the host to keep and save. (Fullscreen and the window's size the host reads
// from the window itself.)
struct StudyWindowResult {
    StudyWindowEnd end = StudyWindowEnd::leave;
    SoundSettings sound_settings;
};

StudyWindowResult run_study_window(SDL_Window* window, StudySession& session,
                                   const StudyWindowOptions& options);

}  // namespace intro
