// SPDX-License-Identifier: MIT
// The browser host. The program runs on the page's main thread, built with Asyncify: a wait
// unwinds the program's stack back to the browser, lets the page draw, take keys and hear
// from the audio side, and rewinds to go on where it stopped. Only the waits yield.
//
// The page (its bridge, hosts/web/page/bridge.js) does the rest through a small set of calls:
//   - it draws the screen through the display palette at every emulated retrace, 70 a
//     second counted from the host's clock origin, and the text screen in text mode; the
//     palette's levels and the text mode's code page it takes from here, written once for
//     all hosts (platform/video_state.h, hosts/common/code_page.h);
//   - it hands each keydown to page_key_down, where the shared key rule
//     (hosts/common/program_keys.h) makes it the program's key, as the window's are;
//   - its AudioWorklet runs the music player's timer on the audio clock and sounds the
//     speaker; the program's player is kept as the mirror of that one (music_mirror.h).
//     When no sound can be had, or while the audio clock stands still, the host runs the
//     timer itself on the page's clock, and hands the player back when the clock moves.
//   - it names the moment to open at: the time of day the run starts at (else the wall
//     clock's at the start), and a frame to run to first in virtual time, exactly as the
//     capture runs (on the same virtual clock, silently, drawing nothing); from there the
//     run goes on in real time, the music handed to the audio side;
//   - it may hold the program after a finished frame (paused): the clock stands still
//     meanwhile, so the run goes on from that frame as if no time had passed.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/web/music_mirror.h"
#include "platform/platform.h"
#include "runtime/music_player.h"
#include "runtime/text_console.h"
#include "timing/no_sound_timer.h"
#include "timing/retrace_schedule.h"
#include "timing/virtual_clock.h"

namespace intro {

class WebHost : public Platform {
  public:
    WebHost();
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // A key the page's keydown made (page_key_down), for the program's keyboard buffer.
    void press(Key key);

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
    void follow_music();
    void take_speaker_report();
    void hand_music_back();
    void send_queued_entries();
    bool seeking() const { return seek_.has_value(); }
    // The frame the moment names has finished: the run goes on in real time from there.
    void end_seek();
    // While the page holds the program, the clock stands still.
    void hold_while_paused();
    // Now and then while seeking, the browser's turn, so that the page stays alive.
    void breathe_while_seeking();

    double clock_origin_ms_ = 0;
    RetraceSchedule retraces_;
    TimeOfDay start_{};
    // Until the moment's frame has finished, the run in virtual time.
    std::optional<VirtualClock> seek_;
    long seek_frame_ = 0;
    long frames_finished_ = 0;
    double last_breath_ms_ = 0;
    MusicPlayer* player_ = nullptr;
    MusicMirror mirror_;
    KeyBuffer keys_;
    int timer_locks_ = 0;
    // Without sound the host is the timer, on the page's clock.
    NoSoundTimer own_timer_;
    bool ended_ = false;
};

}  // namespace intro
