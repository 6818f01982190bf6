// SPDX-License-Identifier: MIT
// The browser host. The program runs on the page's main thread, built with Asyncify: a wait
// unwinds the program's stack back to the browser, lets the page draw, take keys and hear
// from the audio side, and rewinds to go on where it stopped. Only the waits yield.
//
// The page (hosts/web/page/intro.js) does the rest through a small set of calls:
//   - it draws the screen through the display palette at every emulated retrace, 70 a
//     second counted from the host's clock origin, and the text screen in text mode; the
//     palette's levels and the keys' scan codes it takes from here, written once for all
//     hosts (platform/video_state.h, hosts/common/pc_scan_codes.h);
//   - its AudioWorklet runs the music player's timer on the audio clock and sounds the
//     speaker; the program's player is kept as the mirror of that one (music_mirror.h).
//     When no sound can be had, or while the audio clock stands still, the host runs the
//     timer itself on the page's clock, and hands the player back when the clock moves.
#pragma once

#include <cstdint>

#include "hosts/common/no_sound_timer.h"
#include "hosts/web/music_mirror.h"
#include "platform/platform.h"
#include "runtime/music_player.h"
#include "runtime/text_console.h"

namespace intro {

class WebHost : public Platform {
  public:
    WebHost();

    // Platform.
    bool open_display(const VideoState& video) override;
    void set_display_mode(DisplayMode mode) override;
    void wait_retrace() override;
    void frame_finished() override;
    TimeOfDay time_of_day() override;
    bool take_key(Key& key) override;
    void attach_music_player(MusicPlayer& player) override;
    void lock_timer() override;
    void unlock_timer() override;
    void wait_timer_tick() override;
    void show_text_console(const TextConsole& console) override;
    bool console_is_interactive() override { return true; }
    void wait_for_key_if_interactive() override;
    void shutdown() override;

  private:
    // Nanoseconds since the clock origin, on the page's clock.
    std::int64_t elapsed_ns() const;
    // Gives the browser its turn for `ms`, then catches up with what happened meanwhile.
    void yield_for(double ms);
    void take_page_keys();
    void follow_music();
    void take_speaker_report();
    void hand_music_back();
    void send_queued_entries();

    double clock_origin_ms_ = 0;
    MusicPlayer* player_ = nullptr;
    MusicMirror mirror_;
    KeyBuffer keys_;
    int timer_locks_ = 0;
    // Without sound the host is the timer, on the page's clock.
    NoSoundTimer own_timer_;
    bool ended_ = false;
};

}  // namespace intro
