// SPDX-License-Identifier: MIT
// The one door between the portable program and the machine it runs on. The program
// never sleeps, spins, reads a clock or touches a device itself: it asks the platform.
// A host (headless, desktop, terminal, browser) implements this interface in hosts/<host>/.
//
// Nothing here is called per pixel: the fire pass and the stars work on VideoState
// directly and read the music queue's count with one atomic load.
#pragma once

#include <cstdint>

#include "platform/key.h"
#include "platform/time_of_day.h"
#include "platform/video_state.h"

namespace intro {

struct MusicPlayer;
struct TextConsole;

class Platform {
  public:
    virtual ~Platform() = default;

    // --- Display --------------------------------------------------------------------
    // Whether a display can be had. On success the host keeps a reference to `video` and
    // presents it (screen through palette, black while blanked) at every retrace.
    virtual bool open_display(const VideoState& video) = 0;
    // The display switched between text and the 320x200 graphics mode.
    virtual void set_display_mode(DisplayMode mode) = 0;
    // Wait until the display is in its vertical retrace, then until that retrace ended.
    virtual void wait_retrace() = 0;
    // The scene has finished one frame (after its last step). Hosts that capture use it.
    virtual void frame_finished() {}

    // --- Clock and keyboard ---------------------------------------------------------
    virtual TimeOfDay time_of_day() = 0;
    // Take the oldest waiting key, without waiting. False when none waits.
    virtual bool take_key(Key& key) = 0;

    // --- Music timer and speaker ----------------------------------------------------
    // The host runs player_tick on `player` at 1193182/2048 ticks a second while the
    // player is started, and sounds player.tone. Called once, before any music.
    virtual void attach_music_player(MusicPlayer& player) = 0;
    // Hold the timer step off (as masking the timer interrupt would) and let it go again.
    virtual void lock_timer() = 0;
    virtual void unlock_timer() = 0;
    // Let time pass until at least one more timer tick has run (the player's waits).
    virtual void wait_timer_tick() = 0;

    // --- Text console and the end ---------------------------------------------------
    // Show the 80x25 text console as it stands (closing screen, fatal report).
    virtual void show_text_console(const TextConsole& console) = 0;
    // Whether the user is at an interactive console (keyboard and screen not redirected).
    // The fatal report shows its prompt and waits for a key only then.
    virtual bool console_is_interactive() { return false; }
    // For the fatal report: when the user is at an interactive console, pause, empty the
    // key buffer and wait for one key. Returns at once otherwise.
    virtual void wait_for_key_if_interactive() {}
    // The program ends: give back the display, the sound and anything else taken.
    virtual void shutdown() {}
};

}  // namespace intro
