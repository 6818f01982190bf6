// SPDX-License-Identifier: MIT
// Measures where a WAV's sound lies: its RMS level, and the energy below 60 Hz and above
// 10 kHz against the whole, from the power spectrum of the whole file (zero-padded to a power
// of two, so every frequency counts once). For comparing the speaker's voices:
//   sound_bands speaker.wav clean.wav
// Reads 16-bit PCM WAVs with the 44-byte header that intro-capture writes.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sound-bands/fft.h"

namespace {

bool read_wav(const char* path, std::vector<double>& samples, int& rate_hz) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in || bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0)
        return false;
    const auto u8 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    rate_hz = static_cast<int>(u8(24) | u8(25) << 8 | u8(26) << 16 | u8(27) << 24);
    samples.clear();
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(u8(i) | u8(i + 1) << 8));
    return !samples.empty() && rate_hz > 0;
}

std::vector<double> power_spectrum(const std::vector<double>& x) {
    std::size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    intro::fft_in_place(a);
    std::vector<double> power(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i)
        power[i] = std::norm(a[i]) * (i == 0 || i == n / 2 ? 1.0 : 2.0);
    return power;
}

double db(double ratio) {
    return 10.0 * std::log10(ratio);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound_bands FILE.wav...\n");
        return 2;
    }
    std::printf("%-28s %10s %10s %12s %12s\n", "file", "RMS dBFS", "peak dBFS", "<60 Hz dB",
                ">10 kHz dB");
    for (int f = 1; f < argc; ++f) {
        std::vector<double> x;
        int rate = 0;
        if (!read_wav(argv[f], x, rate)) {
            std::fprintf(stderr, "sound_bands: %s: not a 16-bit WAV\n", argv[f]);
            return 1;
        }
        double sum = 0.0;
        double peak = 0.0;
        for (double v : x) {
            sum += v * v;
            peak = std::max(peak, std::abs(v));
        }
        const std::vector<double> power = power_spectrum(x);
        const double bin_hz =
            static_cast<double>(rate) / (2.0 * static_cast<double>(power.size() - 1));
        double total = 0.0, low = 0.0, high = 0.0;
        for (std::size_t i = 0; i < power.size(); ++i) {
            const double hz = static_cast<double>(i) * bin_hz;
            total += power[i];
            if (hz < 60.0)
                low += power[i];
            if (hz > 10000.0)
                high += power[i];
        }
        std::printf("%-28s %10.2f %10.2f %12.1f %12.1f\n", argv[f],
                    db(sum / static_cast<double>(x.size()) / (32768.0 * 32768.0)),
                    20.0 * std::log10(peak / 32768.0), db(low / total), db(high / total));
    }
    return 0;
}
