// SPDX-License-Identifier: MIT
#include "capture/wav_writer.h"

#include <array>
#include <cstring>

namespace intro {

namespace {

// Both size fields are 32-bit and the RIFF one is 36 larger than the data, so the limit is
// 2147483629 two-byte samples.
constexpr std::uint64_t max_samples = (0xFFFFFFFFu - 36) / 2;  // what the sizes can hold

// Shifting puts the low byte first on a host of either byte order: 0x01020304 is stored as 04 03
// 02 01.
void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::array<std::uint8_t, 44> wav_header(int rate, std::uint64_t samples) {
    std::array<std::uint8_t, 44> h{};
    // The cast loses nothing because write() keeps the count within max_samples.
    const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
    std::memcpy(&h[0], "RIFF", 4);
    put_u32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put_u32(&h[16], 16);
    put_u16(&h[20], 1);  // PCM
    put_u16(&h[22], 1);  // mono
    put_u32(&h[24], static_cast<std::uint32_t>(rate));
    put_u32(&h[28], static_cast<std::uint32_t>(rate * 2));
    put_u16(&h[32], 2);
    put_u16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put_u32(&h[40], data_bytes);
    return h;
}

}  // namespace

void WavWriter::open(const std::string& path, int sample_rate_hz) {
    file_.open(path);
    sample_rate_hz_ = sample_rate_hz;
    samples_ = 0;
    // Sizes for zero samples hold the 44 bytes, so the sound starts at its final offset.
    const auto header = wav_header(sample_rate_hz_, 0);
    file_.write(header.data(), header.size());
}

void WavWriter::write(const std::int16_t* samples, std::size_t count) {
    // Checked before this call writes, so the count never passes what the header can state.
    if (samples_ + count > max_samples) {
        file_.discard();
        throw OutputError(file_.path(), "longer than a WAV file can hold");
    }
    bytes_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i)
        put_u16(&bytes_[i * 2], static_cast<std::uint16_t>(samples[i]));
    file_.write(bytes_.data(), bytes_.size());
    samples_ += count;
}

void WavWriter::finish() {
    // A device or a pipe keeps the header as first written: it cannot be gone back to.
    if (!file_.in_place()) {
        // Same 44 bytes with the real sizes: 1000 samples give 2000 data bytes and a RIFF size of
        // 2036. This must come before publish().
        const auto header = wav_header(sample_rate_hz_, samples_);
        file_.seek(0);
        file_.write(header.data(), header.size());
    }
    file_.publish();
}

}  // namespace intro
