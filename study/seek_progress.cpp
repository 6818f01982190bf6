// SPDX-License-Identifier: MIT
#include "study/seek_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace intro {

// Measures a long seek, puts it into words and runs it in slices of real time. SeekInSlices::run
// advances the session, then passes its frame and the elapsed time to seek_progress and the result
// to seek_progress_text. The host must call begin before the first run of each seek, since the
// start time, the text and the pace line are kept between slices.
SeekProgress seek_progress(const StudySeek& seek, long frame, std::int64_t elapsed_ns) {
    SeekProgress progress;
    progress.seconds_spent = static_cast<double>(elapsed_ns) / 1e9;
    const long total = seek.target - seek.started;
    const long run = frame - seek.started;
    // Keeps the division below from a zero total; the result then has done 0 and no pace.
    if (total <= 0)
        return progress;
    progress.done = std::clamp(static_cast<double>(run) / static_cast<double>(total), 0.0, 1.0);
    // The average pace so far is carried forward: 250 of 1000 frames in 2 s leaves 750 * 2 / 250 =
    // 6 s.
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
        // Rounding to whole minutes before splitting keeps the remainder below 60: 7199 s gives
        // 120 minutes, so "2 h 00 min".
        const long minutes = std::lround(seconds / 60);
        std::snprintf(text, sizeof text, "about %ld h %02ld min", minutes / 60, minutes % 60);
    }
    return text;
}

std::string seek_progress_text(const StudySeek& seek, const SeekProgress& progress) {
    char text[96];
    // The cast rounds down, so 99.9 % reads 99 %.
    std::snprintf(text, sizeof text, "to frame %ld: %d %%", seek.target,
                  static_cast<int>(progress.done * 100));
    std::string line = text;
    if (progress.seconds_left >= 0)
        line += "\n" + duration_text(progress.seconds_left) + " left";
    return line;
}

namespace {

constexpr long frames_a_run = 100;                   // a few milliseconds
constexpr std::int64_t pace_known_ns = 100'000'000;  // a tenth of a second

}  // namespace

void SeekInSlices::begin(std::int64_t now_ns) {
    began_ns_ = now_ns;
    progress_text_.clear();
    pace_line_.reset();
    pace_said_ = false;
}

// Runs at least one batch, even for a slice of 0. On arrival it returns at once and leaves the
// last progress text standing.
bool SeekInSlices::run(StudySession& session, std::int64_t slice_ns,
                       const std::function<std::int64_t()>& now_ns) {
    const std::int64_t slice_began = now_ns();
    do {
        if (session.go_on_seeking(frames_a_run))
            return false;
    } while (now_ns() - slice_began < slice_ns);
    const StudySeek& seek = *session.seek();
    const std::int64_t elapsed = now_ns() - began_ns_;
    const SeekProgress progress = seek_progress(seek, session.machine().frame(), elapsed);
    progress_text_ = seek_progress_text(seek, progress) + "\nBackspace stops it, ESC ends";
    // Decided once a seek: the flag is set even when the total is too short to be worth a line.
    if (!pace_said_ && elapsed >= pace_known_ns && progress.seconds_left >= 0) {
        pace_said_ = true;
        const double total = progress.seconds_spent + progress.seconds_left;
        if (total > 1.0)
            pace_line_ = "going to frame " + std::to_string(seek.target) + " takes " +
                         duration_text(total) + "; Backspace stops it there, ESC ends";
    }
    return true;
}

std::optional<std::string> SeekInSlices::take_pace_line() {
    std::optional<std::string> line = std::move(pace_line_);
    // A moved-from optional still holds a value, so without the reset the next call would return a
    // line again.
    pace_line_.reset();
    return line;
}

}  // namespace intro
