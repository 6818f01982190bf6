// SPDX-License-Identifier: MIT
// The sound device of the desktop and the terminal: an SDL audio device (SDL's audio alone,
// no display needed) at 48 kHz mono whose callback runs the music player's timer ticks on the
// sample clock and renders the square wave. The device's lock is the timer lock: the program
// holds it while it queues music.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "hosts/live/sound_device.h"
#include "hosts/sdl-audio/sdl_audio_device.h"
#include "runtime/music_player.h"
#include "sound/sound_settings.h"
#include "sound/ticked_speaker.h"

namespace intro {

// How the callback kept up, for measurements.
struct AudioStats {
    std::int64_t callbacks = 0;
    // Callbacks that came more than two buffer periods after the one before: the device
    // most likely ran dry in between.
    std::int64_t late_callbacks = 0;
    std::int64_t longest_gap_ns = 0;
    std::int64_t longest_callback_ns = 0;
};

class AudioOutput : public SoundDevice {
  public:
    AudioOutput() = default;
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts the sound subsystem on its own and opens the default device; false when the
    // machine has no sound (the driver's complaints are kept off the terminal).
    bool open(MusicPlayer& player, const SoundSettings& sound) override;
    void close() override;
    bool is_open() const override { return device_.is_open(); }
    bool is_device(SDL_AudioDeviceID id) const { return device_.is_open() && id == device_.id(); }

    void lock() override;
    void unlock() override;
    // The device stopped (its callback, and so the ticks, wait) or playing again.
    void pause(bool paused) override {
        if (device_.is_open())
            SDL_PauseAudioDevice(device_.id(), paused ? 1 : 0);
    }

    // The voice, volume and mute from the next callback on (ramped there, no click).
    void set_sound(const SoundSettings& sound) override;

    std::int64_t ticks_run() const override { return ticks_run_.load(std::memory_order_acquire); }
    AudioStats stats();

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int bytes);
    void fill(std::int16_t* out, int count);

    SdlAudioDevice device_;
    MusicPlayer* player_ = nullptr;
    std::unique_ptr<TickedSpeaker> speaker_;
    std::atomic<std::int64_t> ticks_run_{0};
    std::int64_t last_callback_ns_ = 0;
    AudioStats stats_;  // written by the callback, read under the lock
};

}  // namespace intro
