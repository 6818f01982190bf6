// SPDX-License-Identifier: MIT
#include "apps/intro/study_range_out.h"

#include <algorithm>
#include <utility>

#include "apps/intro/study_frame_file.h"
#include "capture/output_file.h"
#include "capture/png_sequence.h"
#include "platform/time_of_day_text.h"

namespace intro {

StudyRangeOut::StudyRangeOut(StudySettings settings, long first, long last, std::string folder)
    : settings_(settings),
      first_(std::max(1L, std::min(first, last))),
      last_(std::max(first_, std::max(first, last))),
      folder_(std::move(folder)) {
    settings_.fill_ahead_frames = 0;  // one machine, its own snapshots
    machine_ = std::make_unique<StudyMachine>(settings_);
}

StudyRangeOut::~StudyRangeOut() = default;

bool StudyRangeOut::step(long frames) {
    if (done() || !error_.empty())
        return false;
    for (long budget = frames; budget > 0 && !done();) {
        const long frame = machine_->frame();
        if (frame + 1 < first_) {
            // Up to the range unwritten, as the capture runs the frames before --from.
            const long to = std::min(first_ - 1, frame + budget);
            budget -= to - frame;
            machine_->seek(to);
            continue;
        }
        machine_->step(1);
        --budget;
        if (machine_->stopped()) {
            error_ = "the scene stopped at frame " + std::to_string(machine_->frame());
            return false;
        }
        try {
            save_frame_png(machine_->video(), png_frame_path(folder_, machine_->frame()));
        } catch (const OutputError& failure) {
            error_ = failure.what();
            return false;
        }
        ++saved_;
    }
    return !done();
}

int StudyRangeOut::percent() const {
    const long total = last_;  // the frames run, from the first of the run to the last saved
    const long run = std::min(machine_->frame(), last_);
    return static_cast<int>(total > 0 ? run * 100 / total : 100);
}

std::string StudyRangeOut::progress_note() const {
    return "saving frames " + std::to_string(first_) + ".." + std::to_string(last_) + ": " +
           std::to_string(percent()) + " % (E stops)";
}

std::vector<std::string> StudyRangeOut::report() const {
    const std::string range = std::to_string(first_) + ".." + std::to_string(last_);
    if (!error_.empty())
        return {"frames " + range + " not all saved (" + std::to_string(saved_) + "): " + error_};
    if (!done())
        return {"stopped saving frames " + range + ": " + std::to_string(saved_) + " saved"};
    return {"saved frames " + range + " in " + folder_, "  the same frames: " + command()};
}

std::string StudyRangeOut::command() const {
    return "intro-capture --start " + time_of_day_text(settings_.start) + " --from " +
           std::to_string(first_) + " --frames " + std::to_string(last_) + " --png " + folder_;
}

}  // namespace intro
