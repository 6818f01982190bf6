// SPDX-License-Identifier: MIT
// The music's timer and the speaker of the live machine, as the desktop and the terminal
// hosts run them: the timer ticks run on the sound card's sample clock when the host's sound
// device opens, otherwise on the monotonic clock with no sound (the no-sound timer). A sound
// device that goes away hands its tick count over to the clock, so the music goes on.
#pragma once

#include <cstdint>
#include <functional>

#include "hosts/live/sound_device.h"
#include "hosts/os/precise_sleep.h"
#include "runtime/music_player.h"
#include "sound/sound_settings.h"
#include "timing/no_sound_timer.h"

namespace intro {

class SpeakerTimer {
  public:
    // `start_ns`: t0 of the host's clocks, on the monotonic clock. The waits sleep on the
    // host's `sleeper`; the sound is the host's `device`.
    SpeakerTimer(std::int64_t start_ns, PreciseSleeper& sleeper, SoundDevice& device)
        : start_ns_(start_ns), sleeper_(sleeper), audio_(device) {}

    // Starts the ticks once: on a sound device playing as `sound` says when `try_sound`
    // and one opens, otherwise on the clock. Later calls do nothing.
    void start(MusicPlayer& player, bool try_sound, const SoundSettings& sound);
    // The voice, volume and mute from now on (nothing to do without a device).
    void set_sound(const SoundSettings& sound) { audio_.set_sound(sound); }
    // The sound device went away: the ticks go on by the clock.
    void device_lost();
    // Runs the ticks the clock has come to (the no-sound timer only; the sound card's
    // callback runs its own).
    void run_due_ticks();

    void lock();
    void unlock();
    // Lets time pass until at least one more tick has run; `pump` is called between the
    // sleeps so the host keeps reading its events.
    void wait_tick(const std::function<void()>& pump);

    bool has_sound() const { return audio_.is_open(); }
    std::int64_t ticks_run() const;
    void close() { audio_.close(); }
    // Holds the sound device (and with it the sample clock's ticks) still, or lets it go on.
    void pause(bool paused) { audio_.pause(paused); }

  private:
    std::int64_t elapsed_ns() const;
    void start_silent(std::int64_t ticks_already_run);

    std::int64_t start_ns_ = 0;
    PreciseSleeper& sleeper_;
    MusicPlayer* player_ = nullptr;
    SoundDevice& audio_;
    bool started_ = false;
    int audio_locks_ = 0;
    NoSoundTimer silent_timer_;  // on elapsed_ns(), when there is no sound device
};

}  // namespace intro
