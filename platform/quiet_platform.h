// SPDX-License-Identifier: MIT
// A platform that offers nothing: no display, no clock (always midnight), no keys, and a
// timer that nobody else holds. The base of platforms that need only a part of the
// interface: a test's fake, or the browser's audio side, where the timer is the caller.
#pragma once

#include "platform/platform.h"

namespace intro {

class QuietPlatform : public Platform {
  public:
    bool open_display(const VideoState&) override { return false; }
    void set_display_mode(DisplayMode) override {}
    void wait_retrace() override {}
    TimeOfDay time_of_day() override { return {}; }
    bool take_key(Key&) override { return false; }
    void attach_music_player(MusicPlayer&) override {}
    void lock_timer() override {}
    void unlock_timer() override {}
    void wait_timer_tick() override {}
    void show_text_console(const TextConsole&) override {}
};

}  // namespace intro
