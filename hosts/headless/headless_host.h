// SPDX-License-Identifier: MIT
// The headless host: the program in virtual time. Nothing takes time except waiting, so a
// run is the same to the byte on every machine.
//
// Time is kept exactly in the machine clock's virtual units (timing/virtual_clock.h):
// retrace m ends at m * 596591 units, timer tick j comes at j * 71680 units.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "runtime/music_player.h"
#include "runtime/text_console.h"
#include "timing/machine_clock.h"
#include "timing/virtual_clock.h"

namespace intro {

struct HeadlessOptions {
    TimeOfDay start{12, 0, 0, 0};
    bool has_display = true;
    // After this many finished frames an ESC waits in the key buffer (none when negative).
    long escape_after_frames = -1;
    // Where the closing screen goes: the terminal writer, or nowhere (tests read console()).
    bool write_console_to_stdout = false;
    // The descriptor it is written to: standard output, or standard error where standard
    // output carries a capture's data (--wav /dev/stdout), which must stay whole.
    int console_fd = 1;
};

class HeadlessHost : public Platform {
  public:
    explicit HeadlessHost(HeadlessOptions options = {});

    // Platform.
    bool open_display(const VideoState& video) override;
    void set_display_mode(DisplayMode mode) override;
    void wait_retrace() override;
    void frame_finished() override;
    TimeOfDay time_of_day() override;
    bool take_key(Key& key) override;
    void attach_music_player(MusicPlayer& player) override;
    void lock_timer() override {}
    void unlock_timer() override {}
    void wait_timer_tick() override;
    void show_text_console(const TextConsole& console) override;

    // Where the virtual machine stands: its clock, its timer and the key buffer. Saving
    // and restoring it (with the program's own state) puts the whole run back at a frame.
    struct Position {
        std::int64_t now_units = 0;
        std::int64_t ticks_done = 0;
        long frames_finished = 0;
        KeyBuffer keys;
    };
    Position position() const {
        return {clock_.now_units(), clock_.ticks_run(), frames_finished_, keys_};
    }
    void restore(const Position& position) {
        clock_.restore(position.now_units, position.ticks_done);
        frames_finished_ = position.frames_finished;
        keys_ = position.keys;
    }

    // For the capture and the tests.
    void push_key(Key key) { keys_.push(key); }
    std::int64_t now_units() const { return clock_.now_units(); }
    std::int64_t ticks_run() const { return clock_.ticks_run(); }
    long frames_finished() const { return frames_finished_; }
    const VideoState* video() const { return video_; }
    DisplayMode display_mode() const { return mode_; }
    const std::optional<TextConsole>& shown_console() const { return shown_console_; }

    // Called after every finished frame, with its number from 1.
    std::function<void(long frame, const VideoState& video)> on_frame;
    // Called for every queue entry the player takes, with the number of the tick (from 1).
    std::function<void(std::int64_t tick, const QueueEntry& entry)> on_note;
    // Called after every timer tick that ran the player, with the tick number and the tone
    // it left; hosts that render sound place the tone change at the tick's time.
    std::function<void(std::int64_t tick, const ToneState& tone)> on_tone;

  private:
    // The observer of the clock's ticks: the notes and tones, for those who asked.
    void ticked(std::int64_t tick, const std::optional<QueueEntry>& taken);

    HeadlessOptions options_;
    const VideoState* video_ = nullptr;
    DisplayMode mode_ = DisplayMode::text;
    MusicPlayer* player_ = nullptr;
    KeyBuffer keys_;
    VirtualClock clock_;
    long frames_finished_ = 0;
    std::optional<TextConsole> shown_console_;
};

}  // namespace intro
