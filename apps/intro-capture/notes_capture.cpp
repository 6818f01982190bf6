// SPDX-License-Identifier: MIT
#include "apps/intro-capture/notes_capture.h"

#include <cstdio>

namespace intro {

// Writes a text line for each queue entry taken within the stretch. note_taken only holds entries
// back, because their place is settled when frame_finished brings the frame's end time; that call
// then drops or writes them. Once the stretch's last frame is finished, later entries are ignored.
NotesCapture::NotesCapture(const std::string& path, CaptureStretch stretch)
    : stretch_(stretch), file_(path) {}

void NotesCapture::note_taken(std::int64_t tick, const QueueEntry& entry) {
    if (!done_)
        pending_.push_back({tick, entry});
}

void NotesCapture::frame_finished(long frame, std::int64_t end_units) {
    if (done_ || frame < stretch_.first) {
        // Entries before this frame's end lie before the stretch, which starts no earlier.
        std::erase_if(pending_,
                      [&](const Taken& t) { return t.tick * units_per_tick < end_units; });
        return;
    }
    // Only the first frame needs a lower bound; afterwards the list was emptied at the previous
    // frame's end.
    const std::int64_t start_units = frame == stretch_.first ? end_units - units_per_frame : 0;
    for (const Taken& taken : pending_) {
        if (taken.tick * units_per_tick >= start_units)
            write(taken);
    }
    pending_.clear();
    if (frame >= stretch_.last)
        done_ = true;
}

void NotesCapture::write(const Taken& taken) {
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "%lld %d %d %d\n", static_cast<long long>(taken.tick),
                      taken.entry.kind, taken.entry.duration_ticks, taken.entry.divisor);
    file_.write(line, static_cast<std::size_t>(n));
}

}  // namespace intro
