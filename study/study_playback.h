// SPDX-License-Identifier: MIT
// Playing the study machine at a chosen speed, forwards or backwards: paused, or 1/8 to 8
// times the scene's own 35 frames a second. The host says how much real time passed; the
// playback says how many frames to move on. Sound plays forwards at speed 1 only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace intro {

struct StudySpeed {
    int numerator;
    int denominator;
    std::string_view name;
};
inline constexpr std::array<StudySpeed, 7> study_speeds{{{1, 8, "1/8"},
                                                         {1, 4, "1/4"},
                                                         {1, 2, "1/2"},
                                                         {1, 1, "1"},
                                                         {2, 1, "2"},
                                                         {4, 1, "4"},
                                                         {8, 1, "8"}}};
inline constexpr int normal_speed_index = 3;

struct StudyPlayback {
    bool paused = true;
    bool backwards = false;
    int speed_index = normal_speed_index;
    // Real time played at the current speed and not yet turned into frames, in
    // nanoseconds times the speed's numerator over its denominator.
    std::int64_t pending_ns = 0;

    const StudySpeed& speed() const { return study_speeds[static_cast<std::size_t>(speed_index)]; }
    bool sounding() const { return !paused && !backwards && speed_index == normal_speed_index; }

    void pause() {
        paused = true;
        pending_ns = 0;
    }
    void play() {
        paused = false;
        pending_ns = 0;
    }
    void toggle() { paused ? play() : pause(); }
    void slower();
    void faster();

    // The frames to move on after `elapsed_ns` of real time (none while paused), in the
    // direction played.
    long frames_after(std::int64_t elapsed_ns);
};

}  // namespace intro
