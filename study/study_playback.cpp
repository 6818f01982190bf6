// SPDX-License-Identifier: MIT
#include "study/study_playback.h"

#include <algorithm>

#include "study/study_machine.h"

namespace intro {

namespace {

// One frame is 1/35 s of scene time: two retraces of the 70 Hz display.
inline constexpr std::int64_t frame_ns = 1'000'000'000 / study_frames_per_second;

}  // namespace

void StudyPlayback::slower() {
    if (speed_index > 0)
        --speed_index;
    pending_ns = 0;
}

void StudyPlayback::faster() {
    if (speed_index + 1 < static_cast<int>(study_speeds.size()))
        ++speed_index;
    pending_ns = 0;
}

long StudyPlayback::frames_after(std::int64_t elapsed_ns) {
    if (paused || elapsed_ns <= 0)
        return 0;
    pending_ns += elapsed_ns * speed().numerator / speed().denominator;
    const long frames = static_cast<long>(pending_ns / frame_ns);
    pending_ns -= frames * frame_ns;
    // A host that stalled for seconds does not make the scene race to catch up: at most
    // four frames' worth of the speed at once.
    const long most = 4L * std::max(1, speed().numerator / speed().denominator);
    return frames > most ? most : frames;
}

}  // namespace intro
