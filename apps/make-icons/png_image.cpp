// SPDX-License-Identifier: MIT
#include "apps/make-icons/png_image.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace intro {

namespace {

// Deflate's bits go out least significant first; Huffman codes most significant first.
class BitWriter {
  public:
    // The writer appends straight to the caller's vector, which must outlive it. Nothing else may
    // be appended while bits are pending, or those bits would land after the new bytes.
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1U);
    }
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1U);
    }
    // Writes a part-filled byte with its high bits zero, and does nothing when no bits are
    // pending. bit() calls it at each eighth bit; zlib_stream calls it once more so that the
    // checksum starts on a whole byte.
    void flush() {
        if (used_ > 0)
            out_.push_back(static_cast<std::uint8_t>(byte_));
        byte_ = 0;
        used_ = 0;
    }

  private:
    void bit(std::uint32_t b) {
        byte_ |= b << used_;
        if (++used_ == 8)
            flush();
    }

    std::vector<std::uint8_t>& out_;
    std::uint32_t byte_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void fixed_symbol(BitWriter& w, int symbol) {
    // The four ranges join without gaps: literal 97 goes out as 0x30 + 97 = 0x91 in 8 bits, symbol
    // 256 as seven zero bits, and symbol 285 as 0xC0 + 5 = 0xC5 in 8 bits.
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int min_match = 3;
constexpr int max_match = 258;
constexpr int window = 32768;

// Length 20 at distance 100: base 19 is at l = 12, so symbol 269 goes out with 1 in two extra
// bits; base 97 is at d = 13, so code 13 goes out with 3 in five extra bits. The length must be 3
// to 258 and the distance 1 to 32768, or a search would run off its table or an extra value would
// not fit.
void match(BitWriter& w, int length, int distance) {
    // Searching down from the top gives length 258 its own symbol, 285, rather than 227 plus 31.
    int l = 28;
    while (length_base[static_cast<std::size_t>(l)] > length)
        --l;
    fixed_symbol(w, 257 + l);
    w.bits(static_cast<std::uint32_t>(length - length_base[static_cast<std::size_t>(l)]),
           length_extra[static_cast<std::size_t>(l)]);
    int d = 29;
    while (distance_base[static_cast<std::size_t>(d)] > distance)
        --d;
    w.code(static_cast<std::uint32_t>(d), 5);
    w.bits(static_cast<std::uint32_t>(distance - distance_base[static_cast<std::size_t>(d)]),
           distance_extra[static_cast<std::size_t>(d)]);
}

std::uint32_t adler32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        // Both sums are reduced at each byte, so they stay below 65521 and fit the two halves of
        // the result. Empty input gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return crc ^ 0xFFFFFFFFU;
}

// Most significant byte first, as PNG fields and the zlib checksum both require.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is taken after
    // the length. It is an offset because the inserts may move the vector's storage.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> zlib_stream(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 kB window, fastest level
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes
    const int size = static_cast<int>(bytes.size());
    for (int at = 0; at < size;) {
        // The longest earlier match, the nearest of equal length.
        int best_length = 0;
        int best_distance = 0;
        // A match may run past `at` into the bytes it is itself producing: five equal bytes become
        // one literal and a match of length 4 at distance 1.
        for (int from = std::max(0, at - window); from < at; ++from) {
            int length = 0;
            while (length < max_match && at + length < size &&
                   bytes[static_cast<std::size_t>(from + length)] ==
                       bytes[static_cast<std::size_t>(at + length)])
                ++length;
            if (length >= best_length) {
                best_length = length;
                best_distance = at - from;
            }
        }
        // Deflate has no symbol for a match shorter than three, so such bytes go out as literals.
        if (best_length >= min_match) {
            match(w, best_length, best_distance);
            at += best_length;
        } else {
            fixed_symbol(w, bytes[static_cast<std::size_t>(at)]);
            ++at;
        }
    }
    // The end-of-block symbol is needed even when the input is empty.
    fixed_symbol(w, 256);
    w.flush();
    // The checksum is of the uncompressed bytes, not of the stream.
    put_u32(out, adler32(bytes));
    return out;
}

std::vector<std::uint8_t> png_file(const PngPicture& picture) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(picture.width));
    put_u32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, deflate, no interlace
    put_chunk(out, "IHDR", header);

    std::vector<std::uint8_t> palette;
    for (const PngColour& c : picture.palette)
        palette.insert(palette.end(), {c.red, c.green, c.blue});
    put_chunk(out, "PLTE", palette);

    if (picture.transparent) {
        // Alpha for the entries up to the transparent one; those after it are opaque.
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(*picture.transparent) + 1, 255);
        // Transparent index 0 gives a single zero byte; index 3 gives 255, 255, 255, 0.
        alpha.back() = 0;
        put_chunk(out, "tRNS", alpha);
    }

    // Each row after its filter byte, 0: the indices as they stand.
    std::vector<std::uint8_t> rows;
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0);
        const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(width));
    }
    put_chunk(out, "IDAT", zlib_stream(rows));
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace intro
