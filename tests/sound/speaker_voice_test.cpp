// SPDX-License-Identifier: MIT
// The speaker's two voices and its volume: the cone's filters against the Butterworth
// response, the voices equally loud over the tune and never clipping, silence at volume 0
// and muted, and no click when any of it changes while a tone sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "sound/speaker_cone.h"
#include "sound/speaker_synth.h"
#include "tests/runtime/score_tones.h"

namespace intro {
namespace {

constexpr int rate = 48000;
const double samples_per_tick = rate * player_tick_divisor / pit_clock_hz;

// Level of `hz` in x[from, to) in dB relative to a unit sine, by correlation with a sine and a
// cosine over whole periods.
double level_db(const std::vector<double>& x, std::size_t from, std::size_t to, double hz) {
    double re = 0.0;
    double im = 0.0;
    for (std::size_t n = from; n < to; ++n) {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate;
        re += x[n] * std::cos(phase);
        im += x[n] * std::sin(phase);
    }
    return 20.0 * std::log10(2.0 * std::hypot(re, im) / static_cast<double>(to - from));
}

TEST(SpeakerCone, FollowsTheButterworthResponse) {
    // The design's formula, from both ends of its cut-offs and at them.
    const double tolerance_db = 0.3;
    struct Case {
        double hz;
        std::optional<double> analog_db;  // the analog prototype's, where the warp is slight
    };
    const Case cases[] = {{30, -36.12}, {60, -18.13},  {120, -3.01},
                          {1000, 0.0},  {4300, -3.01}, {10000, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        SpeakerCone cone(rate);
        // Two seconds of the sine, measured over the second, which holds whole periods.
        std::vector<double> y(2 * rate);
        for (std::size_t n = 0; n < y.size(); ++n)
            y[n] = cone.process(
                std::sin(2.0 * std::numbers::pi * c.hz * static_cast<double>(n) / rate));
        const double measured = level_db(y, rate, 2 * rate, c.hz);
        EXPECT_NEAR(measured, speaker_cone_response_db(c.hz, rate), tolerance_db);
        if (c.analog_db) {
            EXPECT_NEAR(measured, *c.analog_db, tolerance_db);
        }
    }
    // Above the low-pass the warp steepens the slope: 10 kHz lies 25.4 dB down, where the
    // analog prototype has 22.0 dB.
    EXPECT_NEAR(speaker_cone_response_db(10000, rate), -25.4, 0.1);
}

// Renders the tune once (its 4096 ticks, about 7 s) and the tail after it.
std::vector<double> render_tune(const SoundSettings& sound) {
    static const std::vector<ToneState> tones = testing::score_tones();
    SpeakerSynth synth(rate, sound);
    for (std::size_t i = 0; i < tones.size(); ++i)
        synth.set_tone(static_cast<double>(i + 1) * samples_per_tick, tones[i]);
    const auto count =
        static_cast<std::size_t>(static_cast<double>(tones.size() + 1) * samples_per_tick) +
        rate / 10;
    std::vector<std::int16_t> samples(count);
    synth.render(samples.data(), count);
    return {samples.begin(), samples.end()};
}

double rms_db(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

double peak(const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double m = 0.0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i)
        m = std::max(m, std::abs(x[i]));
    return m;
}

double largest_step(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double m = 0.0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, x.size()); ++i)
        m = std::max(m, std::abs(x[i] - x[i - 1]));
    return m;
}

TEST(SpeakerVoices, TheTuneIsEquallyLoudInBothAndNeverClips) {
    const std::vector<double> clean = render_tune({SpeakerVoice::clean, max_volume, false});
    const std::vector<double> speaker = render_tune({SpeakerVoice::speaker, max_volume, false});
    EXPECT_NEAR(rms_db(speaker), rms_db(clean), 0.2);
    // The high-pass on the low notes' edges more than doubles the peak: room is left.
    EXPECT_LT(peak(speaker), 0.7 * 32767);
    EXPECT_LT(peak(clean), 0.7 * 32767);
    EXPECT_GT(peak(speaker), peak(clean));
}

TEST(SpeakerVoices, TheVolumeScalesTheTuneByItsDecibels) {
    const std::vector<double> full = render_tune({SpeakerVoice::speaker, max_volume, false});
    for (const int volume : {90, 70, 50, 20}) {
        SCOPED_TRACE(volume);
        const std::vector<double> x = render_tune({SpeakerVoice::speaker, volume, false});
        // Rounding to whole samples is the only noise: within 0.05 dB down to -40 dB.
        EXPECT_NEAR(rms_db(x) - rms_db(full), 20.0 * std::log10(volume_gain(volume)), 0.05);
    }
}

TEST(SpeakerVoices, VolumeZeroAndMutedAreExactSilence) {
    for (const SoundSettings& sound : {SoundSettings{SpeakerVoice::speaker, 0, false},
                                       SoundSettings{SpeakerVoice::clean, 0, false},
                                       SoundSettings{SpeakerVoice::speaker, 100, true},
                                       SoundSettings{SpeakerVoice::clean, 55, true}}) {
        SCOPED_TRACE(std::string(speaker_voice_name(sound.voice)) + " " +
                     std::to_string(sound.volume) + (sound.muted ? " muted" : ""));
        EXPECT_EQ(peak(render_tune(sound)), 0.0);
    }
}

// Steady tones of the tune, rendered with a change of settings half a second in.
struct Change {
    const char* name;
    SoundSettings before;
    SoundSettings after;
};

const Change changes[] = {
    {"mute", {SpeakerVoice::speaker, 100, false}, {SpeakerVoice::speaker, 100, true}},
    {"unmute", {SpeakerVoice::speaker, 100, true}, {SpeakerVoice::speaker, 100, false}},
    {"volume down", {SpeakerVoice::clean, 100, false}, {SpeakerVoice::clean, 30, false}},
    {"volume up", {SpeakerVoice::speaker, 20, false}, {SpeakerVoice::speaker, 100, false}},
    {"to clean", {SpeakerVoice::speaker, 100, false}, {SpeakerVoice::clean, 100, false}},
    {"to speaker", {SpeakerVoice::clean, 100, false}, {SpeakerVoice::speaker, 100, false}},
    {"both", {SpeakerVoice::clean, 40, false}, {SpeakerVoice::speaker, 100, false}},
};

constexpr std::size_t change_at = rate / 2;

std::vector<double> render_change(const Change& change, std::uint16_t divisor,
                                  std::size_t at_sample = change_at) {
    SpeakerSynth synth(rate, change.before);
    synth.set_tone(0.0, {true, divisor});
    std::vector<std::int16_t> samples(rate);
    synth.render(samples.data(), at_sample);
    synth.set_sound(change.after);
    EXPECT_EQ(synth.sound().voice, change.after.voice);
    synth.render(samples.data() + at_sample, samples.size() - at_sample);
    return {samples.begin(), samples.end()};
}

// The largest step of a steady tone in the given settings: the square's own edges.
double edge_step(const SoundSettings& sound, std::uint16_t divisor) {
    const Change steady{"steady", sound, sound};
    return largest_step(render_change(steady, divisor), rate / 4, rate);
}

TEST(SpeakerVoices, ChangingTheSoundWhileItPlaysDoesNotClick) {
    // A low, a middle and a high note of the tune; changes at an edge and between edges.
    for (const Change& change : changes) {
        for (const std::uint16_t divisor : {7231, 2711, 452}) {
            for (const std::size_t at : {change_at, change_at + 37}) {
                SCOPED_TRACE(std::string(change.name) + ", divisor " + std::to_string(divisor) +
                             ", at " + std::to_string(at));
                const std::vector<double> x = render_change(change, divisor, at);
                const double own_edges =
                    std::max(edge_step(change.before, divisor), edge_step(change.after, divisor));
                const double around = largest_step(x, at - rate / 100, at + rate / 20);
                EXPECT_LE(around, own_edges + 1.0);  // one for the rounding to whole samples
            }
        }
    }
}

TEST(SpeakerVoices, GainRampsAndVoiceFadesTakeTheirTime) {
    // Muted: the sound dies away over the ramp and is exact silence after it.
    const std::vector<double> muted = render_change(changes[0], 2711);
    const auto ramp = static_cast<std::size_t>(SpeakerSynth::gain_ramp_ms * rate / 1000);
    EXPECT_GE(SpeakerSynth::gain_ramp_ms, 10.0);
    EXPECT_LE(SpeakerSynth::gain_ramp_ms, 20.0);
    EXPECT_GT(peak(muted, change_at + ramp / 2, change_at + ramp), 0.2 * peak(muted, 0, change_at));
    EXPECT_EQ(peak(muted, change_at + ramp + 1), 0.0);

    // A voice switch: after the fade the sound is the other voice's, sample for sample.
    const std::vector<double> switched = render_change(changes[4], 2711);
    const Change clean_throughout{"clean", changes[4].after, changes[4].after};
    const std::vector<double> clean = render_change(clean_throughout, 2711);
    const auto fade = static_cast<std::size_t>(SpeakerSynth::voice_fade_ms * rate / 1000);
    EXPECT_NE(switched[change_at + fade / 2], clean[change_at + fade / 2]);
    for (std::size_t n = change_at + fade + 1; n < switched.size(); ++n)
        ASSERT_EQ(switched[n], clean[n]) << n;
}

}  // namespace
}  // namespace intro
