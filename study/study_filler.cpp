// SPDX-License-Identifier: MIT
#include "study/study_filler.h"

#include <algorithm>

namespace intro {

StudyFiller::StudyFiller(const StudySettings& settings, std::shared_ptr<SnapshotStore> store,
                         long last_frame) {
    StudySettings own = settings;
    own.nearby_snapshots = 0;  // nobody steps this machine back
    thread_ = std::thread([this, own, store = std::move(store), last_frame] {
        StudyMachine machine(own, store);
        while (!stop_.load(std::memory_order_relaxed) && machine.frame() < last_frame &&
               !machine.stopped()) {
            // The snapshots run unbroken from frame 0 (every machine of the store takes them
            // from the one it starts at on): where the machine shown has run ahead, the
            // filler goes on from the last of them instead of running those frames again.
            const long reach = std::min(store->last_frame(), last_frame);
            if (reach > machine.frame() + store->interval())
                machine.seek(reach);
            else
                machine.step(1);
            reached_.store(machine.frame(), std::memory_order_release);
        }
        done_.store(true, std::memory_order_release);
    });
}

StudyFiller::~StudyFiller() {
    stop_.store(true, std::memory_order_relaxed);
    wait();
}

void StudyFiller::wait() {
    if (thread_.joinable())
        thread_.join();
}

}  // namespace intro
