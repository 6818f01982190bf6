// SPDX-License-Identifier: MIT
#include "hosts/live/live_host.h"

#include "hosts/os/terminal_key_wait.h"

namespace intro {

// Passes the platform calls on to the live machine, lending it pump_events for key reads and tick
// waits; music starts once both display and player are there, in either order.
LiveHost::LiveHost(SoundDevice& device, bool no_sound, const SoundSettings& sound)
    : live_(device, no_sound, sound) {}

void LiveHost::display_opened() {
    // Set before the start: with no player yet, start_music does nothing, and attach_music_player
    // later finds the flag and starts it.
    display_open_ = true;
    live_.start_music();
}

TimeOfDay LiveHost::time_of_day() {
    return live_.time_of_day();
}

bool LiveHost::take_key(Key& key) {
    return live_.take_key(key, [this] { pump_events(); });
}

void LiveHost::attach_music_player(MusicPlayer& player) {
    live_.attach_music_player(player);
    if (display_open_)
        live_.start_music();
}

void LiveHost::lock_timer() {
    live_.lock_timer();
}

void LiveHost::unlock_timer() {
    live_.unlock_timer();
}

void LiveHost::wait_timer_tick() {
    live_.wait_timer_tick([this] { pump_events(); });
}

bool LiveHost::console_is_interactive() {
    return terminal_is_interactive();
}

void LiveHost::wait_for_key_if_interactive() {
    if (terminal_is_interactive())
        wait_for_terminal_key();
}

}  // namespace intro
