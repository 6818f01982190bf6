// SPDX-License-Identifier: MIT
// The progress of a capture on standard error: on a terminal one line redrawn in place
// ("\r") about ten times a second; elsewhere (a log, a pipe) only the summary at the end.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace intro {

// "frame 120/350, 290 frames/s, 0.8 s left" (the rate and the time left once known).
std::string progress_text(long done, long total, double elapsed_seconds);
// "350 frames in 1.2 s, 290 frames/s".
std::string summary_text(long frames, double elapsed_seconds);

class ProgressLine {
  public:
    enum class Mode { quiet, summary, live };

    ProgressLine(long total, Mode mode, std::FILE* out = stderr);

    void update(long done);
    // The summary line (replacing the live line).
    void finish(long done);
    // Ends a live line so that a message can follow on a line of its own.
    void interrupt();

  private:
    double elapsed() const;

    long total_;
    Mode mode_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_drawn_;
    bool drawn_ = false;
};

}  // namespace intro
