// SPDX-License-Identifier: MIT
#include "hosts/sdl-audio/sdl_audio_device.h"

#include <SDL.h>

#include "hosts/os/quiet_stderr.h"

namespace intro {

// Opens and closes one SDL audio device together with its share of SDL's audio subsystem. open
// first closes what it held, and when the device fails to open it calls close to give the
// subsystem back.
bool SdlAudioDevice::open(SDL_AudioCallback callback, void* userdata) {
    close();
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    subsystem_started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = audio_rate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = audio_buffer_samples;
    wanted.callback = callback;
    wanted.userdata = userdata;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id_ == 0) {
        close();
        return false;
    }
    return true;
}

void SdlAudioDevice::close() {
    // The device goes before its subsystem, and each mark is cleared, so closing twice does
    // nothing.
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
        id_ = 0;
    }
    if (subsystem_started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_started_ = false;
    }
}

}  // namespace intro
