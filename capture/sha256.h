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

// How the blocks are worked: the processor's SHA instructions where it has them (x86's SHA
// extensions: several times quicker, which an archive's 47 MB of frames a 7-second loop
// notices), or plain C++ on any machine. Both give the same digest.
enum class Sha256Engine { fastest, portable };

class Sha256 {
  public:
    explicit Sha256(Sha256Engine engine = Sha256Engine::fastest);
    // Whether this machine's processor has the instructions the fastest engine uses.
    static bool hardware_available();
    void add(const void* data, std::size_t bytes);
    // The digest of everything added, as 64 lowercase hexadecimal digits. Ends the hash: add
    // nothing more afterwards.
    std::string hex_digest();

  private:
    // Works `count` whole blocks of 64 bytes into the state.
    void compress(const std::uint8_t* blocks, std::size_t count);
    void compress_portable(const std::uint8_t* block);

    bool hardware_;
    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t block_used_ = 0;
    std::uint64_t total_bytes_ = 0;
};

// Whether `text` is a digest as hex_digest writes it: 64 lowercase hexadecimal digits.
bool is_sha256_hex(const std::string& text);

}  // namespace intro
