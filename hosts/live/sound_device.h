// SPDX-License-Identifier: MIT
// A sound card as the live machine asks for one: its callback runs the music timer's ticks
// on the card's sample clock and renders the speaker (sound/ticked_speaker.h), and its lock
// is the timer lock. The SDL audio device the desktop and the terminal play through is one
// (hosts/sdl-audio/).
#pragma once

#include <cstdint>

#include "runtime/music_player.h"
#include "sound/sound_settings.h"

namespace intro {

class SoundDevice {
  public:
    virtual ~SoundDevice() = default;

    // Opens the device and starts its callback on `player`; false when the machine has none.
    virtual bool open(MusicPlayer& player, const SoundSettings& sound) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // The voice, volume and mute from the next callback on.
    virtual void set_sound(const SoundSettings& sound) = 0;
    // Holds the device (and the ticks of its sample clock) still, or lets it go on.
    virtual void pause(bool paused) = 0;
    // Timer ticks the callback has run.
    virtual std::int64_t ticks_run() const = 0;
};

}  // namespace intro
