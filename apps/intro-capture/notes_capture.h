// SPDX-License-Identifier: MIT
// The music entries the player took in the written stretch, one line each:
// "tick kind duration divisor", tick counted from 1 at the start of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/intro-capture/capture_stretch.h"
#include "capture/output_file.h"
#include "runtime/music_player.h"

namespace intro {

class NotesCapture {
  public:
    // Opens the file; throws OutputError.
    NotesCapture(const std::string& path, CaptureStretch stretch);

    void note_taken(std::int64_t tick, const QueueEntry& entry);
    void frame_finished(long frame, std::int64_t end_units);
    void finish() { file_.publish(); }

  private:
    struct Taken {
        std::int64_t tick;
        QueueEntry entry;
    };
    void write(const Taken& taken);

    CaptureStretch stretch_;
    OutputFile file_;
    // Entries whose frame is not known yet: the stretch's start is known only when its
    // first frame has finished.
    std::vector<Taken> pending_;
    bool done_ = false;
};

}  // namespace intro
