// SPDX-License-Identifier: MIT
// One study session as every host runs it: the machine, the playback, the hidden layers and
// the panel, and what each control does to them. The host turns its keys into actions,
// tells the session how much real time passed, and draws what it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/time_of_day_text.h"
#include "study/study_controls.h"
#include "study/study_difference.h"
#include "study/study_filler.h"
#include "study/study_layers.h"
#include "study/study_machine.h"
#include "study/study_playback.h"

namespace intro {

// The frames the timeline spans at first: the first ten minutes.
inline constexpr long study_timeline_first_frames = 21000;

// A seek under way.
struct StudySeek {
    long from = 1;     // the frame shown before it began: where stopping it goes back to
    long target = 1;   // the frame it goes to
    long started = 1;  // the frame the machine ran on from (its nearest snapshot)
    bool widen = false;
    // Once there: the first frame at or after this time of day is closed in on (a place typed
    // as a time), and the note says where it went.
    std::optional<TimeOfDay> then_time_of_day;
    bool say_arrival = false;
};

// What is left to the host after an action.
enum class StudyHostTask { none, leave, save_frame, range_out, range_video };

// What `text` names as a place to go to: a frame (a whole number, 1 or more) or a time of day
// of the run (HH:MM:SS.hh).
struct GoToPlace {
    std::optional<long> frame;
    std::optional<TimeOfDay> time_of_day;
};
std::optional<GoToPlace> parse_go_to(std::string_view text);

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

    // Out of study mode, playing on: the run goes on from the frame shown at the scene's own
    // speed, with its sound, as the live run would, in the study run's time: its frames are
    // the capture's for the same start. The host shows the picture alone meanwhile.
    bool playing_on = false;
    void play_on();
    // Back into study mode from playing on: paused at the frame reached.
    void back_to_study();

    // The A-B loop: playing past B goes on from A (backwards, past A from B). It loops when
    // both ends are set.
    std::optional<long> loop_a;
    std::optional<long> loop_b;
    bool looping() const { return loop_a && loop_b; }
    // The probe: the screen pixel whose colour the panel explains when the pointer is over
    // none, set by a click or a tap and moved by keys.
    std::optional<std::pair<int, int>> probe;
    void set_probe(int x, int y);

    // What changed since the previous frame, by effect, shown over the picture (D).
    bool difference_shown = false;
    std::optional<DifferenceView> difference;
    // Brings `difference` to the frame shown (none while it is not shown); a machine of its
    // own goes to the frame before, so the one shown never moves.
    void update_difference();

    // The frame crisp and in the CRT look side by side (C), split at `split_at` 65536ths of
    // the picture's width; the host that shows it draws it (study/study_split.h).
    bool split_shown = false;
    int split_at = 32768;

    // Counts the jumps playing makes (the loop going round), for the sound to start again.
    long loop_jumps = 0;
    // The bookmarked frames, in order.
    std::vector<long> bookmarks;

    // Going to a place typed: the text so far while the host lets the user type it (G opens
    // it); Enter goes, Escape gives up.
    std::optional<std::string> typing;
    void type(std::string_view text);
    void erase_typed();
    void cancel_typed() { typing.reset(); }
    // Goes to the place typed; false (with a note) when the text names none.
    bool go_to_typed();
    // The same as a seek the host runs in slices (begin_go_to).
    bool begin_go_to_typed();

    StudyHostTask apply(StudyAction action);
    // Moves on by the frames due after `elapsed_ns` of real time while playing.
    void advance(std::int64_t elapsed_ns);
    // Goes to `frame` (1 or more), as the timeline does: the timeline's span stays as it is.
    void go_to(long frame);
    // Goes to the first frame at or after `time` (the run's time of day), within a day of
    // the start.
    void go_to_time_of_day(TimeOfDay time);

    // A seek the host runs in slices between its events and redraws, so that a long one
    // shows how far it has come and stops at once when asked. Another begun meanwhile takes
    // its place; `widen`: the timeline widens to hold the target once there, as after a step
    // (the frame a person typed or opened at), not as after a move of the timeline's own.
    void begin_go_to(long frame, bool widen = false);
    bool seeking() const { return seek_.has_value(); }
    const std::optional<StudySeek>& seek() const { return seek_; }
    // Runs up to `frames` more frames of the seek begun; true once it has arrived (or the
    // machine stopped on the way), and no seek is left.
    bool go_on_seeking(long frames);
    // Stops the seek and goes back to the frame shown before it began. The snapshots taken
    // on the way are kept: the same seek again starts from the furthest of them.
    void stop_seek();

    // The frames the timeline spans: the first ten minutes, or further once the frame shown
    // has gone past four fifths of them by playing, by a step or by opening there. A move by
    // the timeline itself never widens it, so that a drag to its end stays at its end instead
    // of chasing an end that moves away with every motion of the pointer.
    long timeline_frames() const { return timeline_frames_; }

    // The frame as shown, with the hidden layers left out.
    VideoState shown() const;

    // The machine filling ahead, when the settings ask for one.
    StudyFiller* filler() { return filler_.get(); }
    const StudyFiller* filler() const { return filler_.get(); }

  private:
    long frame_near_time_of_day(TimeOfDay time) const;
    // Goes to `frame` by a step or by playing, and widens the timeline to hold it.
    void move_to(long frame);
    void widen_timeline();

    long timeline_frames_ = study_timeline_first_frames;
    std::optional<StudySeek> seek_;
    std::shared_ptr<SnapshotStore> store_;
    std::unique_ptr<StudyMachine> before_machine_;  // the frame before, for the difference
    std::unique_ptr<StudyMachine> machine_;
    std::unique_ptr<StudyFiller> filler_;  // goes first: it uses the store the machine shares
};

// The command that captures the frame shown, as a PNG in `folder`.
std::string capture_command_for(const StudyMachine& machine, const std::string& folder);

}  // namespace intro
