// SPDX-License-Identifier: MIT
// The Platform calls every host on the live machine answers alike, written once: the time
// of day, the keys, the music timer and its lock, and the fatal report's prompt on the
// terminal. A host derives from LiveHost and keeps only its picture (open_display,
// set_display_mode, wait_retrace, show_text_console, shutdown) and its events (pump_events,
// called inside every wait).
//
// The sound device is the host's own and is made before the live machine that plays
// through it: a host holds it in OwnSoundDevice, a base listed before LiveHost, so that it
// is constructed first and destroyed last.
#pragma once

#include <cstdint>

#include "hosts/live/live_machine.h"
#include "hosts/live/sound_device.h"
#include "platform/platform.h"
#include "sound/sound_settings.h"

namespace intro {

template <typename Device>
struct OwnSoundDevice {
    Device audio_;
};

class LiveHost : public Platform {
  public:
    TimeOfDay time_of_day() override;
    bool take_key(Key& key) override;
    // The music's ticks start with the picture: here when the display is open already,
    // otherwise when it opens (display_opened).
    void attach_music_player(MusicPlayer& player) override;
    void lock_timer() override;
    void unlock_timer() override;
    void wait_timer_tick() override;
    // The fatal report's prompt is answered on the terminal the program was started from.
    bool console_is_interactive() override;
    void wait_for_key_if_interactive() override;

    bool has_sound() const { return live_.has_sound(); }
    std::int64_t ticks_run() const { return live_.ticks_run(); }
    // The sound as the person has left it with the sound keys, for saving.
    SoundSettings sound_settings() const { return live_.sound(); }

  protected:
    // `device`, `no_sound` and `sound`: the live machine's (live_machine.h).
    LiveHost(SoundDevice& device, bool no_sound, const SoundSettings& sound);

    // The host's events: keys, the end asked for, the sound keys; the last step is always
    // live_.finish_pump().
    virtual void pump_events() = 0;
    // The display is open: the music starts now if its player is there.
    void display_opened();

    std::int64_t elapsed_ns() const { return live_.elapsed_ns(); }

    LiveMachine live_;

  private:
    bool display_open_ = false;
};

}  // namespace intro
