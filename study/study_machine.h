// SPDX-License-Identifier: MIT
// The study machine: the program on the headless host in virtual time, as the capture runs
// it, from a chosen time of day, so that its frame N is the capture's frame N to the byte.
// It runs forward frame by frame and goes to any frame by restoring the nearest snapshot of
// the whole machine taken on the way (by it, or by another machine of the same run sharing
// its store) and running on from there, so a step back costs no more than a seek.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "demo/demo_state.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"
#include "study/machine_snapshot.h"
#include "study/snapshot_store.h"

namespace intro {

inline constexpr long study_frames_per_second = 35;

struct StudySettings {
    TimeOfDay start{12, 0, 0, 0};
    // A snapshot every this many frames, as far as the run has gone ...
    long snapshot_interval = 100;
    // ... and never more than this in all: past it every other snapshot is dropped and the
    // interval doubles.
    std::size_t snapshot_memory_limit = std::size_t{64} << 20;
    // Snapshots the machine keeps for itself, outside the shared store, at
    // `snapshot_interval` apart however far the store has thinned: the last this many it ran
    // through, either way. A step back far into a run then costs no more than one near its
    // start. 0: none (a machine nobody looks at, such as the one filling ahead); at most 64.
    std::size_t nearby_snapshots = 64;
    // Frames a second machine runs through on a thread of its own as soon as the session
    // opens, taking the snapshots ahead of the one shown (0: none; a build without threads
    // leaves it at 0).
    long fill_ahead_frames = 0;
};

class StudyMachine {
  public:
    // `store`: the snapshots shared with other machines of the same run (a store of its own
    // when null).
    explicit StudyMachine(StudySettings settings = {},
                          std::shared_ptr<SnapshotStore> store = nullptr);
    StudyMachine(const StudyMachine&) = delete;
    StudyMachine& operator=(const StudyMachine&) = delete;

    // The frame shown: frames finished since the scene was set up (0 before the first).
    long frame() const { return frame_; }
    // Goes to `target` (0 or more); a machine stopped by a run-time error stays where it
    // stopped. Returns the frame reached.
    long seek(long target);
    // As seek, but runs no more than `budget` frames (a restore costs none), so that a host
    // can go a long way in slices between its events: called again with the same target, it
    // goes on from where it stopped. Returns the frame reached, `target` once there.
    long seek_toward(long target, long budget);
    long step(long frames) { return seek(frame_ + frames < 0 ? 0 : frame_ + frames); }

    // The scene ended by a run-time error (the program would show the closing screen).
    bool stopped() const { return stopped_; }

    const VideoState& video() const { return demo_.kit.video; }
    const Demo& demo() const { return demo_; }
    const SceneState& scene() const { return scene_; }
    const HeadlessHost& host() const { return host_; }
    const StudySettings& settings() const { return settings_; }
    long scene_ticks() const { return scene_ticks_; }

    // The whole machine's state, hashed.
    std::uint64_t state_hash() const;

    std::size_t snapshot_count() const { return store_->count(); }
    std::size_t snapshots_bytes() const { return store_->bytes(); }
    long snapshot_interval() const { return store_->interval(); }
    // The furthest frame a snapshot holds.
    long snapshots_reach() const { return store_->last_frame(); }
    // The scene's marks seen so far by the machines of the run, in frame order.
    std::vector<SceneMarkAt> scene_marks() const { return store_->marks(); }
    // The picture of the last snapshot at or before `frame`, for a thumbnail (none before
    // the first snapshot).
    std::shared_ptr<const MachineSnapshot> snapshot_near(long frame) const {
        return store_->at_or_before(frame);
    }

    // Called for every timer tick the player runs while the machine moves forward frame by
    // frame from where it stands (never while it replays from a snapshot): the tone it left.
    std::function<void(std::int64_t tick, const ToneState& tone)> on_tone;

  private:
    void run_one_frame();
    void keep_snapshot();
    void keep_nearby(std::shared_ptr<const MachineSnapshot> snapshot);
    std::shared_ptr<const MachineSnapshot>* nearby_place(long frame);

    StudySettings settings_;
    HeadlessHost host_;
    Demo demo_;
    SceneState scene_;
    long frame_ = 0;
    long scene_ticks_ = 0;
    bool stopped_ = false;
    bool replaying_ = false;
    std::shared_ptr<SnapshotStore> store_;
    std::array<std::shared_ptr<const MachineSnapshot>, 64> nearby_;  // a ring by frame
};

}  // namespace intro
