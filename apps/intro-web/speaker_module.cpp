// SPDX-License-Identifier: MIT
// The audio side's module, run by hosts/web/page/speaker-worklet.js inside the page's AudioWorklet:
// the music player's timer on the audio clock, 1193182/2048 ticks a second of samples, and the
// speaker rendered band-limited by the same SpeakerSynth as every host, in the voice and at
// the volume the page's controls set. Its player is fed
// with the entries the program queues (hosts/web/music_mirror.h) and never waits for
// the program: when the queue runs dry it falls silent, as the player does.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "hosts/web/music_mirror.h"
#include "platform/quiet_platform.h"
#include "runtime/machine_clock.h"
#include "runtime/music_player.h"
#include "runtime/speaker_synth.h"
#include "runtime/timer_ticks.h"

namespace intro {

namespace {

// start_player holds the timer through a platform; here the timer is this module, and
// nothing else runs beside it.
using AudioTimer = QuietPlatform;

constexpr int max_frames = 4096;

bool same_tone(const ToneState& a, const ToneState& b) {
    return a.speaker_on == b.speaker_on && a.divisor == b.divisor;
}

}  // namespace

struct AudioSide {
    AudioSide(int sample_rate_hz, const SoundSettings& sound)
        : synth(sample_rate_hz, sound), rate_hz(sample_rate_hz) {}

    SoundingPlayer sounding;
    SpeakerSynth synth;
    AudioTimer timer;
    int rate_hz;
    std::int64_t ticks = 0;  // timer ticks since the start
    ToneState tone;          // as last given to the synth
    std::array<std::uint8_t, MusicPlayer::queue_bytes> inbox{};
    std::array<std::int16_t, max_frames> samples{};
};

namespace {

void set_tone_at(AudioSide& side, double at_sample) {
    side.tone = side.sounding.player.tone;
    side.synth.set_tone(at_sample, side.tone);
}

void render(AudioSide& side, int count) {
    const auto end = static_cast<std::int64_t>(side.synth.position()) + count;
    // Every tick that falls in these samples runs at its own sample time, as on the desktop.
    run_due_ticks(&side.sounding.player, side.ticks, last_tick_before_sample(end, side.rate_hz),
                  [&side](std::int64_t j, const std::optional<QueueEntry>& taken) {
                      count_taken(side.sounding, taken);
                      // The tone generator is loaded when an entry starts; the speaker gate
                      // changes when the player stops.
                      if (taken || !same_tone(side.sounding.player.tone, side.tone))
                          set_tone_at(side, tick_sample_time(j, side.rate_hz));
                  });
    side.synth.render(side.samples.data(), static_cast<std::size_t>(count));
}

// The page's settings as numbers: voice 0 speaker, 1 clean; anything out of range is the
// default (the page has checked them already).
SoundSettings sound_from(int voice, int volume, int muted) {
    SoundSettings sound;
    sound.voice = voice == 1 ? SpeakerVoice::clean : SpeakerVoice::speaker;
    sound.volume = volume >= min_volume && volume <= max_volume ? volume : max_volume;
    sound.muted = muted != 0;
    return sound;
}

}  // namespace

}  // namespace intro

using intro::AudioSide;

extern "C" {

EMSCRIPTEN_KEEPALIVE AudioSide* speaker_create(int sample_rate_hz, int voice, int volume,
                                               int muted) {
    return new AudioSide(sample_rate_hz, intro::sound_from(voice, volume, muted));
}

// New settings from the next block on: the synth ramps the volume and fades the voice.
EMSCRIPTEN_KEEPALIVE void speaker_set_sound(AudioSide* side, int voice, int volume, int muted) {
    side->synth.set_sound(intro::sound_from(voice, volume, muted));
}

// Where the page writes the entries it passes on with speaker_receive.
EMSCRIPTEN_KEEPALIVE std::uint8_t* speaker_inbox(AudioSide* side) {
    return side->inbox.data();
}

EMSCRIPTEN_KEEPALIVE void speaker_receive(AudioSide* side, int entries) {
    entries =
        std::clamp(entries, 0, intro::MusicPlayer::queue_bytes / intro::MusicPlayer::entry_bytes);
    intro::receive_entries(side->sounding, side->inbox.data(), entries, side->timer);
}

// The music handed back after the audio clock stood still (intro::take_handover): what was
// queued is dropped, and the player goes on from the program's, with the entries written to
// the inbox.
EMSCRIPTEN_KEEPALIVE void speaker_hand_over(AudioSide* side, int entries,
                                            double entries_sent_before, int started, int ticks_left,
                                            int speaker_on, int divisor) {
    entries =
        std::clamp(entries, 0, intro::MusicPlayer::queue_bytes / intro::MusicPlayer::entry_bytes);
    const intro::PlayerState state{
        started != 0, std::max(ticks_left, 0),
        intro::ToneState{speaker_on != 0, static_cast<std::uint16_t>(divisor & 0xFFFF)}};
    intro::take_handover(side->sounding, state, static_cast<std::int64_t>(entries_sent_before),
                         side->inbox.data(), entries, side->timer);
    intro::set_tone_at(*side, static_cast<double>(side->synth.position()));
}

// The program ended its music: the queue is dropped and the speaker cut off now.
EMSCRIPTEN_KEEPALIVE void speaker_stop(AudioSide* side) {
    intro::stop_sounding(side->sounding);
    intro::set_tone_at(*side, static_cast<double>(side->synth.position()));
}

EMSCRIPTEN_KEEPALIVE int speaker_max_frames() {
    return intro::max_frames;
}

// Renders `count` samples (at most speaker_max_frames) and returns where they are.
EMSCRIPTEN_KEEPALIVE const std::int16_t* speaker_render(AudioSide* side, int count) {
    intro::render(*side, std::clamp(count, 0, intro::max_frames));
    return side->samples.data();
}

EMSCRIPTEN_KEEPALIVE double speaker_taken(const AudioSide* side) {
    return static_cast<double>(intro::report_of(side->sounding).entries_taken);
}

EMSCRIPTEN_KEEPALIVE int speaker_ticks_left(const AudioSide* side) {
    return intro::report_of(side->sounding).ticks_left;
}

EMSCRIPTEN_KEEPALIVE int speaker_running(const AudioSide* side) {
    return intro::report_of(side->sounding).running ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double speaker_ticks(const AudioSide* side) {
    return static_cast<double>(side->ticks);
}

}  // extern "C"
