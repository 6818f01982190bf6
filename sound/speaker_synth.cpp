// SPDX-License-Identifier: MIT
#include "sound/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "sound/speaker_cone.h"

namespace intro {
namespace {

// The band-limited step: the running integral of a Kaiser-windowed sinc, 48 samples long,
// tabulated at 128 sub-sample phases and interpolated linearly between them.
constexpr int step_taps = 2 * SpeakerSynth::latency_samples;
constexpr int step_phases = 128;
constexpr double kaiser_beta = 8.6;         // side lobes about 86 dB down
constexpr double cutoff_per_sample = 0.44;  // of the sample rate: 21.1 kHz at 48 kHz

// Steps still ringing out, one slot per output sample ahead; a power of two above the taps.
constexpr int ring_size = 64;
static_assert(ring_size >= step_taps && (ring_size & (ring_size - 1)) == 0);

constexpr double highest_tone_hz = 20000.0;  // faster square waves sound as their average
constexpr double dc_block_hz = 10.0;
constexpr double amplitude = 0.21 * 32768.0;  // edges overshoot to about -12 dBFS
// The speaker voice's make-up gain: the cone takes the lowest and the highest harmonics
// away, and this gives the tune its clean voice's RMS back (to within 0.1 dB).
constexpr double speaker_voice_gain = 1.0344;  // +0.29 dB

// Moves `now` towards `target` by at most `step`, landing on it exactly.
double ramped(double now, double target, double step) {
    if (std::abs(target - now) <= step)
        return target;
    return now < target ? now + step : now - step;
}

double bessel_i0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarter_x2 = x * x / 4.0;
    for (int k = 1; k < 60 && term > 1e-17 * sum; ++k) {
        term *= quarter_x2 / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The windowed sinc at u samples from its centre.
double step_kernel(double u) {
    constexpr double half = step_taps / 2.0;
    const double r = u / half;
    if (r <= -1.0 || r >= 1.0)
        return 0.0;
    const double window = bessel_i0(kaiser_beta * std::sqrt(1.0 - r * r)) / bessel_i0(kaiser_beta);
    const double x = 2.0 * cutoff_per_sample * u;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    return 2.0 * cutoff_per_sample * sinc * window;
}

// residual[p * taps + k]: the band-limited step minus the ideal one at tap k, for a step
// p/phases of a sample before the first tap's sample. Row `phases` closes the last gap.
std::vector<float> make_step_residuals() {
    // Simpson's rule over every sub-sample phase interval, halved twice.
    constexpr int points = step_taps * step_phases;
    constexpr int samples_per_point = 4;
    constexpr double dx = 1.0 / (step_phases * samples_per_point);
    std::vector<double> kernel(points * samples_per_point + 1);
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = step_kernel(-step_taps / 2.0 + static_cast<double>(i) * dx);
    std::vector<double> integral(points + 1, 0.0);
    double sum = 0.0;
    for (std::size_t j = 0; j < points; ++j) {
        for (std::size_t m = 0; m < samples_per_point; m += 2) {
            const std::size_t i = j * samples_per_point + m;
            sum += (kernel[i] + 4.0 * kernel[i + 1] + kernel[i + 2]) * dx / 3.0;
        }
        integral[j + 1] = sum;
    }
    std::vector<float> residuals(static_cast<std::size_t>((step_phases + 1) * step_taps));
    for (int p = 0; p <= step_phases; ++p)
        for (int k = 0; k < step_taps; ++k)
            residuals[static_cast<std::size_t>(p * step_taps + k)] = static_cast<float>(
                integral[static_cast<std::size_t>(k * step_phases + p)] / sum - 1.0);
    return residuals;
}

struct ToneChange {
    double at;  // in samples
    ToneState tone;
};

}  // namespace

struct SpeakerSynth::Impl {
    Impl(int rate, const SoundSettings& settings)
        : rate_hz(rate),
          highest_tone(std::min(highest_tone_hz, cutoff_per_sample * rate)),
          dc_pole(1.0 - 2.0 * std::numbers::pi * dc_block_hz / rate),
          residuals(make_step_residuals()),
          cone(rate),
          gain_ramp_samples(gain_ramp_ms * rate / 1000.0),
          voice_step(1000.0 / (voice_fade_ms * rate)) {
        changes.reserve(64);
        sound = settings;
        gain = gain_target = sound_gain(settings);
        speaker_share = speaker_share_target = share_of(settings.voice);
    }

    static double share_of(SpeakerVoice voice) {
        return voice == SpeakerVoice::speaker ? 1.0 : 0.0;
    }

    int rate_hz;
    double highest_tone;
    double dc_pole;
    std::vector<float> residuals;

    // The voices and the volume. The cone always runs, so that a switch to it finds it
    // already ringing with the wave.
    SpeakerCone cone;
    double gain_ramp_samples;
    double voice_step;  // of the speaker's share, per sample
    SoundSettings sound;
    double gain = 1.0;
    double gain_target = 1.0;
    double gain_step = 0.0;
    double speaker_share = 1.0;  // 1: all speaker voice, 0: all clean
    double speaker_share_target = 1.0;

    void set_sound(const SoundSettings& settings) {
        sound = settings;
        gain_target = sound_gain(settings);
        gain_step = std::abs(gain_target - gain) / gain_ramp_samples;
        speaker_share_target = share_of(settings.voice);
    }

    std::uint64_t position = 0;
    std::array<float, ring_size> ring{};  // the steps' ringing, by output sample
    double level = 0.0;                   // the square wave now: 0 or +-amplitude

    // The square wave: edges at next_edge, then every half_period; a new period takes over
    // at the next edge, as a new count does in the timer's square-wave mode.
    bool square = false;
    double next_edge = 0.0;
    double half_period = 0.0;
    double next_half_period = 0.0;

    std::vector<ToneChange> changes;  // not yet reached, in time order
    std::size_t next_change = 0;
    double last_change_at = 0.0;

    double dc_in = 0.0;
    double dc_out = 0.0;

    double next_event() const {
        const double change = next_change < changes.size()
                                  ? changes[next_change].at
                                  : std::numeric_limits<double>::infinity();
        return square ? std::min(next_edge, change) : change;
    }

    // A step of `height` at time t, t in (n - 1, n] for the sample n about to be rendered.
    void add_step(double t, double height) {
        const double phase = (static_cast<double>(position) - t) * step_phases;
        const int p = std::clamp(static_cast<int>(phase), 0, step_phases - 1);
        const float w = static_cast<float>(phase - p);
        const float h = static_cast<float>(height);
        const float* r0 = &residuals[static_cast<std::size_t>(p * step_taps)];
        const float* r1 = r0 + step_taps;
        const std::size_t base = static_cast<std::size_t>(position);
        for (int k = 0; k < step_taps; ++k)
            ring[(base + static_cast<std::size_t>(k)) & (ring_size - 1)] +=
                h * (r0[k] + w * (r1[k] - r0[k]));
        level += height;
    }

    void apply(const ToneChange& change) {
        const double divisor = change.tone.divisor == 0 ? 65536.0 : change.tone.divisor;
        const bool audible = change.tone.speaker_on && pit_clock_hz / divisor <= highest_tone;
        if (audible) {
            const double half = 0.5 * divisor * rate_hz / pit_clock_hz;
            next_half_period = half;
            if (!square) {
                square = true;
                half_period = half;
                next_edge = change.at + half;
                add_step(change.at, amplitude - level);
            }
        } else if (square) {
            square = false;
            add_step(change.at, -level);
        }
    }

    void edge() {
        const double t = next_edge;
        add_step(t, -2.0 * level);
        half_period = next_half_period;
        next_edge = t + half_period;
    }

    // Everything that happens up to and including the time of the sample about to render.
    void catch_up() {
        const double now = static_cast<double>(position);
        while (next_event() <= now) {
            if (square && (next_change >= changes.size() || next_edge <= changes[next_change].at))
                edge();
            else
                apply(changes[next_change++]);
        }
        // Drop the changes passed (without giving up the vector's room).
        if (next_change == changes.size()) {
            changes.clear();
            next_change = 0;
        } else if (next_change >= 32) {
            changes.erase(changes.begin(), changes.begin() + static_cast<long>(next_change));
            next_change = 0;
        }
    }

    std::int16_t next_sample() {
        catch_up();
        float& slot = ring[static_cast<std::size_t>(position) & (ring_size - 1)];
        const double x = level + slot;
        slot = 0.0f;
        ++position;
        // A gentle high-pass: nothing of the wave's own level is left standing.
        double y = x - dc_in + dc_pole * dc_out;
        if (std::abs(y) < 1e-9)
            y = 0.0;  // no denormals in long silences
        dc_in = x;
        dc_out = y;
        const double speaker = speaker_voice_gain * cone.process(y);
        const double voiced = y + speaker_share * (speaker - y);
        const double out = gain * voiced;
        gain = ramped(gain, gain_target, gain_step);
        speaker_share = ramped(speaker_share, speaker_share_target, voice_step);
        return static_cast<std::int16_t>(std::clamp(std::lround(out), -32768L, 32767L));
    }
};

SpeakerSynth::SpeakerSynth(int sample_rate_hz, const SoundSettings& sound)
    : impl_(std::make_unique<Impl>(sample_rate_hz, sound)) {}

SpeakerSynth::~SpeakerSynth() = default;

int SpeakerSynth::sample_rate_hz() const {
    return impl_->rate_hz;
}

void SpeakerSynth::set_tone(double at_sample, ToneState tone) {
    Impl& s = *impl_;
    const double at = std::max({at_sample, s.last_change_at, static_cast<double>(s.position)});
    s.last_change_at = at;
    s.changes.push_back({at, tone});
}

void SpeakerSynth::render(std::int16_t* out, std::size_t count) {
    Impl& s = *impl_;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = s.next_sample();
}

std::uint64_t SpeakerSynth::position() const {
    return impl_->position;
}

void SpeakerSynth::set_sound(const SoundSettings& sound) {
    impl_->set_sound(sound);
}

const SoundSettings& SpeakerSynth::sound() const {
    return impl_->sound;
}

}  // namespace intro
