// SPDX-License-Identifier: MIT
// The music player's ticks on the sample clock: the notes at their ticks' samples, the same
// sound however the samples are cut into buffers.
#include "sound/ticked_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/quiet_platform.h"
#include "timing/machine_clock.h"

namespace intro {
namespace {

constexpr int rate = 48000;

// Renders `total` samples of `music` in buffers of the given sizes (cycled).
std::vector<std::int16_t> render(const char* music, std::size_t total,
                                 const std::vector<std::size_t>& buffer_sizes,
                                 std::int64_t* ticks = nullptr, bool* still_started = nullptr,
                                 const SoundSettings& sound = {}) {
    MusicPlayer player;
    QuietPlatform host;  // play_music's platform; this test is the timer
    play_music(player, host, music);
    TickedSpeaker speaker(rate, sound);
    std::vector<std::int16_t> samples(total);
    std::size_t done = 0;
    for (std::size_t i = 0; done < total; ++i) {
        const std::size_t n = std::min(buffer_sizes[i % buffer_sizes.size()], total - done);
        speaker.render_ticked(player, samples.data() + done, n);
        done += n;
    }
    if (ticks != nullptr)
        *ticks = speaker.ticks_run();
    if (still_started != nullptr)
        *still_started = player.started.load();
    return samples;
}

// The strength of `hz` in samples [from, to), by correlation with a sine and a cosine.
double strength(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz) {
    double re = 0;
    double im = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(n) / rate;
        re += s[n] * std::cos(phase);
        im += s[n] * std::sin(phase);
    }
    return std::hypot(re, im) / static_cast<double>(to - from);
}

// Tempo 255, 32nd notes, legato: every note lasts 16 ticks.
constexpr const char* two_notes = "MB ML T255 L32 O2 A O4 E";

TEST(TickedSpeaker, NotesSoundFromTheirTicksForSixteenTicksEach) {
    std::int64_t ticks = 0;
    bool started = true;
    const std::vector<std::int16_t> s = render(two_notes, 4800, {512}, &ticks, &started);
    EXPECT_EQ(ticks, last_tick_before_sample(4800, rate));
    EXPECT_FALSE(started) << "the queue ran dry and the player stopped";

    // Tick 1 takes A (440 Hz) at sample 82.4; tick 17 takes E in octave 4 (1319 Hz); tick 33
    // finds the queue empty. The synth delays everything by its latency.
    const auto at = [](std::int64_t tick) {
        return static_cast<std::size_t>(tick_sample_position(tick, rate).whole +
                                        SpeakerSynth::latency_samples);
    };
    const std::size_t margin = 100;
    for (std::size_t n = 0; n + 2 * SpeakerSynth::latency_samples < at(1); ++n)
        EXPECT_EQ(s[n], 0) << "silence before the first tick, sample " << n;
    const double a_440 = strength(s, at(1) + margin, at(17) - margin, 440);
    const double a_1319 = strength(s, at(1) + margin, at(17) - margin, 1319);
    const double e_440 = strength(s, at(17) + margin, at(33) - margin, 440);
    const double e_1319 = strength(s, at(17) + margin, at(33) - margin, 1319);
    // A square wave of 440 Hz has its third harmonic near 1319 Hz, at a third of the level.
    EXPECT_GT(a_440, 2 * a_1319);
    EXPECT_GT(e_1319, 10 * e_440);
    EXPECT_GT(a_440, 2000);
    EXPECT_GT(e_1319, 2000);
}

TEST(TickedSpeaker, BufferSizesDoNotChangeTheSound) {
    const std::vector<std::int16_t> whole = render(two_notes, 6000, {6000});
    EXPECT_EQ(render(two_notes, 6000, {512}), whole);
    EXPECT_EQ(render(two_notes, 6000, {1, 7, 333, 82, 83}), whole);
}

TEST(TickedSpeaker, MutedOrSilentTheMusicPlaysOnAsBefore) {
    std::int64_t ticks = 0;
    bool started = true;
    render(two_notes, 4800, {512}, &ticks, &started);
    for (const SoundSettings& sound : {SoundSettings{SpeakerVoice::speaker, 100, true},
                                       SoundSettings{SpeakerVoice::clean, 0, false}}) {
        std::int64_t quiet_ticks = 0;
        bool quiet_started = true;
        const std::vector<std::int16_t> s =
            render(two_notes, 4800, {512}, &quiet_ticks, &quiet_started, sound);
        EXPECT_EQ(quiet_ticks, ticks);
        EXPECT_EQ(quiet_started, started);
        EXPECT_EQ(std::count(s.begin(), s.end(), 0), static_cast<long>(s.size()));
    }
}

}  // namespace
}  // namespace intro
