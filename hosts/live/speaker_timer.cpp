// SPDX-License-Identifier: MIT
#include "hosts/live/speaker_timer.h"

#include "hosts/live/live_clock.h"

namespace intro {

namespace {

constexpr std::int64_t silent_tick_sleep_ns = 1'716'000;  // about one timer tick
constexpr std::int64_t timer_wait_limit_ns = 100'000'000;

}  // namespace

std::int64_t SpeakerTimer::elapsed_ns() const {
    return monotonic_ns() - start_ns_;
}

void SpeakerTimer::start(MusicPlayer& player, bool try_sound, const SoundSettings& sound) {
    if (started_)
        return;
    started_ = true;
    player_ = &player;
    if (!try_sound || !audio_.open(player, sound))
        start_silent(0);
}

void SpeakerTimer::device_lost() {
    if (!audio_.is_open() || audio_locks_ != 0)
        return;
    const std::int64_t ticks = audio_.ticks_run();
    audio_.close();
    start_silent(ticks);
}

void SpeakerTimer::start_silent(std::int64_t ticks_already_run) {
    silent_timer_.start(elapsed_ns(), ticks_already_run);
}

void SpeakerTimer::run_due_ticks() {
    silent_timer_.run_due(player_, elapsed_ns());
}

std::int64_t SpeakerTimer::ticks_run() const {
    return audio_.is_open() ? audio_.ticks_run() : silent_timer_.ticks_run();
}

void SpeakerTimer::lock() {
    if (audio_.is_open()) {
        audio_.lock();
        ++audio_locks_;
    } else {
        silent_timer_.lock();
    }
}

void SpeakerTimer::unlock() {
    if (audio_locks_ > 0) {
        --audio_locks_;
        audio_.unlock();
    } else {
        silent_timer_.unlock();
    }
}

void SpeakerTimer::wait_tick(const std::function<void()>& pump) {
    if (audio_.is_open()) {
        // The callback runs the ticks of a whole buffer at once: wait a tick at a time until
        // it has run one more (or has stopped calling, then give up after a while).
        const std::int64_t before = audio_.ticks_run();
        const std::int64_t give_up = elapsed_ns() + timer_wait_limit_ns;
        do {
            sleeper_.sleep_until(monotonic_ns() + silent_tick_sleep_ns);
            pump();
        } while (audio_.is_open() && audio_.ticks_run() == before && elapsed_ns() < give_up);
        return;
    }
    if (!silent_timer_.running())
        start_silent(0);
    sleeper_.sleep_until(start_ns_ + silent_timer_.next_tick_ns());
    run_due_ticks();
    pump();
}

}  // namespace intro
