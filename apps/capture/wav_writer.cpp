/*
 * Streams 16-bit mono samples into a WAV whose length is not known at the start. Opening writes a
 * header for zero samples to hold its 44 bytes, each write appends samples and counts them, and
 * finishing goes back to overwrite the header with the real sizes. Opening must have succeeded
 * before the other two are called.
 */
#include "apps/capture/wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace intro {

namespace {

// Lowest byte first on every host, as WAV wants it: 48000 (0xBB80) becomes 80 BB 00 00.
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
    const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 of the 44 header bytes: 48000 samples give 96000 data
    // bytes and 96036 here.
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

// Covers a capture that ends before finish; the header then still says zero samples.
WavWriter::~WavWriter() {
    if (file_ != nullptr)
        std::fclose(file_);
}

bool WavWriter::open(const std::string& path, int sample_rate_hz, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    sample_rate_hz_ = sample_rate_hz;
    const auto header = wav_header(sample_rate_hz_, 0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count, std::string& error) {
    std::vector<std::uint8_t> bytes(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the two's complement bits: -2 is stored as FE FF.
        put_u16(&bytes[i * 2], static_cast<std::uint16_t>(samples[i]));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error = std::strerror(errno);
        return false;
    }
    samples_ += count;
    return true;
}

bool WavWriter::finish(std::string& error) {
    const auto header = wav_header(sample_rate_hz_, samples_);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
              std::fflush(file_) == 0;
    if (!ok)
        error = std::strerror(errno);
    // The file is closed even after a failure, but a close error does not replace the earlier
    // reason.
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    file_ = nullptr;
    return ok;
}

}  // namespace intro
