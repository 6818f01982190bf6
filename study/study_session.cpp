// SPDX-License-Identifier: MIT
#include "study/study_session.h"

#include <algorithm>

// Built without threads (the page's module), no machine fills ahead.
#ifndef INTRO_STUDY_WITHOUT_THREADS
#define INTRO_STUDY_WITHOUT_THREADS 0
#endif

#include "study/study_views.h"

namespace intro {

StudySession::StudySession(StudySettings settings, long frame) {
    auto store =
        std::make_shared<SnapshotStore>(settings.snapshot_interval, settings.snapshot_memory_limit);
    machine_ = std::make_unique<StudyMachine>(settings, store);
#if !INTRO_STUDY_WITHOUT_THREADS
    if (settings.fill_ahead_frames > 0)
        filler_ = std::make_unique<StudyFiller>(settings, store, settings.fill_ahead_frames);
#endif
    go_to(frame);
}

StudySession::~StudySession() {
    filler_.reset();
}

StudySession::StudySession(StudySession&&) noexcept = default;

StudySession& StudySession::operator=(StudySession&& other) noexcept {
    filler_.reset();
    playback = other.playback;
    layers = other.layers;
    panel_shown = other.panel_shown;
    help_shown = other.help_shown;
    note = std::move(other.note);
    machine_ = std::move(other.machine_);
    filler_ = std::move(other.filler_);
    return *this;
}

void StudySession::go_to(long frame) {
    machine_->seek(std::max(1L, frame));
}

StudyHostTask StudySession::apply(StudyAction action) {
    if (const std::optional<Layer> layer = layer_of_action(action)) {
        layers.toggle(*layer);
        return StudyHostTask::none;
    }
    if (const long frames = frames_of_action(action); frames != 0) {
        // Stepping pauses: the frame stepped to is the one to look at.
        playback.pause();
        go_to(machine_->frame() + frames);
        return StudyHostTask::none;
    }
    switch (action) {
        case StudyAction::enter_or_leave:
            return StudyHostTask::leave;
        case StudyAction::play_or_pause:
            playback.toggle();
            break;
        case StudyAction::to_start:
            playback.pause();
            go_to(1);
            break;
        case StudyAction::slower:
            playback.slower();
            break;
        case StudyAction::faster:
            playback.faster();
            break;
        case StudyAction::panel:
            panel_shown = !panel_shown;
            break;
        case StudyAction::save_frame:
            return StudyHostTask::save_frame;
        case StudyAction::show_every_layer:
            layers = LayerSet{};
            break;
        case StudyAction::help:
            help_shown = !help_shown;
            break;
        default:
            break;
    }
    return StudyHostTask::none;
}

void StudySession::advance(std::int64_t elapsed_ns) {
    const long frames = playback.frames_after(elapsed_ns);
    // Frame by frame, so that the machine plays (and sounds) rather than seeks.
    for (long i = 0; i < frames && !machine_->stopped(); ++i)
        machine_->step(1);
}

VideoState StudySession::shown() const {
    return shown_frame(machine_->demo(), machine_->scene(), layers);
}

std::string capture_command_for(const StudyMachine& machine, const std::string& folder) {
    const std::string frame = std::to_string(machine.frame());
    return "intro-capture --start " + time_of_day_text(machine.settings().start) + " --from " +
           frame + " --frames " + frame + " --png " + folder;
}

}  // namespace intro
