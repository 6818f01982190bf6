// SPDX-License-Identifier: MIT
#include "study/study_machine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "data/embedded_stream.h"
#include "demo/program_flow.h"
#include "demo/scene.h"
#include "runtime/error_trap.h"
#include "runtime/runtime_error.h"

namespace intro {

namespace {

HeadlessOptions study_host_options(const StudySettings& settings) {
    HeadlessOptions options;
    options.start = settings.start;
    return options;
}

}  // namespace

StudyMachine::StudyMachine(StudySettings settings, std::shared_ptr<SnapshotStore> store)
    : settings_(settings),
      host_(study_host_options(settings)),
      demo_(host_, embedded_stream()),
      store_(store ? std::move(store)
                   : std::make_shared<SnapshotStore>(settings.snapshot_interval,
                                                     settings.snapshot_memory_limit)) {
    settings_.snapshot_interval = std::max(1L, settings_.snapshot_interval);
    host_.on_tone = [this](std::int64_t tick, const ToneState& tone) {
        if (!replaying_ && on_tone)
            on_tone(tick, tone);
    };
    // The program's start-up as run_program does it, up to the scene's first frame.
    host_.attach_music_player(demo_.music);
    arm_error_trap(demo_.trap);
    try {
        if (detect_vga(demo_.kit) == 0) {
            stopped_ = true;
        } else {
            prepare_assets(demo_);
            set_up_scene(demo_, scene_);
        }
    } catch (const RuntimeError&) {
        stopped_ = true;
    }
    keep_snapshot();
}

void StudyMachine::run_one_frame() {
    const float tick_before = scene_.tick_time;
    const std::size_t cursor_before = demo_.stream.cursor;
    const std::int16_t logo_before = scene_.logo_select;
    const std::int16_t scroll_before = scene_.scroll_pos;
    try {
        if (!run_frame(demo_, scene_)) {
            stopped_ = true;
            return;
        }
    } catch (const RuntimeError&) {
        stopped_ = true;
        return;
    }
    // A tick always stores a new clock reading: more than 0.1 s passed since the last.
    if (scene_.tick_time != tick_before)
        ++scene_ticks_;
    ++frame_;
    // The scene's marks: the feeder goes back to the top of the score, the slider turns to
    // the other logo, the scroller's window goes back to the start of its message.
    if (demo_.stream.cursor < cursor_before)
        store_->add_mark({frame_, SceneMark::tune_again});
    if (scene_.logo_select != logo_before)
        store_->add_mark({frame_, SceneMark::logo_slide});
    if (scene_.scroll_pos < scroll_before)
        store_->add_mark({frame_, SceneMark::scroller_again});
    keep_snapshot();
}

void StudyMachine::keep_snapshot() {
    const bool nearby_due =
        settings_.nearby_snapshots > 0 && frame_ % settings_.snapshot_interval == 0;
    const bool store_due = store_->wants(frame_);
    if (!nearby_due && !store_due)
        return;
    // One snapshot, shared by the store and the machine's own ring.
    auto snapshot = std::make_shared<const MachineSnapshot>(
        take_snapshot(host_, demo_, scene_, frame_, scene_ticks_));
    if (store_due)
        store_->offer(snapshot);
    if (nearby_due)
        keep_nearby(std::move(snapshot));
}

std::shared_ptr<const MachineSnapshot>* StudyMachine::nearby_place(long frame) {
    // A ring: frame N's place is taken by the frame a whole turn later or earlier, so the
    // machine keeps the last turn it ran through, whichever way it went.
    const std::size_t places = std::min(settings_.nearby_snapshots, nearby_.size());
    if (places == 0)
        return nullptr;
    return &nearby_[static_cast<std::size_t>(frame / settings_.snapshot_interval) % places];
}

void StudyMachine::keep_nearby(std::shared_ptr<const MachineSnapshot> snapshot) {
    auto* place = nearby_place(snapshot->frame);
    if (place != nullptr)
        *place = std::move(snapshot);
}

long StudyMachine::seek(long target) {
    return seek_toward(target, std::numeric_limits<long>::max());
}

long StudyMachine::seek_toward(long target, long budget) {
    target = std::max(0L, target);
    if (target == frame_)
        return frame_;
    // The last snapshot at or before the target; running on from where the machine stands
    // is cheaper when that is nearer.
    std::shared_ptr<const MachineSnapshot> nearest = store_->at_or_before(target);
    // The machine's own snapshot of the last due frame, when the ring still holds it.
    const long due = target / settings_.snapshot_interval * settings_.snapshot_interval;
    if (auto* place = nearby_place(due);
        place != nullptr && *place && (*place)->frame == due && (!nearest || due > nearest->frame))
        nearest = *place;
    const bool run_on = target > frame_ && (!nearest || frame_ >= nearest->frame);
    if (!run_on) {
        restore_snapshot(*nearest, host_, demo_, scene_);
        frame_ = nearest->frame;
        scene_ticks_ = nearest->scene_ticks;
        stopped_ = false;
    }
    // Moving one frame on from where it stands is playing; anything longer is a replay,
    // whose sound nobody hears.
    replaying_ = !(run_on && target == frame_ + 1);
    for (long run = 0; run < budget && frame_ < target && !stopped_; ++run)
        run_one_frame();
    replaying_ = false;
    return frame_;
}

std::uint64_t StudyMachine::state_hash() const {
    return snapshot_hash(take_snapshot(host_, demo_, scene_, frame_, scene_ticks_));
}

}  // namespace intro
