// SPDX-License-Identifier: MIT
#include "sound/speaker_cone.h"

#include <cmath>
#include <numbers>

namespace intro {
namespace {

// Below this a state is as good as zero; flushing it keeps long silences off denormals.
constexpr double negligible = 1e-18;

// A 3rd-order Butterworth's poles: one real, one pair at Q = 1 (60 degrees off the axis).
constexpr double pair_q = 1.0;

// tan(pi f / rate), as the sine over the cosine and the cosine as a sine: the sine is the
// one the step table needs already, and the browser's audio module stays without the
// tangent's and the cosine's own code.
double prewarped(double hz, int rate_hz) {
    const double angle = std::numbers::pi * hz / rate_hz;
    return std::sin(angle) / std::sin(std::numbers::pi / 2.0 - angle);
}

}  // namespace

double speaker_cone_response_db(double hz, int sample_rate_hz) {
    const double w = prewarped(hz, sample_rate_hz);
    const double high = prewarped(speaker_cone_high_pass_hz, sample_rate_hz) / w;
    const double low = w / prewarped(speaker_cone_low_pass_hz, sample_rate_hz);
    const double power = 1.0 / ((1.0 + std::pow(high, 2 * speaker_cone_order)) *
                                (1.0 + std::pow(low, 2 * speaker_cone_order)));
    return 10.0 * std::log10(power);
}

SpeakerCone::SpeakerCone(int sample_rate_hz) {
    const double kh = prewarped(speaker_cone_high_pass_hz, sample_rate_hz);
    const double kl = prewarped(speaker_cone_low_pass_hz, sample_rate_hz);

    // The high-pass's pole pair.
    Biquad& high = sections_[0];
    const double nh = 1.0 / (1.0 + kh / pair_q + kh * kh);
    high.b0 = nh;
    high.b1 = -2.0 * nh;
    high.b2 = nh;
    high.a1 = 2.0 * (kh * kh - 1.0) * nh;
    high.a2 = (1.0 - kh / pair_q + kh * kh) * nh;

    // The low-pass's pole pair.
    Biquad& low = sections_[1];
    const double nl = 1.0 / (1.0 + kl / pair_q + kl * kl);
    low.b0 = kl * kl * nl;
    low.b1 = 2.0 * low.b0;
    low.b2 = low.b0;
    low.a1 = 2.0 * (kl * kl - 1.0) * nl;
    low.a2 = (1.0 - kl / pair_q + kl * kl) * nl;

    // The two real poles in one section: (1 - z^-1) / ... times K (1 + z^-1) / ...
    const double h = 1.0 / (1.0 + kh);
    const double l = 1.0 / (1.0 + kl);
    const double ph = (kh - 1.0) * h;  // denominators 1 + ph z^-1 and 1 + pl z^-1
    const double pl = (kl - 1.0) * l;
    Biquad& real_poles = sections_[2];
    const double g = h * kl * l;
    real_poles.b0 = g;
    real_poles.b1 = 0.0;
    real_poles.b2 = -g;
    real_poles.a1 = ph + pl;
    real_poles.a2 = ph * pl;
}

double SpeakerCone::Biquad::process(double x) {
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    if (std::abs(s1) < negligible)
        s1 = 0.0;
    if (std::abs(s2) < negligible)
        s2 = 0.0;
    return y;
}

double SpeakerCone::process(double x) {
    for (Biquad& section : sections_)
        x = section.process(x);
    return x;
}

}  // namespace intro
