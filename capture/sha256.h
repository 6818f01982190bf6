// SPDX-License-Identifier: MIT
// SHA-256, the digest an archive's manifest gives for its file, its frames and its sound:
// the one every system's sha256sum prints, so that anyone can check a copy without this
// program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace intro {

class Sha256 {
  public:
    Sha256();
    void add(const void* data, std::size_t bytes);
    // The digest of everything added, as 64 lowercase hexadecimal digits. Ends the hash: add
    // nothing more afterwards.
    std::string hex_digest();

  private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t block_used_ = 0;
    std::uint64_t total_bytes_ = 0;
};

// Whether `text` is a digest as hex_digest writes it: 64 lowercase hexadecimal digits.
bool is_sha256_hex(const std::string& text);

}  // namespace intro
