// SPDX-License-Identifier: MIT
#include "hosts/headless/headless_host.h"

#include "hosts/os/terminal_console.h"

namespace intro {

// Runs the program on a virtual clock that wait_retrace and wait_timer_tick move on, with ticked
// passing what happens at the timer ticks on the way to on_note and on_tone. Finished frames are
// counted and shown to on_frame once a display is open. An escape count of 0 is met here, since
// frame_finished first compares after counting to 1.
HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(options), clock_(options.start) {
    if (options_.escape_after_frames == 0)
        keys_.push(escape_key);
}

bool HeadlessHost::open_display(const VideoState& video) {
    if (!options_.has_display)
        return false;
    // Only the address is kept, so the video state must outlive its use here, and on_frame sees
    // the live screen rather than a copy.
    video_ = &video;
    return true;
}

void HeadlessHost::set_display_mode(DisplayMode mode) {
    mode_ = mode;
}

void HeadlessHost::wait_retrace() {
    clock_.wait_retrace(player_, [this](std::int64_t j, const std::optional<QueueEntry>& taken) {
        ticked(j, taken);
    });
}

void HeadlessHost::frame_finished() {
    ++frames_finished_;
    if (on_frame && video_ != nullptr)
        on_frame(frames_finished_, *video_);
    // The test is for equality, so ESC is pushed at that one frame and not at each later one; a
    // run restored to an earlier frame gets it again on reaching the count.
    if (options_.escape_after_frames > 0 && frames_finished_ == options_.escape_after_frames) {
        keys_.push(escape_key);
    }
}

TimeOfDay HeadlessHost::time_of_day() {
    return clock_.time_of_day();
}

bool HeadlessHost::take_key(Key& key) {
    return keys_.pop(key);
}

void HeadlessHost::attach_music_player(MusicPlayer& player) {
    player_ = &player;
}

void HeadlessHost::wait_timer_tick() {
    clock_.wait_timer_tick(player_, [this](std::int64_t j, const std::optional<QueueEntry>& taken) {
        ticked(j, taken);
    });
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

void HeadlessHost::ticked(std::int64_t tick, const std::optional<QueueEntry>& taken) {
    // Within a tick the entry taken is reported before the tone, so a listener knows the note when
    // its tone arrives.
    if (taken && on_note)
        on_note(tick, *taken);
    if (on_tone)
        on_tone(tick, player_->tone);
}

}  // namespace intro
