// SPDX-License-Identifier: MIT
#include "apps/intro/study_sound.h"

#include <vector>

#include "timing/machine_clock.h"

namespace intro {

namespace {

constexpr int rate_hz = 48000;

}  // namespace

StudySound::StudySound(StudyMachine& machine, const SoundSettings& sound, bool try_device)
    : machine_(machine), sound_(sound) {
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
    machine_.on_tone = [this](std::int64_t tick, const ToneState& tone) {
        if (playing_ && synth_) {
            const double at = tick_sample_time(tick, rate_hz) - static_cast<double>(origin_sample_);
            if (at >= static_cast<double>(synth_->position()))
                synth_->set_tone(at, tone);
        }
    };
}

StudySound::~StudySound() {
    machine_.on_tone = nullptr;
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystem_started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t StudySound::machine_sample() const {
    return machine_.host().now_units() * rate_hz / virtual_units_per_second;
}

void StudySound::start() {
    synth_ = std::make_unique<SpeakerSynth>(rate_hz, sound_);
    origin_sample_ = machine_sample();
    synth_->set_tone(0, machine_.demo().music.tone);
    SDL_ClearQueuedAudio(device_);
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
}

void StudySound::stop() {
    playing_ = false;
    synth_.reset();
    SDL_ClearQueuedAudio(device_);
    SDL_PauseAudioDevice(device_, 1);
}

void StudySound::update(bool sounding, bool jumped) {
    if (device_ == 0)
        return;
    if (playing_ && (!sounding || jumped))
        stop();
    if (!sounding)
        return;
    if (!playing_)
        start();
    // Everything up to the frame shown.
    const std::int64_t target = machine_sample() - origin_sample_;
    const std::int64_t have = static_cast<std::int64_t>(synth_->position());
    if (target <= have)
        return;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(target - have));
    synth_->render(samples.data(), samples.size());
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * 2));
}

void StudySound::set_sound(const SoundSettings& sound) {
    sound_ = sound;
    if (synth_)
        synth_->set_sound(sound);
}

}  // namespace intro
