// SPDX-License-Identifier: MIT
#include "hosts/headless/headless_host.h"

#include "hosts/os/terminal_console.h"
#include "runtime/timer_ticks.h"

namespace intro {

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(options) {
    if (options_.escape_after_frames == 0)
        keys_.push(escape_key);
}

bool HeadlessHost::open_display(const VideoState& video) {
    if (!options_.has_display)
        return false;
    video_ = &video;
    return true;
}

void HeadlessHost::set_display_mode(DisplayMode mode) {
    mode_ = mode;
}

void HeadlessHost::wait_retrace() {
    // The end of the first retrace that ends after now.
    const std::int64_t next_retrace = now_units_ / units_per_retrace + 1;
    advance_to(retrace_end_units(next_retrace));
}

void HeadlessHost::frame_finished() {
    ++frames_finished_;
    if (on_frame && video_ != nullptr)
        on_frame(frames_finished_, *video_);
    if (options_.escape_after_frames > 0 && frames_finished_ == options_.escape_after_frames) {
        keys_.push(escape_key);
    }
}

TimeOfDay HeadlessHost::time_of_day() {
    // The clock shows whole hundredths: floor(100 t) since the start.
    return time_of_day_after(options_.start, hundredths_in_units(now_units_));
}

bool HeadlessHost::take_key(Key& key) {
    return keys_.pop(key);
}

void HeadlessHost::attach_music_player(MusicPlayer& player) {
    player_ = &player;
}

void HeadlessHost::wait_timer_tick() {
    advance_to(tick_time_units(ticks_done_ + 1));
}

void HeadlessHost::show_text_console(const TextConsole& console) {
    shown_console_ = console;
    if (!options_.write_console_to_stdout)
        return;
    if (options_.console_fd == 1)
        write_text_console_to_stdout(console);
    else
        write_text_console_to_fd(console, options_.console_fd);
}

void HeadlessHost::advance_to(std::int64_t target_units) {
    if (target_units <= now_units_)
        return;
    // Every timer tick that comes on the way runs, in order, at its own time.
    run_due_ticks(player_, ticks_done_, ticks_due_by_units(target_units),
                  [this](std::int64_t j, const std::optional<QueueEntry>& taken) {
                      if (taken && on_note)
                          on_note(j, *taken);
                      if (on_tone)
                          on_tone(j, player_->tone);
                  });
    now_units_ = target_units;
}

}  // namespace intro
