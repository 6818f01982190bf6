// SPDX-License-Identifier: MIT
// One study session as every host runs it: the machine, the playback, the hidden layers and
// the panel, and what each control does to them. The host turns its keys into actions,
// tells the session how much real time passed, and draws what it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "study/study_controls.h"
#include "study/study_filler.h"
#include "study/study_layers.h"
#include "study/study_machine.h"
#include "study/study_playback.h"

namespace intro {

// What is left to the host after an action.
enum class StudyHostTask { none, leave, save_frame };

class StudySession {
  public:
    // Opens paused at `frame` (1 or more) of the run from `settings.start`.
    explicit StudySession(StudySettings settings, long frame = 1);
    ~StudySession();
    StudySession(StudySession&&) noexcept;
    StudySession& operator=(StudySession&&) noexcept;

    StudyMachine& machine() { return *machine_; }
    const StudyMachine& machine() const { return *machine_; }

    StudyPlayback playback;
    LayerSet layers;
    bool panel_shown = true;
    bool help_shown = false;  // the list of the controls, over the picture
    std::string note;         // what the host last did (a frame saved), under the picture

    StudyHostTask apply(StudyAction action);
    // Moves on by the frames due after `elapsed_ns` of real time while playing.
    void advance(std::int64_t elapsed_ns);
    // Goes to `frame` (1 or more), as the timeline does.
    void go_to(long frame);

    // The frame as shown, with the hidden layers left out.
    VideoState shown() const;

    // The machine filling ahead, when the settings ask for one.
    StudyFiller* filler() { return filler_.get(); }
    const StudyFiller* filler() const { return filler_.get(); }

  private:
    std::unique_ptr<StudyMachine> machine_;
    std::unique_ptr<StudyFiller> filler_;  // goes first: it uses the store the machine shares
};

// The command that captures the frame shown, as a PNG in `folder`.
std::string capture_command_for(const StudyMachine& machine, const std::string& folder);

}  // namespace intro
