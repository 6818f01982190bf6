// A platform for the graphics tests: it records the display mode switches and, at every
// retrace wait, the display palette as it stands at that moment.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace intro::testing {

class RecordingPlatform : public Platform {
  public:
    bool display_available = true;
    const VideoState* video = nullptr;
    std::vector<DisplayMode> mode_switches;
    // The display palette at each wait_retrace, before the wait.
    std::vector<std::array<std::uint8_t, palette_bytes>> palette_at_wait;

    int waits() const { return static_cast<int>(palette_at_wait.size()); }

    bool open_display(const VideoState& shown) override {
        video = &shown;
        return display_available;
    }
    void set_display_mode(DisplayMode mode) override { mode_switches.push_back(mode); }
    void wait_retrace() override { palette_at_wait.push_back(video->palette); }
    TimeOfDay time_of_day() override { return {}; }
    bool take_key(Key&) override { return false; }
    void attach_music_player(MusicPlayer&) override {}
    void lock_timer() override {}
    void unlock_timer() override {}
    void wait_timer_tick() override {}
    void show_text_console(const TextConsole&) override {}
};

}  // namespace intro::testing
