// SPDX-License-Identifier: MIT
#include "capture/sha256.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Computes SHA-256 over data that arrives in pieces of any size. add gathers bytes into 64-byte
// blocks and passes the whole ones to compress, which runs either the x86 SHA instructions or the
// portable rounds, as the constructor decided. Both engines update the same eight-word state and
// read the same constants, so the choice does not change the digest. hex_digest pads through add
// itself, which alters the state, so it can be called once per object.
#define INTRO_SHA256_X86 1
#else
#define INTRO_SHA256_X86 0
#endif

namespace intro {

namespace {

constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// bits must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t rotate_right(std::uint32_t v, int bits) {
    return (v >> bits) | (v << (32 - bits));
}

#if INTRO_SHA256_X86
// Asks CPUID for SSSE3 and SSE4.1 as well as SHA, because the byte shuffles and blends around the
// SHA instructions need them. A leaf the processor does not report counts as no support.
bool processor_has_sha() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0)
        return false;
    const bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
}

// The rounds by the SHA extensions, four at a time: the state kept as the two halves the
// instructions take (A, B, E, F and C, D, G, H), the message schedule four words a step.
__attribute__((target("sha,sse4.1,ssse3"))) void compress_with_sha_extensions(
    std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Reverses the bytes within each 32-bit lane, since the message words are big-endian: bytes 61
    // 62 63 80 load as 0x61626380.
    const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    const __m128i cdab =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i efgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // The register names list the highest lane first. The align joins the low half of cdab to the
    // high half of efgh, giving A, B, E, F; the blend below collects the other four.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        __m128i words[4];
        for (int i = 0; i < 4; ++i) {
            words[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byte_order);
        }
        for (int group = 0; group < 16; ++group) {
            // words is a ring of the latest 16 schedule words, four to a register; group & 3
            // selects the oldest, which is the one due now.
            const __m128i w = words[group & 3];
            __m128i wk = _mm_add_epi32(
                w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * group])));
            // Each instruction does two rounds and returns the new A, B, E, F, while the old A, B,
            // E, F become the new C, D, G, H. The variables therefore trade roles here and trade
            // back in the second call, which takes the upper two words of wk.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
            // The 16 loaded words and 12 groups of four new ones make all 64, so the last four
            // groups only consume.
            if (group < 12) {
                // Words 16 + 4 group ...: w[t-16] + s0(w[t-15]) + w[t-7] + s1(w[t-2]).
                __m128i next = _mm_sha256msg1_epu32(w, words[(group + 1) & 3]);
                // Shifting the register pair by one word yields w[t-7] onwards: for t = 16, words
                // 9 to 12.
                next = _mm_add_epi32(
                    next, _mm_alignr_epi8(words[(group + 3) & 3], words[(group + 2) & 3], 4));
                words[group & 3] = _mm_sha256msg2_epu32(next, words[(group + 3) & 3]);
            }
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }
    // Undoes the lane order set up at the start, so that state is stored as A to H again, as the
    // portable code and hex_digest read it.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

}  // namespace

bool Sha256::hardware_available() {
#if INTRO_SHA256_X86
    return processor_has_sha();
#else
    return false;
#endif
}

// The fastest engine falls back to the portable one where the processor lacks the instructions.
Sha256::Sha256(Sha256Engine engine)
    : hardware_(engine == Sha256Engine::fastest && hardware_available()),
      state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compress(const std::uint8_t* blocks, std::size_t count) {
#if INTRO_SHA256_X86
    if (hardware_) {
        compress_with_sha_extensions(state_.data(), blocks, count);
        return;
    }
#endif
    for (std::size_t i = 0; i < count; ++i)
        compress_portable(blocks + 64 * i);
}

void Sha256::compress_portable(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // The casts come before the shifts because a byte promotes to signed int, where 0x80 << 24
        // would not fit.
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotate_right(w[i - 15], 7) ^ rotate_right(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            rotate_right(w[i - 2], 17) ^ rotate_right(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + round_constants[i] + w[i];
        const std::uint32_t s0 = rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The shift runs from h down to a, so each variable is copied before it is overwritten; e
        // and a take the new sums.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

// Tops up a partial block first, then works whole blocks straight from the caller's memory and
// keeps the rest. Adding 100 bytes works 64 and keeps 36; adding 50 more takes 28 to fill that
// block and keeps 22. On return block_used_ is always below 64.
void Sha256::add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    total_bytes_ += bytes;
    if (block_used_ > 0) {
        const std::size_t take = std::min(bytes, block_.size() - block_used_);
        std::memcpy(block_.data() + block_used_, p, take);
        block_used_ += take;
        p += take;
        bytes -= take;
        if (block_used_ < block_.size())
            return;
        compress(block_.data(), 1);
        block_used_ = 0;
    }
    const std::size_t whole = bytes / block_.size();
    compress(p, whole);
    p += whole * block_.size();
    bytes -= whole * block_.size();
    std::memcpy(block_.data(), p, bytes);
    block_used_ = bytes;
}

std::string Sha256::hex_digest() {
    // The padding: a one bit, zeros, then the length in bits, big-endian, ending a block.
    const std::uint64_t bits = total_bytes_ * 8;
    const std::uint8_t one = 0x80;
    // The padding goes through add, which also raises total_bytes_, so the bit length had to be
    // taken before this.
    add(&one, 1);
    const std::uint8_t zero = 0;
    // Stops with 8 bytes left for the length. With 3 message bytes, 52 zeros follow the 0x80; with
    // 60, three zeros finish the block and 56 more open another.
    while (block_used_ != 56)
        add(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes fill the block exactly, so add compresses it and state_ holds the final
    // digest.
    add(length, sizeof length);

    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint32_t word : state_) {
        // Takes the highest four bits first and keeps leading zeros, so each word gives eight
        // digits.
        for (int shift = 28; shift >= 0; shift -= 4)
            hex.push_back(digits[(word >> shift) & 15]);
    }
    return hex;
}

bool is_sha256_hex(const std::string& text) {
    if (text.size() != 64)
        return false;
    for (const char c : text) {
        // Uppercase is refused, so an accepted text can be compared with hex_digest's result as a
        // plain string.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace intro
