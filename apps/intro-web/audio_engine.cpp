// SPDX-License-Identifier: MIT
// The page's audio engine, run by hosts/web/page/speaker-worklet.js inside the page's
// AudioWorklet: the music player's timer on the audio clock and the speaker, rendered block by
// block by the same TickedSpeaker as the desktop's, in the voice and at the volume the page's
// controls set. Its player is fed with the entries the program queues
// (hosts/web/music_mirror.h) and never waits for the program: when the queue runs dry it falls
// silent, as the player does.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "apps/intro-web/page_sound_settings.h"
#include "hosts/web/music_mirror.h"
#include "platform/quiet_platform.h"
#include "runtime/music_player.h"
#include "sound/ticked_speaker.h"

namespace intro {

namespace {

// start_player holds the timer through a platform; here the timer is this module, and
// nothing else runs beside it.
using AudioTimer = QuietPlatform;

constexpr int max_frames = 4096;

}  // namespace

struct AudioSide {
    AudioSide(int sample_rate_hz, const SoundSettings& sound) : speaker(sample_rate_hz, sound) {}

    SoundingPlayer sounding;
    TickedSpeaker speaker;
    AudioTimer timer;
    std::array<std::uint8_t, MusicPlayer::queue_bytes> inbox{};
    std::array<std::int16_t, max_frames> samples{};
};

namespace {

void render(AudioSide& side, int count) {
    side.speaker.render_ticked(side.sounding.player, side.samples.data(),
                               static_cast<std::size_t>(count),
                               [&side](std::int64_t, const std::optional<QueueEntry>& taken) {
                                   count_taken(side.sounding, taken);
                               });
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
    side->speaker.set_sound(intro::sound_from(voice, volume, muted));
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
    side->speaker.tone_now(side->sounding.player.tone);
}

// The program ended its music: the queue is dropped and the speaker cut off now.
EMSCRIPTEN_KEEPALIVE void speaker_stop(AudioSide* side) {
    intro::stop_sounding(side->sounding);
    side->speaker.tone_now(side->sounding.player.tone);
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
    return static_cast<double>(side->speaker.ticks_run());
}

}  // extern "C"
