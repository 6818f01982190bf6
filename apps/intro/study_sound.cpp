// SPDX-License-Identifier: MIT
#include "apps/intro/study_sound.h"

namespace intro {

namespace {

// Passes the rendered samples to an SDL audio queue, with one rate for renderer and device.
// Without a device, device_ stays 0 and update() does nothing, so study mode runs on in silence.
constexpr int rate_hz = 48000;

}  // namespace

StudySound::StudySound(StudyMachine& machine, const SoundSettings& sound, bool try_device)
    : render_(machine, rate_hz, sound) {
    if (!try_device)
        return;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        subsystem_started_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

StudySound::~StudySound() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystem_started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void StudySound::update(bool sounding, bool jumped) {
    if (device_ == 0)
        return;
    bool restarted = false;
    const std::vector<std::int16_t>& samples = render_.update(sounding, jumped, restarted);
    // A new device starts paused, so a restart also has to unpause it. Samples queued before the
    // restart would play ahead of the new ones, so they are dropped first.
    if (restarted || !render_.playing()) {
        SDL_ClearQueuedAudio(device_);
        SDL_PauseAudioDevice(device_, render_.playing() ? 0 : 1);
    }
    if (!samples.empty())
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * 2));
}

}  // namespace intro
