// SPDX-License-Identifier: MIT
// The study machine: the program on the headless host in virtual time, as the capture runs
// it, from a chosen time of day, so that its frame N is the capture's frame N to the byte.
// It runs forward frame by frame and goes to any frame by restoring the nearest snapshot of
// the whole machine taken on the way and running on from there, so a step back costs no
// more than a seek.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "demo/demo_state.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"
#include "study/machine_snapshot.h"

namespace intro {

inline constexpr long study_frames_per_second = 35;

struct StudySettings {
    TimeOfDay start{12, 0, 0, 0};
    // A snapshot every this many frames, as far as the run has gone ...
    long snapshot_interval = 100;
    // ... and never more than this in all: past it every other snapshot is dropped and the
    // interval doubles.
    std::size_t snapshot_memory_limit = std::size_t{64} << 20;
};

class StudyMachine {
  public:
    explicit StudyMachine(StudySettings settings = {});
    StudyMachine(const StudyMachine&) = delete;
    StudyMachine& operator=(const StudyMachine&) = delete;

    // The frame shown: frames finished since the scene was set up (0 before the first).
    long frame() const { return frame_; }
    // Goes to `target` (0 or more); a machine stopped by a run-time error stays where it
    // stopped. Returns the frame reached.
    long seek(long target);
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

    std::size_t snapshot_count() const { return snapshots_.size(); }
    std::size_t snapshots_bytes() const { return snapshots_bytes_; }
    long snapshot_interval() const { return interval_; }

    // Called for every timer tick the player runs while the machine moves forward frame by
    // frame from where it stands (never while it replays from a snapshot): the tone it left.
    std::function<void(std::int64_t tick, const ToneState& tone)> on_tone;

  private:
    void run_one_frame();
    void keep_snapshot();
    void thin_snapshots();

    StudySettings settings_;
    HeadlessHost host_;
    Demo demo_;
    SceneState scene_;
    long frame_ = 0;
    long scene_ticks_ = 0;
    bool stopped_ = false;
    bool replaying_ = false;
    long interval_;
    std::vector<MachineSnapshot> snapshots_;  // in frame order, the first at frame 0
    std::size_t snapshots_bytes_ = 0;
};

}  // namespace intro
