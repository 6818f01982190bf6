// SPDX-License-Identifier: MIT
#include "hosts/live/live_machine.h"

namespace intro {

// Keeps retraces, keys and music on one start time, taken before timer_ is built from it. Retrace
// waits and key reads also run due ticks, so music without a sound device keeps up between timer
// waits.
LiveMachine::LiveMachine(SoundDevice& device, bool no_sound, const SoundSettings& sound)
    : start_ns_(monotonic_ns()),
      timer_(start_ns_, sleeper_, device),
      no_sound_(no_sound),
      sound_(sound) {}

RetraceWait LiveMachine::wait_retrace() {
    timer_.run_due_ticks();
    const RetraceWait wait = next_retrace(retraces_, elapsed_ns());
    if (wait.sleep)
        sleep_until_elapsed(wait.until_ns);
    timer_.run_due_ticks();
    return wait;
}

void LiveMachine::finish_pump() {
    if (end_signals_.take_request())
        end_pending_ = true;
    // With the buffer full the request stays pending, and the next pump tries again.
    if (end_pending_ && keys_.push(escape_key))
        end_pending_ = false;
}

bool LiveMachine::take_key(Key& key, const std::function<void()>& pump) {
    timer_.run_due_ticks();
    pump();
    return keys_.pop(key);
}

void LiveMachine::start_music() {
    if (player_ != nullptr)
        timer_.start(*player_, !no_sound_, sound_);
}

const SoundSettings& LiveMachine::control_sound(SoundControl control) {
    set_sound(controlled(sound_, control));
    return sound_;
}

void LiveMachine::set_sound(const SoundSettings& sound) {
    // Kept here too, because start_music opens the device with sound_, perhaps after this change.
    sound_ = sound;
    timer_.set_sound(sound_);
}

}  // namespace intro
