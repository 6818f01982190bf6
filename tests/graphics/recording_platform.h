// SPDX-License-Identifier: MIT
// A platform for the graphics tests: it records the display mode switches and, at every
// retrace wait, the display palette as it stands at that moment.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/quiet_platform.h"

namespace intro::testing {

class RecordingPlatform : public QuietPlatform {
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
};

}  // namespace intro::testing
