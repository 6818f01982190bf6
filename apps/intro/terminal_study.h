// SPDX-License-Identifier: MIT
// Study mode in the terminal (`intro --terminal --study`): the session run on the terminal
// host, its frame shown as the terminal shows the scene, the study keys read from the
// terminal's keys, and a status line (with the panel's figures where the terminal has the
// rows) kept under the picture. S saves the frame as the window does; what study mode
// reports is written on standard error once the terminal is given back. A far frame is gone
// to in slices between the terminal's keys, with its progress in the status lines, so that
// ESC, Ctrl-C, an end signal or Backspace stop it at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/intro/study_range_out.h"
#include "apps/intro/study_window_sound.h"
#include "hosts/terminal/picture_fit.h"
#include "platform/platform.h"
#include "study/seek_progress.h"
#include "study/study_session.h"

namespace intro {

struct TerminalStudyOptions {
    StudySettings settings;
    long frame = 1;
    std::string save_folder = ".";
    bool sound = true;  // try an audio device for speed 1
    SoundSettings sound_settings;
    // The sound as the terminal's sound keys (F7 to F10, the host's) have left it, asked for
    // each frame so that the study sound follows them.
    std::function<SoundSettings()> current_sound;
};

// The lines kept under the picture for a terminal of `size`: the status line, the note or
// the place being typed (or a long seek's `progress`, in its place), and the panel's figures
// (or the controls, with the help shown) as far as the rows allow.
std::vector<std::string> terminal_study_lines(const StudySession& session, const TerminalSize& size,
                                              const std::string& progress = {});

class TerminalStudy {
  public:
    explicit TerminalStudy(const TerminalStudyOptions& options);

    // Runs study mode on `platform` until ESC or an end asked from outside, then shows the
    // closing screen. Returns the exit code (0).
    int run(Platform& platform);

    const StudySession& session() const { return session_; }
    void follow_sound(std::function<SoundSettings()> current) {
        options_.current_sound = std::move(current);
    }
    // A long seek's progress while one runs (in lines), empty otherwise.
    std::string progress() const;
    // What study mode reported (frames saved, their capture commands), for standard error.
    const std::vector<std::string>& reports() const { return reports_; }

  private:
    // False when the key ends study mode.
    bool key(const Key& key);
    void save();
    void finish_range_out();
    void seek_begun();

    TerminalStudyOptions options_;
    StudySession session_;
    SeekInSlices seek_slices_;
    bool save_on_arrival_ = false;
    std::vector<std::string> reports_;
    std::unique_ptr<StudyRangeOut> range_out_;
    std::unique_ptr<StudyWindowSound> sound_;
    bool jumped_ = true;  // the frame shown is not where playing went on from
};

}  // namespace intro
