// SPDX-License-Identifier: MIT
// How a long seek is shown while it runs: how far it has come, and how long it has left at
// the pace it has kept so far, in words a person reads at a glance.
#pragma once

#include <cstdint>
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

}  // namespace intro
