// SPDX-License-Identifier: MIT
#include "apps/intro/study_range_out.h"

#include <algorithm>
#include <utility>

#include "apps/intro-capture/capture_run.h"
#include "apps/intro/study_frame_file.h"
#include "capture/output_file.h"
#include "capture/png_sequence.h"
#include "capture/video_encoder.h"
#include "hosts/os/file_system.h"
#include "hosts/os/program_search.h"
#include "hosts/os/system_info.h"
#include "platform/time_of_day_text.h"

namespace intro {

namespace {

// Runs a study machine of its own over a range of frames and saves them, either as one PNG each or
// as an mp4 made by ffmpeg. The constructor puts the range in order and, for a video, makes the
// sound track and the encoder; step is then called with a budget of frames until it returns false,
// and report tells how it went. A failure is kept in error_, which ends the stepping and decides
// the report. The sound track is a temporary file, removed when the video is finished or the
// object goes.
std::string six_digits(long frame) {
    std::string text = std::to_string(frame);
    return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
}

}  // namespace

// The ends may come in either order and are raised to at least 1: 90 and 30 give 30..90, 0 and -5
// give 1..1. last_ is worked out from first_, so first_ must be declared before it in the class.
StudyRangeOut::StudyRangeOut(StudySettings settings, long first, long last, std::string folder,
                             RangeOutForm form)
    : settings_(settings),
      first_(std::max(1L, std::min(first, last))),
      last_(std::max(first_, std::max(first, last))),
      folder_(std::move(folder)),
      form_(form) {
    settings_.fill_ahead_frames = 0;  // one machine, its own snapshots
    machine_ = std::make_unique<StudyMachine>(settings_);
    if (form_ == RangeOutForm::video)
        start_video();
}

// A video not finished is dropped by its encoder; the sound track goes either way.
StudyRangeOut::~StudyRangeOut() {
    // The encoder goes before the sound file it was given.
    video_.reset();
    if (!sound_path_.empty())
        remove_file(sound_path_);
}

void StudyRangeOut::start_video() {
    video_path_ = (folder_.empty() ? std::string(".") : folder_) + "/range-" + six_digits(first_) +
                  "-" + six_digits(last_) + ".mp4";
    const std::string ffmpeg = find_program("ffmpeg", environment_variable("PATH"));
    if (ffmpeg.empty()) {
        error_ = "a video needs ffmpeg, which is not on PATH";
        return;
    }
    CaptureOptions options;
    options.start = settings_.start;
    options.from = first_;
    // The last frame's number, not the length of the range: 30..90 sets from to 30 and frames to
    // 90, as command() prints them.
    options.frames = last_;
    options.video = video_path_;
    try {
        // The sound track is whole before the frames go to ffmpeg, as the capture's is.
        sound_path_ = create_temp_beside(video_path_, ".wav");
        capture_video_sound(options, sound_path_);
        video_ = std::make_unique<VideoEncoder>(ffmpeg, video_settings_of(options), sound_path_);
    } catch (const OutputError& failure) {
        // If the sound file was already made, sound_path_ still names it, and the destructor
        // removes it.
        error_ = failure.what();
    }
}

bool StudyRangeOut::finish_video() {
    try {
        video_->finish();
        finished_ = true;
    } catch (const OutputError& failure) {
        error_ = failure.what();
    }
    // Done after success and failure alike. Clearing the path keeps the destructor from removing
    // the file a second time.
    video_.reset();
    remove_file(sound_path_);
    sound_path_.clear();
    return finished_;
}

bool StudyRangeOut::step(long frames) {
    if (done() || !error_.empty())
        return false;
    for (long budget = frames; budget > 0 && !done();) {
        const long frame = machine_->frame();
        // Stops one frame short, so that the next step lands on first_. The run-up uses the budget
        // too: with first_ 100 and 60 frames a call, starting at frame 0, the first call seeks to
        // 60; the second seeks to 99 for 39 and saves 100 to 120 with the other 21.
        if (frame + 1 < first_) {
            // Up to the range unwritten, as the capture runs the frames before --from.
            const long to = std::min(first_ - 1, frame + budget);
            budget -= to - frame;
            machine_->seek(to);
            continue;
        }
        machine_->step(1);
        --budget;
        // Asked before saving, so the frame at which the scene stopped is not written.
        if (machine_->stopped()) {
            error_ = "the scene stopped at frame " + std::to_string(machine_->frame());
            return false;
        }
        try {
            if (video_)
                video_->add_frame(machine_->video());
            else
                save_frame_png(machine_->video(), png_frame_path(folder_, machine_->frame()));
        } catch (const OutputError& failure) {
            error_ = failure.what();
            return false;
        }
        ++saved_;
    }
    // The call that adds the last frame also finishes the video. It returns false either way;
    // finished_ and error_ tell which it was.
    if (done() && video_ && !finish_video())
        return false;
    return !done();
}

// Counts the run-up as well as the saved frames: for 30..90, frame 45 is 50 percent.
int StudyRangeOut::percent() const {
    const long total = last_;  // the frames run, from the first of the run to the last saved
    const long run = std::min(machine_->frame(), last_);
    return static_cast<int>(total > 0 ? run * 100 / total : 100);
}

std::string StudyRangeOut::progress_note() const {
    return std::string(form_ == RangeOutForm::video ? "making the video of frames "
                                                    : "saving frames ") +
           std::to_string(first_) + ".." + std::to_string(last_) + ": " +
           std::to_string(percent()) +
           (form_ == RangeOutForm::video ? " % (V stops)" : " % (E stops)");
}

std::vector<std::string> StudyRangeOut::report() const {
    const std::string range = std::to_string(first_) + ".." + std::to_string(last_);
    if (form_ == RangeOutForm::video) {
        // An error comes first, as it may also have kept the range from being completed.
        if (!error_.empty())
            return {"no video of frames " + range + ": " + error_};
        if (!finished_)
            return {"stopped the video of frames " + range + ": no file written"};
        return {"saved frames " + range + " as " + video_path_, "  the same video: " + command()};
    }
    if (!error_.empty())
        return {"frames " + range + " not all saved (" + std::to_string(saved_) + "): " + error_};
    if (!done())
        return {"stopped saving frames " + range + ": " + std::to_string(saved_) + " saved"};
    return {"saved frames " + range + " in " + folder_, "  the same frames: " + command()};
}

std::string StudyRangeOut::command() const {
    return "intro-capture --start " + time_of_day_text(settings_.start) + " --from " +
           std::to_string(first_) + " --frames " + std::to_string(last_) +
           (form_ == RangeOutForm::video ? " --video " + video_path_ : " --png " + folder_);
}

// An end of the loop that is not set counts as frame 1, so with only loop_b at 50 the range is
// 1..50.
std::unique_ptr<StudyRangeOut> start_range_out(const StudySession& session, StudyHostTask task,
                                               const std::string& folder) {
    return std::make_unique<StudyRangeOut>(
        session.machine().settings(), session.loop_a.value_or(1), session.loop_b.value_or(1),
        folder, task == StudyHostTask::range_video ? RangeOutForm::video : RangeOutForm::pngs);
}

}  // namespace intro
