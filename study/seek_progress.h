// SPDX-License-Identifier: MIT
// How a long seek is shown while it runs: how far it has come, and how long it has left at
// the pace it has kept so far, in words a person reads at a glance; and the slices of real
// time a host runs it in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "study/study_session.h"

namespace intro {

struct SeekProgress {
    double done = 0;           // 0 to 1
    double seconds_left = -1;  // below 0 while there is no pace to go by yet
    double seconds_spent = 0;
};

// `frame`: where the machine stands now; `elapsed_ns`: the real time since the seek began.
SeekProgress seek_progress(const StudySeek& seek, long frame, std::int64_t elapsed_ns);

// "under a second", "about 40 s", "about 3 min", "about 2 h 05 min".
std::string duration_text(double seconds);

// "to frame 100000000: 3 %", then on a line of its own "about 54 min left" once that is known.
std::string seek_progress_text(const StudySeek& seek, const SeekProgress& progress);

// A seek a host runs in slices of its own real time, between its events and redraws: it
// keeps when the seek began, what to show of its progress, and says its pace once.
class SeekInSlices {
  public:
    // The host began a seek (session.begin_go_to) at `now_ns` on its clock.
    void begin(std::int64_t now_ns);
    // Runs the session's seek on, 100 frames at a time, until it arrives or `slice_ns` have
    // gone by on `now_ns`. True while it is still under way.
    bool run(StudySession& session, std::int64_t slice_ns,
             const std::function<std::int64_t()>& now_ns);
    // The progress to show, in lines (empty before the first slice that did not arrive).
    const std::string& progress_text() const { return progress_text_; }
    // Once a tenth of a second in, when the whole seek takes more than a second: the line
    // that says how long, given once a seek.
    std::optional<std::string> take_pace_line();

  private:
    std::int64_t began_ns_ = 0;
    std::string progress_text_;
    std::optional<std::string> pace_line_;
    bool pace_said_ = false;
};

}  // namespace intro
