// SPDX-License-Identifier: MIT
#include "study/seek_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace intro {

SeekProgress seek_progress(const StudySeek& seek, long frame, std::int64_t elapsed_ns) {
    SeekProgress progress;
    progress.seconds_spent = static_cast<double>(elapsed_ns) / 1e9;
    const long total = seek.target - seek.started;
    const long run = frame - seek.started;
    if (total <= 0)
        return progress;
    progress.done = std::clamp(static_cast<double>(run) / static_cast<double>(total), 0.0, 1.0);
    if (run > 0 && elapsed_ns > 0)
        progress.seconds_left = static_cast<double>(seek.target - frame) * progress.seconds_spent /
                                static_cast<double>(run);
    return progress;
}

std::string duration_text(double seconds) {
    char text[64];
    if (seconds < 1)
        return "under a second";
    if (seconds < 90) {
        std::snprintf(text, sizeof text, "about %.0f s", std::round(seconds));
    } else if (seconds < 90 * 60) {
        std::snprintf(text, sizeof text, "about %.0f min", std::round(seconds / 60));
    } else {
        const long minutes = std::lround(seconds / 60);
        std::snprintf(text, sizeof text, "about %ld h %02ld min", minutes / 60, minutes % 60);
    }
    return text;
}

std::string seek_progress_text(const StudySeek& seek, const SeekProgress& progress) {
    char text[96];
    std::snprintf(text, sizeof text, "to frame %ld: %d %%", seek.target,
                  static_cast<int>(progress.done * 100));
    std::string line = text;
    if (progress.seconds_left >= 0)
        line += "\n" + duration_text(progress.seconds_left) + " left";
    return line;
}

}  // namespace intro
