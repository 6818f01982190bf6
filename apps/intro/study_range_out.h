// SPDX-License-Identifier: MIT
// A range of the run taken out: frames A..B saved as PNGs, each the same bytes as
// `intro-capture --start S --from A --frames B --png FOLDER` writes, by a machine of its own
// so that the one shown stays where it is. It goes a few frames a call, so that the window
// keeps drawing (and shows how far it got), and stops when asked; the files it wrote stay.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "study/study_machine.h"

namespace intro {

class StudyRangeOut {
  public:
    // Frames `first`..`last` (1 <= first <= last) of the run from `settings.start`.
    StudyRangeOut(StudySettings settings, long first, long last, std::string folder);
    ~StudyRangeOut();

    // Runs on by at most `frames` frames, saving those of the range; false once every frame
    // is saved or a save failed (error() says why).
    bool step(long frames);

    long first() const { return first_; }
    long last() const { return last_; }
    long saved() const { return saved_; }  // frames saved so far
    bool done() const { return saved_ == last_ - first_ + 1; }
    const std::string& error() const { return error_; }
    // The frames saved so far of the range, and the running up to its first frame, 0..100.
    int percent() const;
    // The capture's command for the same range into the same folder.
    std::string command() const;
    // What the host shows while it goes ("saving frames 700..900: 45 %"), and what it
    // reports at the end, a line each (the frames saved and the capture's command, or why
    // it stopped).
    std::string progress_note() const;
    std::vector<std::string> report() const;

  private:
    StudySettings settings_;
    long first_;
    long last_;
    std::string folder_;
    std::unique_ptr<StudyMachine> machine_;
    long saved_ = 0;
    std::string error_;
};

}  // namespace intro
