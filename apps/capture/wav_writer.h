// A 16-bit mono PCM WAV written as it goes; the sizes in the header are filled in at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace intro {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, int sample_rate_hz, std::string& error);
    bool write(const std::int16_t* samples, std::size_t count, std::string& error);
    // Fills in the header and closes the file.
    bool finish(std::string& error);
    std::uint64_t samples_written() const { return samples_; }

  private:
    std::FILE* file_ = nullptr;
    int sample_rate_hz_ = 0;
    std::uint64_t samples_ = 0;
};

}  // namespace intro
