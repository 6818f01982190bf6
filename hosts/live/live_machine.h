// SPDX-License-Identifier: MIT
// The live machine: the real-time half of every host that runs the program on today's clock
// (the desktop's window, the terminal), written once. It keeps the clock from t0, the music
// timer on the host's sound device or on the clock, the display's retrace schedule, the key
// buffer and the end request that becomes ESC. A host keeps only presenting its picture and
// pumping its events: it hands its pump to the waits here, and tells the machine of an end
// asked for (a closed window, Ctrl-C in the terminal) with request_end.
#pragma once

#include <cstdint>
#include <functional>

#include "hosts/live/live_clock.h"
#include "hosts/live/sound_device.h"
#include "hosts/live/speaker_timer.h"
#include "hosts/os/end_signals.h"
#include "hosts/os/precise_sleep.h"
#include "platform/key.h"
#include "platform/time_of_day.h"
#include "runtime/music_player.h"
#include "sound/sound_controls.h"
#include "sound/sound_settings.h"

namespace intro {

class LiveMachine {
  public:
    // t0 is now. `device` is the host's sound card, tried when the music starts unless
    // `no_sound`; `sound` is the voice, volume and mute to start with.
    LiveMachine(SoundDevice& device, bool no_sound, const SoundSettings& sound);
    LiveMachine(const LiveMachine&) = delete;
    LiveMachine& operator=(const LiveMachine&) = delete;

    std::int64_t start_ns() const { return start_ns_; }
    std::int64_t elapsed_ns() const { return monotonic_ns() - start_ns_; }
    void sleep_until_elapsed(std::int64_t elapsed_target_ns) {
        sleeper_.sleep_until(start_ns_ + elapsed_target_ns);
    }

    // --- The display's retraces ---------------------------------------------------------
    // Waits for the end of the next retrace by the one rule of every host (docs/clock.md),
    // running the timer's due ticks on the clock before and after. Returns the retrace met.
    RetraceWait wait_retrace();
    // After a pause (study mode): the retraces missed are skipped, the schedule goes on from
    // the clock's present.
    void skip_missed_retraces() { next_retrace(retraces_, elapsed_ns()); }

    // --- Keys and the end ---------------------------------------------------------------
    KeyBuffer& keys() { return keys_; }
    // ESC for the program as soon as the key buffer has room: the end is never lost.
    void request_end() { end_pending_ = true; }
    // The last step of every pump: an end signal (SIGINT, SIGTERM, SIGHUP) is an end
    // request, and a pending end request becomes ESC.
    void finish_pump();
    // Whether an end signal came since the last call (and takes it), for a host that pumps
    // its events itself for a while (study mode) and turns it into an end of its own.
    bool take_end_signal() { return end_signals_.take_request(); }
    // Platform::take_key: the due ticks, the host's pump, then the oldest key.
    bool take_key(Key& key, const std::function<void()>& pump);
    TimeOfDay time_of_day() const { return local_time_of_day(); }

    // --- The music timer and the sound --------------------------------------------------
    // The player to tick; the ticks start with start_music (a host starts them once its
    // display is open, so the music and the picture begin together).
    void attach_music_player(MusicPlayer& player) { player_ = &player; }
    bool has_music_player() const { return player_ != nullptr; }
    void start_music();
    void lock_timer() { timer_.lock(); }
    void unlock_timer() { timer_.unlock(); }
    void wait_timer_tick(const std::function<void()>& pump) { timer_.wait_tick(pump); }
    // The host's sound device went away: the ticks go on by the clock.
    void sound_device_lost() { timer_.device_lost(); }
    // Holds the sound device (and its ticks) still, or lets it go on.
    void pause_sound(bool paused) { timer_.pause(paused); }
    bool has_sound() const { return timer_.has_sound(); }
    std::int64_t ticks_run() const { return timer_.ticks_run(); }

    // A sound key: the settings it leaves, in force from now on.
    const SoundSettings& control_sound(SoundControl control);
    // Settings changed elsewhere (study mode's sound keys), in force from now on.
    void set_sound(const SoundSettings& sound);
    const SoundSettings& sound() const { return sound_; }

    // The program's end: the sound device closed.
    void shutdown() { timer_.close(); }

  private:
    EndSignals end_signals_;
    PreciseSleeper sleeper_;
    std::int64_t start_ns_;
    SpeakerTimer timer_;
    bool no_sound_;
    SoundSettings sound_;
    MusicPlayer* player_ = nullptr;
    RetraceSchedule retraces_;
    KeyBuffer keys_;
    bool end_pending_ = false;
};

}  // namespace intro
