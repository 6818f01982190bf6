// SPDX-License-Identifier: MIT
// The speaker's rendered sound in both voices: pitch, silence, purity of the spectrum, and no
// clicks.
#include "sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/sound-bands/fft.h"

namespace intro {
namespace {

// Drives the synth with square tones at full volume and judges the samples it returns. Tones are
// queued with set_tone at times counted in samples, then render moves the synth forward, so
// successive renders continue one sound. The helpers turn those samples into a peak, a level, a
// frequency or a spectrum, and the tests compare these with what the divisor predicts or with the
// tone's own steady part. Most limits are therefore ratios rather than fixed sample values.
constexpr ToneState on(std::uint16_t divisor) {
    return {true, divisor};
}
constexpr ToneState off(std::uint16_t divisor) {
    return {false, divisor};
}

constexpr SpeakerVoice voices[] = {SpeakerVoice::speaker, SpeakerVoice::clean};

SoundSettings full(SpeakerVoice voice) {
    return {voice, max_volume, false};
}

// Callers that drop the result use the call to move the synth past a tone's start. The samples
// come back as doubles so that later squares and differences cannot overflow 16 bits.
std::vector<double> render(SpeakerSynth& synth, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    synth.render(samples.data(), count);
    return {samples.begin(), samples.end()};
}

// Covers the half-open range [from, to). An empty range gives 0, which would meet any upper limit,
// so callers must pass ranges that hold samples.
double peak(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double m = 0.0;
    for (std::size_t i = from; i < to; ++i)
        m = std::max(m, std::abs(x[i]));
    return m;
}

// Level relative to 32768. The 1e-12 floor keeps the logarithm finite for all-zero input, which
// comes out near -330 dB; x must not be empty.
double dbfs_rms(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    const double rms = std::sqrt(sum / static_cast<double>(x.size()));
    return 20.0 * std::log10(std::max(rms, 1e-12) / 32768.0);
}

// Frequency from the rising zero crossings, placed between samples by interpolation.
double measured_frequency(const std::vector<double>& x, int rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        // Being strict on one side only counts a sample of exactly 0 once. From -3 to 1 the
        // crossing lies 3/4 of the way from sample i - 1 to i.
        if (x[i - 1] < 0.0 && x[i] >= 0.0) {
            const double t = static_cast<double>(i - 1) + -x[i - 1] / (x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    // N crossings bound N - 1 whole periods. At least two crossings are needed, or the quotient
    // has no meaning.
    return (crossings - 1) / (last - first) * rate;
}

// Magnitude spectrum under a four-term Blackman-Harris window; x.size() a power of two.
std::vector<double> spectrum(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        // The weights nearly cancel at the ends (0.00006 at i = 0) and sum to 1 in the middle, so
        // a tone that does not fit a whole number of periods leaks little into distant bins.
        const double w =
            0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
        a[i] = x[i] * w;
    }
    fft_in_place(a);
    // The input is real, so the upper half only mirrors this one. The magnitudes are not
    // normalised; they serve for ratios.
    std::vector<double> magnitude(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
        magnitude[i] = std::abs(a[i]);
    return magnitude;
}

TEST(SpeakerSynth, SoundsTheDivisorsFrequency) {
    for (const SpeakerVoice voice : voices) {
        for (const int rate : {48000, 44100}) {
            SCOPED_TRACE(std::string(speaker_voice_name(voice)) + " " + std::to_string(rate));
            SpeakerSynth synth(rate, full(voice));
            EXPECT_EQ(synth.sample_rate_hz(), rate);
            synth.set_tone(0.0, on(2711));  // A in octave 2
            // The first tenth of a second is dropped to keep the tone's start out of the
            // measurement.
            render(synth, static_cast<std::size_t>(rate / 10));
            const double f =
                measured_frequency(render(synth, static_cast<std::size_t>(rate)), rate);
            EXPECT_NEAR(f, 440.0, 0.5);
            // The tighter limit is on the divisor's own frequency, about 440.1 Hz, which is not
            // exactly the note's 440.
            EXPECT_NEAR(f, pit_clock_hz / 2711, 0.01);
            // The position counts the dropped samples too: 4800 + 48000 at the higher rate.
            EXPECT_EQ(synth.position(), static_cast<std::uint64_t>(rate / 10 + rate));
        }
    }
}

TEST(SpeakerSynth, TonesAboveHearingAreSilent) {
    // The rests' divisor with the speaker on, and other square waves above 20 kHz.
    for (const SpeakerVoice voice : voices) {
        // 50 and 59 give about 23.9 and 20.2 kHz, below half the sample rate, so removing only
        // what cannot be represented would leave them in. 18 and 1 lie far above it and could fold
        // back into hearing.
        for (const std::uint16_t divisor : {18, 1, 50, 59}) {
            SCOPED_TRACE(std::string(speaker_voice_name(voice)) + " " + std::to_string(divisor));
            SpeakerSynth synth(48000, full(voice));
            synth.set_tone(0.0, on(divisor));
            EXPECT_LT(dbfs_rms(render(synth, 48000)), -70.0);
        }
    }
}

void expect_no_aliases(SpeakerVoice voice) {
    SpeakerSynth synth(48000, full(voice));
    const int rate = synth.sample_rate_hz();
    // Integer division gives 452, so f0 is taken from the divisor again, at about 2640 Hz, to
    // place the harmonics exactly.
    const std::uint16_t divisor = 1193180 / 2637;  // E in octave 5
    const double f0 = pit_clock_hz / divisor;
    synth.set_tone(0.0, on(divisor));
    render(synth, 12000);
    // 65536 is the power of two that spectrum needs, and makes each bin about 0.73 Hz wide.
    const std::vector<double> x = render(synth, 65536);
    const std::vector<double> magnitude = spectrum(x);
    const double bin_hz = static_cast<double>(rate) / static_cast<double>(x.size());

    std::vector<bool> excluded(magnitude.size(), false);
    // Bins below 50 Hz are left out, so a constant offset is not taken for an alias.
    for (std::size_t i = 0; i * bin_hz < 50.0; ++i)
        excluded[i] = true;
    double fundamental = 0.0;
    // A square wave has odd harmonics only, here 1 to 9 below 24 kHz. An even one stays unexcluded
    // and counts against the limit.
    for (int h = 1; h * f0 < rate / 2.0; h += 2) {
        const long centre = std::lround(h * f0 / bin_hz);
        // Eight bins each side, about 6 Hz, cover the peak as the window widens it; the bounds
        // keep the index inside the spectrum.
        for (long i = std::max(0L, centre - 8);
             i <= centre + 8 && i < static_cast<long>(magnitude.size()); ++i) {
            excluded[static_cast<std::size_t>(i)] = true;
            if (h == 1)
                fundamental = std::max(fundamental, magnitude[static_cast<std::size_t>(i)]);
        }
    }
    double worst = 0.0;
    std::size_t worst_bin = 0;
    for (std::size_t i = 0; i < magnitude.size(); ++i) {
        if (!excluded[i] && magnitude[i] > worst) {
            worst = magnitude[i];
            worst_bin = i;
        }
    }
    // 60 dB means the strongest stray bin is at most a thousandth of the fundamental.
    const double below_db = 20.0 * std::log10(fundamental / worst);
    EXPECT_GE(below_db, 60.0) << "at " << worst_bin * bin_hz << " Hz";
}

TEST(SpeakerSynth, AHighSquareWaveHasNoAliases) {
    for (const SpeakerVoice voice : voices) {
        SCOPED_TRACE(speaker_voice_name(voice));
        expect_no_aliases(voice);
    }
}

void expect_no_click_at_the_gate(SpeakerVoice voice, double steady_low, double steady_high) {
    SpeakerSynth synth(48000, full(voice));
    // Both switches fall between samples, so the gate is tested off the sample grid.
    const double switch_on = 4800.37;
    const double switch_off = 28800.61;
    synth.set_tone(0.0, off(2711));
    synth.set_tone(switch_on, on(2711));
    synth.set_tone(switch_off, off(2711));
    const std::vector<double> x = render(synth, 38400);
    const auto at = [](double t) { return static_cast<std::size_t>(t); };
    // The synth's latency is added so that the window still holds a full millisecond of the
    // delayed sound.
    const std::size_t one_ms = 48 + SpeakerSynth::latency_samples;

    EXPECT_EQ(peak(x, 0, at(switch_on)), 0.0);
    // Skipping 9600 samples, 0.2 s, leaves only the settled tone as the yardstick for the checks
    // below.
    const double steady = peak(x, at(switch_on) + 9600, at(switch_off));
    EXPECT_GT(steady, steady_low * 32768);
    EXPECT_LT(steady, steady_high * 32768);
    EXPECT_LE(peak(x, at(switch_on), at(switch_on) + one_ms), 1.02 * steady);

    // Off: no spike, and within a few milliseconds nearly nothing is left.
    EXPECT_LE(peak(x, at(switch_off), x.size()), 1.02 * steady);
    EXPECT_LT(peak(x, at(switch_off) + 3 * one_ms, x.size()), 0.05 * steady);
    // The last 4800 samples begin about 0.1 s after the switch-off.
    EXPECT_LT(peak(x, x.size() - 4800, x.size()), 0.01 * steady);
}

TEST(SpeakerSynth, SwitchingTheSpeakerDoesNotClick) {
    // The steady peak of 440 Hz in each voice: the cone's high-pass sharpens the edges.
    struct Case {
        SpeakerVoice voice;
        double steady_low, steady_high;  // of full scale
    };
    for (const Case& c : {Case{SpeakerVoice::clean, 0.2, 0.3},  // about -12 dBFS
                          Case{SpeakerVoice::speaker, 0.35, 0.45}}) {
        SCOPED_TRACE(speaker_voice_name(c.voice));
        expect_no_click_at_the_gate(c.voice, c.steady_low, c.steady_high);
    }
}

TEST(SpeakerSynth, NoteChangesStayWithinTheWavesPeak) {
    // Notes, rests and the speaker gate at the player's tick times, one after another. In
    // the clean voice, whose peak is the same for every pitch (the cone's high-pass gives
    // the low notes higher peaks: the tune's test looks after its headroom).
    SpeakerSynth synth(48000, full(SpeakerVoice::clean));
    // About 82.4 samples, so the steps below come some 1318 samples apart.
    const double samples_per_tick = 48000.0 * player_tick_divisor / pit_clock_hz;
    const ToneState steps[] = {on(2711),           on(1356),  on(silent_divisor),
                               on(2711),           off(2711), on(5423),
                               on(silent_divisor), on(904),   on(2711)};
    for (std::size_t i = 0; i < std::size(steps); ++i)
        synth.set_tone(1.0 + static_cast<double>(i) * 16 * samples_per_tick, steps[i]);
    const std::vector<double> x = render(synth, 48000);
    const std::size_t last_start =
        static_cast<std::size_t>((std::size(steps) - 1) * 16 * samples_per_tick);
    // The last tone has no successor, so from 2400 samples after its start the rest of the render
    // is steady.
    const double steady = peak(x, last_start + 2400, x.size());
    EXPECT_LE(peak(x, 0, x.size()), 1.1 * steady);
}

void expect_pieces_render_as_the_whole(SpeakerVoice voice) {
    const double samples_per_tick = 48000.0 * player_tick_divisor / pit_clock_hz;
    const std::uint16_t divisors[] = {5423, 904, 2711, silent_divisor, 1139, 452};
    // Each divisor holds for 16 ticks and the list repeats: tick 96 is back at 5423.
    auto tone_at = [&](int tick) { return on(divisors[tick / 16 % std::size(divisors)]); };
    const int ticks = 582;

    SpeakerSynth whole(48000, full(voice));
    // Every tone is queued before any sample is rendered, unlike the pieces below.
    for (int tick = 0; tick < ticks; tick += 16)
        whole.set_tone(tick * samples_per_tick, tone_at(tick));
    const std::vector<double> expected = render(whole, 48000);

    // The way a host does it: render up to each tick, then set its tone.
    SpeakerSynth pieces(48000, full(voice));
    std::vector<double> got;
    for (int tick = 0; tick < ticks; tick += 16) {
        const double at = tick * samples_per_tick;
        // Rendering stops at the whole sample before the tone's time: for tick 16 at 1318.2 it
        // stops at 1318, so the tone set next still lies ahead. The times rise, so the unsigned
        // difference cannot wrap.
        const std::vector<double> part =
            render(pieces, static_cast<std::size_t>(at) - pieces.position());
        got.insert(got.end(), part.begin(), part.end());
        pieces.set_tone(at, tone_at(tick));
    }
    const std::vector<double> rest = render(pieces, 48000 - pieces.position());
    got.insert(got.end(), rest.begin(), rest.end());
    // Exact equality, with no tolerance: the cuts may not alter even the rounding of a sample.
    EXPECT_EQ(got, expected);
}

TEST(SpeakerSynth, RenderingInPiecesGivesTheSameSound) {
    for (const SpeakerVoice voice : voices) {
        SCOPED_TRACE(speaker_voice_name(voice));
        expect_pieces_render_as_the_whole(voice);
    }
}

}  // namespace
}  // namespace intro
