// SPDX-License-Identifier: MIT
// One SDL audio device as the desktop, the terminal and study mode in the window open it: the
// default device at audio_rate_hz, mono, 16-bit, in buffers of audio_buffer_samples, with
// SDL's sound subsystem started for it (SDL counts the starts, so each device starts and
// stops its own) and the driver's complaints kept off the terminal. With a callback SDL asks
// it for each buffer; without one the owner queues samples (SDL_QueueAudio).
#pragma once

#include <SDL_audio.h>

namespace intro {

inline constexpr int audio_rate_hz = 48000;
inline constexpr int audio_buffer_samples = 512;  // about 10.7 ms

class SdlAudioDevice {
  public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() { close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the device, paused, calling `callback` with `userdata` (or queued when null);
    // false when the machine has no sound.
    bool open(SDL_AudioCallback callback, void* userdata);
    void close();
    bool is_open() const { return id_ != 0; }
    // SDL's number for the device, 0 while none is open.
    SDL_AudioDeviceID id() const { return id_; }

  private:
    SDL_AudioDeviceID id_ = 0;
    bool subsystem_started_ = false;
};

}  // namespace intro
