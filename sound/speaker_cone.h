// SPDX-License-Identifier: MIT
// The small cone speaker of a PC case as a filter: a 3rd-order Butterworth high-pass at
// 120 Hz (the cone moves no air below it) and a 3rd-order Butterworth low-pass at 4.3 kHz
// (nor does it follow faster), both designed by the bilinear transform with the cut-offs
// pre-warped, so each is -3 dB at its cut-off exactly, whatever the sample rate. Three
// biquads in cascade, their state kept in double.
#pragma once

#include <array>

namespace intro {

inline constexpr double speaker_cone_high_pass_hz = 120.0;
inline constexpr double speaker_cone_low_pass_hz = 4300.0;
inline constexpr int speaker_cone_order = 3;

// The magnitude the design gives at `hz` (in dB): the digital Butterworth response,
// 1 / (1 + (w / wc)^(2n)) in power for the low-pass and 1 / (1 + (wc / w)^(2n)) for the
// high-pass, with w = tan(pi f / rate) the pre-warped frequency.
double speaker_cone_response_db(double hz, int sample_rate_hz);

class SpeakerCone {
  public:
    explicit SpeakerCone(int sample_rate_hz);

    double process(double x);

  private:
    struct Biquad {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;  // transposed direct form II
        double process(double x);
    };
    std::array<Biquad, 3> sections_;
};

}  // namespace intro
