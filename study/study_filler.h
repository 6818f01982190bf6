// SPDX-License-Identifier: MIT
// A second machine of the same run on a thread of its own, running ahead through the first
// frames and leaving its snapshots in the shared store, so that the machine shown seeks
// there from a snapshot near its target, on a machine with a second core, soon after the
// session opens. It stops at its last frame, or when it is destroyed.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "study/snapshot_store.h"
#include "study/study_machine.h"

namespace intro {

class StudyFiller {
  public:
    StudyFiller(const StudySettings& settings, std::shared_ptr<SnapshotStore> store,
                long last_frame);
    ~StudyFiller();
    StudyFiller(const StudyFiller&) = delete;
    StudyFiller& operator=(const StudyFiller&) = delete;

    // The frame it has run to so far.
    long reached() const { return reached_.load(std::memory_order_acquire); }
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Waits until it has run to its last frame (or stopped); for tests and measurements.
    void wait();

  private:
    std::atomic<bool> stop_{false};
    std::atomic<long> reached_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace intro
