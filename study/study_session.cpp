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
    move_to(frame);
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
    timeline_frames_ = other.timeline_frames_;
    seek_ = other.seek_;
    help_shown = other.help_shown;
    playing_on = other.playing_on;
    note = std::move(other.note);
    machine_ = std::move(other.machine_);
    filler_ = std::move(other.filler_);
    return *this;
}

void StudySession::go_to(long frame) {
    machine_->seek(std::max(1L, frame));
}

void StudySession::begin_go_to(long frame, bool widen) {
    frame = std::max(1L, frame);
    StudySeek seek;
    seek.from = seek_ ? seek_->from : machine_->frame();
    seek.target = frame;
    seek.widen = widen;
    // The restore, if the seek starts from a snapshot: no frame run yet.
    machine_->seek_toward(frame, 0);
    seek.started = machine_->frame();
    seek_ = seek;
}

bool StudySession::go_on_seeking(long frames) {
    if (!seek_)
        return true;
    machine_->seek_toward(seek_->target, frames);
    if (machine_->frame() != seek_->target && !machine_->stopped())
        return false;
    const bool widen = seek_->widen;
    seek_.reset();
    if (widen)
        widen_timeline();
    return true;
}

void StudySession::stop_seek() {
    if (!seek_)
        return;
    const long from = seek_->from;
    seek_.reset();
    go_to(from);
}

void StudySession::move_to(long frame) {
    go_to(frame);
    widen_timeline();
}

void StudySession::widen_timeline() {
    const long frame = machine_->frame();
    timeline_frames_ = std::max(timeline_frames_, frame + frame / 4);
}

void StudySession::play_on() {
    playing_on = true;
    help_shown = false;
    playback.speed_index = normal_speed_index;
    playback.play();
}

void StudySession::back_to_study() {
    playing_on = false;
    playback.pause();
}

StudyHostTask StudySession::apply(StudyAction action) {
    // While a seek is under way there is no frame yet to step or play from: only stopping it,
    // leaving, saving (the host saves the frame it arrives at) and the keys that change no
    // frame act.
    if (seek_) {
        if (action == StudyAction::stop_seek)
            stop_seek();
        if (action == StudyAction::enter_or_leave)
            return StudyHostTask::leave;
        if (action == StudyAction::save_frame)
            return StudyHostTask::save_frame;
        if (action != StudyAction::panel && action != StudyAction::help &&
            !layer_of_action(action) && action != StudyAction::show_every_layer)
            return StudyHostTask::none;
    }
    if (const std::optional<Layer> layer = layer_of_action(action)) {
        layers.toggle(*layer);
        return StudyHostTask::none;
    }
    if (const long frames = frames_of_action(action); frames != 0) {
        // Stepping pauses: the frame stepped to is the one to look at.
        playback.pause();
        move_to(machine_->frame() + frames);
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
            move_to(1);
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
    if (seek_)
        return;
    const long frames = playback.frames_after(elapsed_ns);
    // Frame by frame, so that the machine plays (and sounds) rather than seeks.
    for (long i = 0; i < frames && !machine_->stopped(); ++i)
        machine_->step(1);
    // Only what was played widens it: the host calls this between its timeline's moves too.
    if (frames > 0)
        widen_timeline();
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
