// SPDX-License-Identifier: MIT
#include "apps/intro-capture/progress_line.h"

#include <cmath>

namespace intro {

namespace {

// Words a capture's progress and draws it on a stream. The text functions work from counts and
// seconds alone; ProgressLine adds the time since its construction and lets its mode decide what
// is written. drawn_ tells whether an unended live line stands on the stream: update() sets it,
// finish() and interrupt() clear it.
std::string seconds_text(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else {
        // Rounded before it is split, so the seconds part stays below 60: 119.6 gives 120, shown
        // as 2:00.
        const long whole = std::lround(seconds);
        std::snprintf(text, sizeof text, "%ld:%02ld min", whole / 60, whole % 60);
    }
    return text;
}

std::string rate_text(double frames_per_second) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f frames/s", frames_per_second);
    return text;
}

}  // namespace

std::string progress_text(long done, long total, double elapsed_seconds) {
    std::string text = "frame " + std::to_string(done) + "/" + std::to_string(total);
    // Without a frame or elapsed time there is no rate to divide by. With 100 of 300 frames after
    // 2 s, the rate is 50 and 200 / 50 = 4.0 s are left.
    if (done > 0 && elapsed_seconds > 0) {
        const double rate = done / elapsed_seconds;
        text += ", " + rate_text(rate) + ", " + seconds_text((total - done) / rate) + " left";
    }
    return text;
}

std::string summary_text(long frames, double elapsed_seconds) {
    std::string text = std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " in " +
                       seconds_text(elapsed_seconds);
    if (frames > 0 && elapsed_seconds > 0)
        text += ", " + rate_text(frames / elapsed_seconds);
    return text;
}

ProgressLine::ProgressLine(long total, Mode mode, std::FILE* out)
    : total_(total), mode_(mode), out_(out), start_(std::chrono::steady_clock::now()) {}

double ProgressLine::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::update(long done) {
    if (mode_ != Mode::live)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw, and the one after an interrupt(), does not wait for the interval.
    if (drawn_ && now - last_drawn_ < std::chrono::milliseconds(100))
        return;
    last_drawn_ = now;
    drawn_ = true;
    // "\033[K" clears what a longer line before left standing.
    std::fprintf(out_, "\rintro-capture: %s\033[K", progress_text(done, total_, elapsed()).c_str());
    std::fflush(out_);
}

void ProgressLine::finish(long done) {
    if (mode_ == Mode::quiet)
        return;
    // The erasing codes are sent only over a live line, so a log gets plain text.
    std::fprintf(out_, "%sintro-capture: %s\n", drawn_ ? "\r\033[K" : "",
                 summary_text(done, elapsed()).c_str());
    std::fflush(out_);
    drawn_ = false;
}

void ProgressLine::interrupt() {
    if (drawn_) {
        std::fputs("\n", out_);
        drawn_ = false;
    }
}

}  // namespace intro
