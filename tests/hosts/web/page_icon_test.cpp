// The page's icon: the committed file is the one drawn from the sources, and it is the face
// on a transparent square, in the face's own colours of the master palette.
#include "hosts/web/page_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/generator/source_text.h"
#include "platform/video_state.h"

namespace intro {
namespace {

// Reads four bytes with the most significant first, the byte order of PNG: 0, 0, 0, 65 gives 65.
// There is no bounds check, so four bytes must exist from the given position.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The first byte is widened before its shift, since a byte of 128 or more shifted by 24
    // doesn't fit a signed int.
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Walks the chunks after the 8-byte PNG signature. Each has a 4-byte length, a 4-byte type, its
// data and a 4-byte checksum, which is skipped without being checked. The lengths are taken as
// they stand, so the input has to be well formed.
std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = u32_at(png, at);
        Chunk chunk;
        chunk.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        chunks.push_back(chunk);
        // The 12 are the length, type and checksum fields, which the length leaves out: a 13-byte
        // IHDR at 8 puts the next chunk at 33.
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::uint8_t> drawn_favicon() {
    const std::string sources = INTRO_DATA_SOURCES_DIR;
    return face_favicon(parse_picture(read_source_file(sources + "/face.txt"), "face.txt"),
                        parse_palette(read_source_file(sources + "/palette.txt"), "palette.txt"));
}

TEST(Favicon, IsDrawnFromTheSources) {
    const std::vector<std::uint8_t> drawn = drawn_favicon();
    const std::string committed = read_source_file(INTRO_FAVICON_FILE);
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not two binary strings.
    EXPECT_TRUE(std::string(drawn.begin(), drawn.end()) == committed)
        << "hosts/web/page/favicon.png is stale: build the target regenerate-favicon";
}

TEST(Favicon, IsTheFaceOnATransparentSquareInItsColours) {
    const std::vector<std::uint8_t> png = drawn_favicon();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const std::vector<Chunk> chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(u32_at(chunks[0].data, 0), 65u) << "as wide as the face is high";
    EXPECT_EQ(u32_at(chunks[0].data, 4), 65u);
    // Byte 9 of IHDR is the colour type, after two 4-byte sizes and the bit depth.
    EXPECT_EQ(chunks[0].data[9], 3) << "paletted";

    // The transparent colour first, then the face's dark features (31) and its skin ramp
    // (208..223 without 211), each as the display shows it.
    std::vector<int> expected_indices = {31};
    for (int k = 208; k <= 223; ++k) {
        if (k != 211)
            expected_indices.push_back(k);
    }
    const PaletteSource palette = parse_palette(
        read_source_file(std::string(INTRO_DATA_SOURCES_DIR) + "/palette.txt"), "palette.txt");
    ASSERT_EQ(chunks[1].type, "PLTE");
    // One dark colour and 15 of the ramp make 16; with the transparent entry that is 17 entries,
    // or 51 bytes.
    ASSERT_EQ(chunks[1].data.size(), 3 * (expected_indices.size() + 1));
    for (std::size_t i = 0; i < expected_indices.size(); ++i) {
        const PaletteEntry& entry = palette[static_cast<std::size_t>(expected_indices[i])];
        SCOPED_TRACE(expected_indices[i]);
        EXPECT_EQ(chunks[1].data[3 * (i + 1)], six_bit_to_eight(entry.red));
        EXPECT_EQ(chunks[1].data[3 * (i + 1) + 1], six_bit_to_eight(entry.green));
        EXPECT_EQ(chunks[1].data[3 * (i + 1) + 2], six_bit_to_eight(entry.blue));
    }
    EXPECT_EQ(chunks[2].type, "tRNS");
    // A single alpha of 0 covers entry 0; PNG treats palette entries beyond the end of tRNS as
    // opaque.
    EXPECT_EQ(chunks[2].data, std::vector<std::uint8_t>{0});
    EXPECT_EQ(chunks[3].type, "IDAT");
    EXPECT_EQ(chunks[4].type, "IEND");
}

}  // namespace
}  // namespace intro
