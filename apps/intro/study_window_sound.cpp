// SPDX-License-Identifier: MIT
#include "apps/intro/study_window_sound.h"

#include <SDL.h>

namespace intro {

// Opens the device only when asked to; while it is not open, update() returns before rendering
// anything.
StudyWindowSound::StudyWindowSound(StudyMachine& machine, const SoundSettings& sound,
                                   bool try_device)
    : render_(machine, audio_rate_hz, sound) {
    if (try_device)
        device_.open(nullptr, nullptr);
}

void StudyWindowSound::update(bool sounding, bool jumped) {
    if (!device_.is_open())
        return;
    bool restarted = false;
    const std::vector<std::int16_t>& samples = render_.update(sounding, jumped, restarted);
    // Samples queued before a jump or stop would still be heard, so they are dropped here, before
    // the new ones are queued below.
    if (restarted || !render_.playing()) {
        SDL_ClearQueuedAudio(device_.id());
        SDL_PauseAudioDevice(device_.id(), render_.playing() ? 0 : 1);
    }
    // SDL counts the length in bytes, two per 16-bit sample: 500 samples are 1000 bytes.
    if (!samples.empty())
        SDL_QueueAudio(device_.id(), samples.data(), static_cast<Uint32>(samples.size() * 2));
}

}  // namespace intro
