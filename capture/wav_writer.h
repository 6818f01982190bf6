// SPDX-License-Identifier: MIT
// A 16-bit mono PCM WAV written as it goes; the sizes in the header are filled in at the end,
// then the file gets its own name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/output_file.h"

namespace intro {

class WavWriter {
  public:
    // Throws OutputError, as do the others.
    void open(const std::string& path, int sample_rate_hz);
    void write(const std::int16_t* samples, std::size_t count);
    // Fills in the header, closes the file and gives it its name.
    void finish();
    const std::string& path() const { return file_.path(); }

  private:
    OutputFile file_;
    int sample_rate_hz_ = 0;
    std::uint64_t samples_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace intro
