// SPDX-License-Identifier: MIT
#include "hosts/sdl-audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "hosts/live/live_clock.h"

namespace intro {

namespace {

// Runs the music player inside SDL's audio callback and keeps count of how well the callback keeps
// up. A buffer of 512 samples at 48000 Hz lasts 10,666,666 ns, so a gap above 21,333,332 ns counts
// as late. The 64-bit cast comes first because the product does not fit in 32 bits.
constexpr std::int64_t buffer_period_ns =
    static_cast<std::int64_t>(audio_buffer_samples) * 1'000'000'000 / audio_rate_hz;

}  // namespace

AudioOutput::~AudioOutput() {
    // device_ is declared first and so destroyed last; without this its callback could outlive
    // speaker_.
    close();
}

bool AudioOutput::open(MusicPlayer& player, const SoundSettings& sound) {
    close();
    // The callback's state is set before the device opens. Only a pointer to the player is kept,
    // so the player must outlive the open device.
    player_ = &player;
    speaker_ = std::make_unique<TickedSpeaker>(audio_rate_hz, sound);
    ticks_run_.store(0, std::memory_order_release);
    stats_ = {};
    last_callback_ns_ = 0;

    if (!device_.open(&AudioOutput::callback, this))
        return false;
    SDL_PauseAudioDevice(device_.id(), 0);
    return true;
}

void AudioOutput::close() {
    device_.close();
}

void AudioOutput::lock() {
    if (device_.is_open())
        SDL_LockAudioDevice(device_.id());
}

void AudioOutput::unlock() {
    if (device_.is_open())
        SDL_UnlockAudioDevice(device_.id());
}

void AudioOutput::set_sound(const SoundSettings& sound) {
    if (!device_.is_open())
        return;
    lock();
    speaker_->set_sound(sound);
    unlock();
}

AudioStats AudioOutput::stats() {
    lock();
    const AudioStats copy = stats_;
    unlock();
    return copy;
}

void SDLCALL AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                          bytes / static_cast<int>(sizeof(std::int16_t)));
}

void AudioOutput::fill(std::int16_t* out, int count) {
    const std::int64_t start_ns = monotonic_ns();
    // Zero marks the first callback since open, which has no gap to measure.
    if (last_callback_ns_ != 0) {
        const std::int64_t gap = start_ns - last_callback_ns_;
        stats_.longest_gap_ns = std::max(stats_.longest_gap_ns, gap);
        if (gap > 2 * buffer_period_ns)
            ++stats_.late_callbacks;
    }
    last_callback_ns_ = start_ns;
    ++stats_.callbacks;

    speaker_->render_ticked(*player_, out, static_cast<std::size_t>(count));
    // Pairs with the acquire in ticks_run(), which readers call without the device's lock.
    ticks_run_.store(speaker_->ticks_run(), std::memory_order_release);

    stats_.longest_callback_ns = std::max(stats_.longest_callback_ns, monotonic_ns() - start_ns);
}

}  // namespace intro
