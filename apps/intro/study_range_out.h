// SPDX-License-Identifier: MIT
// A range of the run taken out: frames A..B saved as PNGs, each the same bytes as
// `intro-capture --start S --from A --frames B --png FOLDER` writes, or as a video with its
// sound, through the capture's encoder as `... --video FOLDER/range-A-B.mp4` writes it; by a
// machine of its own so that the one shown stays where it is. It goes a few frames a call, so that
// the window keeps drawing (and shows how far it got), and stops when asked; the files it wrote
// stay.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "study/study_machine.h"
#include "study/study_session.h"

namespace intro {

class VideoEncoder;

enum class RangeOutForm { pngs, video };

class StudyRangeOut {
  public:
    // Frames `first`..`last` (1 <= first <= last) of the run from `settings.start`. A video
    // needs ffmpeg on PATH; without it, or when its sound track cannot be written, the range
    // out has stopped at once and error() says why.
    StudyRangeOut(StudySettings settings, long first, long last, std::string folder,
                  RangeOutForm form = RangeOutForm::pngs);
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
    // The capture's command for the same range into the same folder (or video file).
    std::string command() const;
    // The video's file (empty for PNGs).
    const std::string& video_path() const { return video_path_; }
    // What the host shows while it goes ("saving frames 700..900: 45 %"), and what it
    // reports at the end, a line each (the frames saved and the capture's command, or why
    // it stopped).
    std::string progress_note() const;
    std::vector<std::string> report() const;

  private:
    void start_video();
    // Gives the finished video its name; false (error() says why) if ffmpeg failed.
    bool finish_video();

    StudySettings settings_;
    long first_;
    long last_;
    std::string folder_;
    RangeOutForm form_;
    std::string video_path_;
    std::string sound_path_;  // the video's sound track, removed at the end
    std::unique_ptr<VideoEncoder> video_;
    bool finished_ = false;  // the video has its name
    std::unique_ptr<StudyMachine> machine_;
    long saved_ = 0;
    std::string error_;
};

// The range out that E (PNGs) or V (`task` range_video: a video) starts: the session's A-B
// loop of its run, saved into `folder`. The window and the terminal start it alike.
std::unique_ptr<StudyRangeOut> start_range_out(const StudySession& session, StudyHostTask task,
                                               const std::string& folder);

}  // namespace intro
