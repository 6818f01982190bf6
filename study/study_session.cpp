// SPDX-License-Identifier: MIT
#include "study/study_session.h"

#include <algorithm>
#include <limits>

// Built without threads (the page's module), no machine fills ahead.
#ifndef INTRO_STUDY_WITHOUT_THREADS
#define INTRO_STUDY_WITHOUT_THREADS 0
#endif

#include "study/study_views.h"

namespace intro {

// Runs a study session over one StudyMachine: actions, typed places, elapsed time and sliced seeks
// all end in moves of that machine, and the picture is read back from it. The machine, the filler
// and the machine used for the difference share one snapshot store. A jump either runs to its end
// at once (go_to) or is begun with begin_go_to and carried on by repeated go_on_seeking calls;
// until it arrives, advance does nothing and apply lets few actions through. go_to leaves the
// timeline's span alone, while move_to and playing forwards widen it. No move refreshes the
// difference, so update_difference has to be called again after the frame has changed.
StudySession::StudySession(StudySettings settings, long frame) {
    auto store =
        std::make_shared<SnapshotStore>(settings.snapshot_interval, settings.snapshot_memory_limit);
    store_ = store;
    machine_ = std::make_unique<StudyMachine>(settings, store);
#if !INTRO_STUDY_WITHOUT_THREADS
    if (settings.fill_ahead_frames > 0)
        filler_ = std::make_unique<StudyFiller>(settings, store, settings.fill_ahead_frames);
#endif
    move_to(frame);
}

StudySession::~StudySession() {
    // The filler works on the shared store, so it ends before the machines and the session's own
    // hold on the store go.
    filler_.reset();
}

StudySession::StudySession(StudySession&&) noexcept = default;

StudySession& StudySession::operator=(StudySession&& other) noexcept {
    // The old filler ends before the store and machine it was made with are replaced below.
    filler_.reset();
    playback = other.playback;
    layers = other.layers;
    panel_shown = other.panel_shown;
    timeline_frames_ = other.timeline_frames_;
    seek_ = other.seek_;
    help_shown = other.help_shown;
    playing_on = other.playing_on;
    note = std::move(other.note);
    loop_a = other.loop_a;
    loop_b = other.loop_b;
    loop_jumps = other.loop_jumps;
    probe = other.probe;
    bookmarks = std::move(other.bookmarks);
    typing = std::move(other.typing);
    difference_shown = other.difference_shown;
    difference = std::move(other.difference);
    store_ = std::move(other.store_);
    before_machine_ = std::move(other.before_machine_);
    machine_ = std::move(other.machine_);
    filler_ = std::move(other.filler_);
    return *this;
}

void StudySession::go_to(long frame) {
    // Frames count from 1, so zero and negative targets become 1; there is no upper limit here.
    machine_->seek(std::max(1L, frame));
}

void StudySession::begin_go_to(long frame, bool widen) {
    frame = std::max(1L, frame);
    StudySeek seek;
    // A seek that replaces another keeps the first one's origin, because the machine now stands at
    // a frame on the way. Begun at 500 towards 9000 and redirected at 3000, it still goes back to
    // 500 when stopped. This must be read before seek_toward moves the machine.
    seek.from = seek_ ? seek_->from : machine_->frame();
    seek.target = frame;
    seek.widen = widen;
    // The restore, if the seek starts from a snapshot: no frame run yet.
    machine_->seek_toward(frame, 0);
    seek.started = machine_->frame();
    seek_ = seek;
}

// Each call runs one slice and leaves seek_ set until the target is reached or the machine stops.
// With no seek under way it answers true, so a loop that waits for arrival ends at once.
bool StudySession::go_on_seeking(long frames) {
    if (!seek_)
        return true;
    machine_->seek_toward(seek_->target, frames);
    if (machine_->frame() != seek_->target && !machine_->stopped())
        return false;
    // The seek is copied and cleared first, so that the work after arrival runs with no seek
    // pending. The order below matters: closing in on a time of day can still change the frame,
    // and both the widening and the note use the final one.
    const StudySeek arrived = *seek_;
    seek_.reset();
    if (arrived.then_time_of_day)
        go_to_time_of_day(*arrived.then_time_of_day);
    if (arrived.widen)
        widen_timeline();
    if (arrived.say_arrival)
        note = "went to frame " + std::to_string(machine_->frame());
    return true;
}

void StudySession::stop_seek() {
    if (!seek_)
        return;
    const long from = seek_->from;
    // The origin is copied out before the reset destroys it. Dropping the seek also drops its
    // pending time of day and arrival note.
    seek_.reset();
    go_to(from);
}

void StudySession::move_to(long frame) {
    go_to(frame);
    widen_timeline();
}

void StudySession::widen_timeline() {
    const long frame = machine_->frame();
    // A quarter is added beyond the frame, which puts it at four fifths of the span: frame 20000
    // gives 25000, while 16800 gives 21000 and so leaves the first span unchanged. The maximum
    // means that going back never shrinks it.
    timeline_frames_ = std::max(timeline_frames_, frame + frame / 4);
}

namespace {

// Hundredths of the run's clock from its start to the time of day of the frame shown.
std::int64_t hundredths_run(const StudyMachine& machine) {
    const std::int64_t now = hundredths_since_midnight(clock_view(machine).time_of_day);
    const std::int64_t start = hundredths_since_midnight(machine.settings().start);
    // In C++ the remainder of a negative number is negative, so a day is added and the remainder
    // taken again. A start at 23:59:00.00 and a clock at 00:01:00.00 give 12000, two minutes,
    // rather than a negative time. The result wraps to 0 after a whole day.
    return ((now - start) % hundredths_per_day + hundredths_per_day) % hundredths_per_day;
}

std::string frame_text(long frame) {
    return std::to_string(frame);
}

}  // namespace

std::optional<GoToPlace> parse_go_to(std::string_view text) {
    GoToPlace place;
    // Nine digits at most keep the value within a 32-bit long. Longer runs of digits fall through
    // to the time parser, which turns them down for lack of colons. "0" is refused as a frame, and
    // leading zeros do no harm: "0120" is 120.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long frame = 0;
        for (const char c : text)
            frame = frame * 10 + (c - '0');
        if (frame < 1)
            return std::nullopt;
        place.frame = frame;
        return place;
    }
    if (const std::optional<TimeOfDay> time = parse_time_of_day_text(text)) {
        place.time_of_day = *time;
        return place;
    }
    return std::nullopt;
}

long StudySession::frame_near_time_of_day(TimeOfDay time) const {
    const std::int64_t start = hundredths_since_midnight(machine_->settings().start);
    const std::int64_t want =
        ((hundredths_since_midnight(time) - start) % hundredths_per_day + hundredths_per_day) %
        hundredths_per_day;
    // A frame is two retraces of 1/70 s: 35 frames a second.
    return std::max(1L, static_cast<long>(want * study_frames_per_second / 100));
}

// Finds the frame in three stages: a few corrected jumps, single steps forward until the clock is
// no longer short of the time, then single steps back to the earliest frame that still satisfies
// it. The frame is changed many times on the way.
void StudySession::go_to_time_of_day(TimeOfDay time) {
    const std::int64_t start = hundredths_since_midnight(machine_->settings().start);
    const std::int64_t want =
        ((hundredths_since_midnight(time) - start) % hundredths_per_day + hundredths_per_day) %
        hundredths_per_day;
    // Guess, then close in.
    long frame = frame_near_time_of_day(time);
    for (int tries = 0; tries < 4; ++tries) {
        go_to(frame);
        const std::int64_t off = want - hundredths_run(*machine_);
        // The clock's error is turned into frames, rounded towards zero: 200 hundredths short
        // moves 70 frames on, while 2 hundredths gives 0 and ends the guessing. The single steps
        // below settle what is left.
        const long move = static_cast<long>(off * study_frames_per_second / 100);
        if (move == 0 || machine_->stopped())
            break;
        frame = std::max(1L, frame + move);
    }
    // A stopped machine cannot get any further, so without that test a time beyond the stop would
    // loop for ever.
    while (hundredths_run(*machine_) < want && !machine_->stopped())
        go_to(machine_->frame() + 1);
    while (machine_->frame() > 1) {
        const long here = machine_->frame();
        // The frame before has to be visited to read its clock. If it is too early, the frame just
        // left was the first that fits, and the machine returns to it; otherwise the search goes
        // on back, at most to frame 1.
        go_to(here - 1);
        if (hundredths_run(*machine_) < want) {
            go_to(here);
            break;
        }
    }
}

void StudySession::type(std::string_view text) {
    if (!typing)
        return;
    for (const char c : text)
        if (((c >= '0' && c <= '9') || c == ':' || c == '.') && typing->size() < 16)
            *typing += c;
}

void StudySession::erase_typed() {
    // Erasing the last character leaves the entry open and empty; closing it takes a reset.
    if (typing && !typing->empty())
        typing->pop_back();
}

bool StudySession::begin_go_to_typed() {
    if (!typing)
        return false;
    const std::optional<GoToPlace> place = parse_go_to(*typing);
    if (!place) {
        // The note quotes the typed text, so it is built before the reset. A text that names no
        // place also closes the entry.
        note = "not a frame or a time of day: " + *typing;
        typing.reset();
        return false;
    }
    typing.reset();
    playback.pause();
    // A time of day: the frame near it first (the long way, as a seek), then closed in on.
    begin_go_to(place->frame ? *place->frame : frame_near_time_of_day(*place->time_of_day), true);
    // begin_go_to installs a fresh seek, so these two are set after it; set earlier, they would be
    // lost. For a typed frame the time is empty and go_on_seeking skips the closing in.
    seek_->then_time_of_day = place->time_of_day;
    seek_->say_arrival = true;
    return true;
}

bool StudySession::go_to_typed() {
    if (!begin_go_to_typed())
        return false;
    // With the largest slice the whole seek runs here and blocks the caller until it arrives or
    // the machine stops.
    while (!go_on_seeking(std::numeric_limits<long>::max())) {
    }
    return true;
}

void StudySession::set_probe(int x, int y) {
    probe = std::make_pair(std::clamp(x, 0, screen_width - 1), std::clamp(y, 0, screen_height - 1));
}

void StudySession::update_difference() {
    if (!difference_shown) {
        difference.reset();
        return;
    }
    const long frame = machine_->frame();
    // The view is kept while the frame stays the same, so calling this at each redraw costs no
    // seek.
    if (difference && difference->frame == frame)
        return;
    // The second machine is made on first use. It shares the snapshot store, so it can start from
    // snapshots already taken rather than run from the beginning.
    if (!before_machine_)
        before_machine_ = std::make_unique<StudyMachine>(machine_->settings(), store_);
    before_machine_->seek(frame - 1);
    difference = difference_view(*machine_, before_machine_->video());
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
        switch (action) {
            case StudyAction::stop_seek:
                stop_seek();
                return StudyHostTask::none;
            case StudyAction::enter_or_leave:
            case StudyAction::save_frame:
            case StudyAction::panel:
            case StudyAction::help:
            case StudyAction::split:
            case StudyAction::show_every_layer:
            case StudyAction::go_to_typed:
            case StudyAction::probe_left:
            case StudyAction::probe_right:
            case StudyAction::probe_up:
            case StudyAction::probe_down:
                break;
            default:
                if (!layer_of_action(action))
                    return StudyHostTask::none;
        }
    }
    if (const std::optional<Layer> layer = layer_of_action(action)) {
        layers.toggle(*layer);
        return StudyHostTask::none;
    }
    // Zero means the action is not a step. A step back past the start ends at frame 1 through
    // go_to's limit.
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
        case StudyAction::range_out:
            if (looping())
                return StudyHostTask::range_out;
            note = "set the loop's A and B first: E saves its frames";
            break;
        case StudyAction::range_video:
            if (looping())
                return StudyHostTask::range_video;
            note = "set the loop's A and B first: V makes its video";
            break;
        case StudyAction::show_every_layer:
            layers = LayerSet{};
            break;
        case StudyAction::help:
            help_shown = !help_shown;
            break;
        case StudyAction::split:
            split_shown = !split_shown;
            break;
        case StudyAction::difference:
            difference_shown = !difference_shown;
            update_difference();
            break;
        case StudyAction::play_backwards:
        case StudyAction::play_forwards:
            playback.backwards = action == StudyAction::play_backwards;
            playback.play();
            break;
        case StudyAction::loop_start:
        case StudyAction::loop_end: {
            const long here = machine_->frame();
            (action == StudyAction::loop_start ? loop_a : loop_b) = here;
            // Ends set the wrong way round are the same loop.
            if (looping() && *loop_b < *loop_a)
                std::swap(loop_a, loop_b);
            // A loop of one frame is not kept: the end set before is dropped and the new one
            // stays. With A at 300, setting B at 300 clears A, and the note says "B at 300".
            if (looping() && *loop_a == *loop_b)
                (action == StudyAction::loop_start ? loop_b : loop_a).reset();
            note = looping() ? "loop " + frame_text(*loop_a) + ".." + frame_text(*loop_b)
                             : std::string(action == StudyAction::loop_start ? "A" : "B") + " at " +
                                   frame_text(here);
            break;
        }
        case StudyAction::loop_clear:
            loop_a.reset();
            loop_b.reset();
            note = "no loop";
            break;
        case StudyAction::bookmark: {
            const long here = machine_->frame();
            // The search needs the bookmarks sorted, and inserting at the place it finds keeps
            // them so. The same action on a marked frame removes the mark, so no frame is listed
            // twice.
            const auto at = std::lower_bound(bookmarks.begin(), bookmarks.end(), here);
            if (at != bookmarks.end() && *at == here) {
                bookmarks.erase(at);
                note = "bookmark at " + frame_text(here) + " removed";
            } else {
                bookmarks.insert(at, here);
                note = "bookmark at " + frame_text(here);
            }
            break;
        }
        case StudyAction::next_bookmark:
        case StudyAction::previous_bookmark: {
            const long here = machine_->frame();
            std::optional<long> to;
            if (action == StudyAction::next_bookmark) {
                // upper_bound passes over a bookmark on the current frame, and lower_bound below
                // stops at it so that the one before is taken. With 100, 200 and 300 and the
                // machine at 200, next is 300 and previous is 100.
                const auto at = std::upper_bound(bookmarks.begin(), bookmarks.end(), here);
                if (at != bookmarks.end())
                    to = *at;
            } else {
                const auto at = std::lower_bound(bookmarks.begin(), bookmarks.end(), here);
                if (at != bookmarks.begin())
                    to = *std::prev(at);
            }
            if (to) {
                playback.pause();
                go_to(*to);
            } else {
                note = action == StudyAction::next_bookmark ? "no bookmark after this frame"
                                                            : "no bookmark before this frame";
            }
            break;
        }
        case StudyAction::go_to_typed:
            typing = std::string();
            break;
        case StudyAction::probe_left:
        case StudyAction::probe_right:
        case StudyAction::probe_up:
        case StudyAction::probe_down: {
            // From the middle of the screen the first time.
            const auto [x, y] = probe.value_or(std::make_pair(160, 100));
            const int dx = action == StudyAction::probe_left    ? -1
                           : action == StudyAction::probe_right ? 1
                                                                : 0;
            const int dy = action == StudyAction::probe_up     ? -1
                           : action == StudyAction::probe_down ? 1
                                                               : 0;
            // The first press just places the probe at the middle, without moving it. Later
            // presses move it one pixel, and set_probe holds it at the screen's edge.
            set_probe(probe ? x + dx : x, probe ? y + dy : y);
            break;
        }
        default:
            break;
    }
    return StudyHostTask::none;
}

void StudySession::advance(std::int64_t elapsed_ns) {
    if (seek_)
        return;
    const long frames = playback.frames_after(elapsed_ns);
    if (frames == 0)
        return;
    if (playback.backwards) {
        // Backwards in one seek to the frame due: each step back is a seek anyway.
        long frame = machine_->frame();
        for (long i = 0; i < frames; ++i) {
            // The jump to B uses up one of the frames due. In a loop of 100..110 at frame 101 with
            // three due, the frames are 100, 110 and 109, with one jump counted.
            if (looping() && frame <= *loop_a) {
                frame = *loop_b;
                ++loop_jumps;
            } else if (frame > 1)
                --frame;
        }
        go_to(frame);
        if (frame == 1)
            playback.pause();  // at the start there is nothing further back
        return;
    }
    // Frame by frame, so that the machine plays (and sounds) rather than seeks.
    for (long i = 0; i < frames && !machine_->stopped(); ++i) {
        // The test comes before the step, so B itself is played and the jump to A takes the next
        // frame due. In a loop of 100..110 at 109 with three due, the machine goes to 110, 100 and
        // 101.
        if (looping() && machine_->frame() >= *loop_b) {
            go_to(*loop_a);
            ++loop_jumps;
        } else
            machine_->step(1);
    }
    // Only what was played widens it: the host calls this between its timeline's moves too.
    widen_timeline();
}

VideoState StudySession::shown() const {
    // The picture is made from the machine's present state with the hidden layers as an argument,
    // so toggling a layer needs no seek.
    return shown_frame(machine_->demo(), machine_->scene(), layers);
}

std::string capture_command_for(const StudyMachine& machine, const std::string& folder) {
    // Frame numbers count from the run's start, so the command carries that start along with the
    // frame.
    const std::string frame = std::to_string(machine.frame());
    return "intro-capture --start " + time_of_day_text(machine.settings().start) + " --from " +
           frame + " --frames " + frame + " --png " + folder;
}

}  // namespace intro
