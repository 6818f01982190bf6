// SPDX-License-Identifier: MIT
// The snapshots of one run, shared by the machines that run it (the one shown and the one
// that fills ahead on another thread): in frame order, one every `interval` frames, within a
// memory limit past which every other one is dropped and the interval doubles. Safe to use
// from several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "study/machine_snapshot.h"

namespace intro {

// The scene's own marks on the way, for the timeline: the tune starting again from the top
// of its score, a logo starting its slide, the scroller's message starting again.
enum class SceneMark : std::uint8_t { tune_again, logo_slide, scroller_again };
struct SceneMarkAt {
    long frame = 0;
    SceneMark mark = SceneMark::tune_again;
    friend auto operator<=>(const SceneMarkAt&, const SceneMarkAt&) = default;
};

class SnapshotStore {
  public:
    SnapshotStore(long interval, std::size_t memory_limit);

    // Keeps `snapshot` when its frame is due (a multiple of the interval) and not kept yet.
    // (Shared, not copied: the machine that took it may keep it too.)
    void offer(std::shared_ptr<const MachineSnapshot> snapshot);
    // Whether a snapshot of `frame` would be kept: the frame is due and not kept yet.
    bool wants(long frame) const;
    // The last snapshot at or before `frame` (the store always holds frame 0's once the first
    // machine has offered it; null before).
    std::shared_ptr<const MachineSnapshot> at_or_before(long frame) const;

    long interval() const;
    std::size_t count() const;
    std::size_t bytes() const;
    long last_frame() const;  // the furthest frame kept (0 when none)

    // A mark seen at `frame` by a machine of the run (kept once, whichever machine saw it).
    void add_mark(SceneMarkAt mark);
    // The marks seen so far, in frame order.
    std::vector<SceneMarkAt> marks() const;

  private:
    void thin();

    mutable std::mutex mutex_;
    long interval_;
    std::size_t memory_limit_;
    std::vector<std::shared_ptr<const MachineSnapshot>> snapshots_;  // in frame order
    std::size_t bytes_ = 0;
    std::set<SceneMarkAt> marks_;
};

}  // namespace intro
