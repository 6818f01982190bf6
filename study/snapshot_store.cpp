// SPDX-License-Identifier: MIT
#include "study/snapshot_store.h"

#include <algorithm>

namespace intro {

namespace {

using Entry = std::shared_ptr<const MachineSnapshot>;

// Keeps shared snapshots sorted by frame, which the binary searches here rely on; this comparison
// sets an entry against a bare frame number. Public methods take the mutex themselves, and offer
// calls thin when the memory limit is passed.
bool before(const Entry& entry, long frame) {
    return entry->frame < frame;
}

}  // namespace

// An interval of at least 1 keeps the remainders below from dividing by zero.
SnapshotStore::SnapshotStore(long interval, std::size_t memory_limit)
    : interval_(std::max(1L, interval)), memory_limit_(memory_limit) {}

bool SnapshotStore::wants(long frame) const {
    std::lock_guard lock(mutex_);
    if (frame % interval_ != 0)
        return false;
    const auto at = std::lower_bound(snapshots_.begin(), snapshots_.end(), frame, before);
    return at == snapshots_.end() || (*at)->frame != frame;
}

void SnapshotStore::offer(std::shared_ptr<const MachineSnapshot> snapshot) {
    std::lock_guard lock(mutex_);
    // The tests of wants are made again under this lock, because another thread may have offered
    // the frame or doubled the interval since.
    if (snapshot->frame % interval_ != 0)
        return;
    const auto at = std::lower_bound(snapshots_.begin(), snapshots_.end(), snapshot->frame, before);
    if (at != snapshots_.end() && (*at)->frame == snapshot->frame)
        return;
    bytes_ += snapshot_bytes(*snapshot);
    snapshots_.insert(at, std::move(snapshot));
    if (bytes_ > memory_limit_ && snapshots_.size() > 2)
        thin();
}

// The caller must hold mutex_, which cannot be locked twice by one thread. From 0, 100, 200, 300
// at interval 100, frames 0 and 200 stay; frame 0 survives each doubling.
void SnapshotStore::thin() {
    interval_ *= 2;
    std::vector<Entry> kept;
    bytes_ = 0;
    for (Entry& snapshot : snapshots_) {
        if (snapshot->frame % interval_ != 0)
            continue;
        // Measured before the move below empties the pointer.
        bytes_ += snapshot_bytes(*snapshot);
        kept.push_back(std::move(snapshot));
    }
    snapshots_ = std::move(kept);
}

std::shared_ptr<const MachineSnapshot> SnapshotStore::at_or_before(long frame) const {
    std::lock_guard lock(mutex_);
    const auto after =
        std::upper_bound(snapshots_.begin(), snapshots_.end(), frame,
                         [](long f, const Entry& snapshot) { return f < snapshot->frame; });
    if (after == snapshots_.begin())
        return nullptr;
    // The caller shares ownership, so the snapshot outlives a later thinning.
    return *std::prev(after);
}

long SnapshotStore::interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

std::size_t SnapshotStore::count() const {
    std::lock_guard lock(mutex_);
    return snapshots_.size();
}

std::size_t SnapshotStore::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void SnapshotStore::add_mark(SceneMarkAt mark) {
    std::lock_guard lock(mutex_);
    marks_.insert(mark);
}

std::vector<SceneMarkAt> SnapshotStore::marks() const {
    std::lock_guard lock(mutex_);
    return {marks_.begin(), marks_.end()};
}

long SnapshotStore::last_frame() const {
    std::lock_guard lock(mutex_);
    return snapshots_.empty() ? 0 : snapshots_.back()->frame;
}

}  // namespace intro
