// SPDX-License-Identifier: MIT
// The embedded stream as the program reads it: the committed image against its sources, the
// block map with the items of every block, and the counts and positions at which the
// palette, the pictures, the wire object and the score are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/data_stream.h"
#include "data/embedded_stream.h"
#include "data/generator/stream_layout.h"
#include "runtime/runtime_error.h"
#include "tests/data/stream_image_builder.h"

namespace intro {
namespace {

// The blocks of the embedded image, walked straight from its bytes.
std::vector<test::TestBlock> image_blocks() {
    return test::blocks_of(embedded_stream());
}

// How many items the map puts into a block.
std::size_t map_items(unsigned number) {
    // These 256 blocks hold the palette, one colour of three channels in each.
    if (number >= 48 && number <= 303)
        return 3;
    // 411 and 476 lie inside the range 304..611 tested further down, so they must be picked out
    // first. Blocks 304..410 hold 107 * 30 = 3210 items, and these 23 make 3233: the face's 49 *
    // 65 = 3185 and 48 filler pixels.
    if (number == 411)
        return 23;
    // Blocks 412..475 hold 64 * 30 = 1920 items, and this one completes the 113 * 17 = 1921 pixels
    // of the second picture.
    if (number == 476)
        return 1;
    // Blocks 477..611 hold 135 * 30 = 4050 items. Nine of these ten complete the 123 * 33 = 4059
    // pixels of the third picture, and the tenth is the empty item after the final comma.
    if (number == 612)
        return 10;
    if (number >= 304 && number <= 611)
        return 30;
    switch (number) {
        // 12 + 12 + 3 = 27 items, three coordinates for each of the nine vertices announced in
        // block 623.
        case 624:
        case 625:
            return 12;
        case 626:
            return 3;
        // Four blocks of 12 make 48 items, three for each of the 16 triangles announced in block
        // 627.
        case 628:
        case 629:
        case 630:
        case 631:
            return 12;
        default:
            return 1;  // the counts 623 and 627, the score 632..645
    }
}

TEST(EmbeddedStream, IsLaidOutFromItsSources) {
    const std::vector<std::uint8_t> generated = generate_stream_image(INTRO_DATA_SOURCES_DIR);
    const auto embedded = embedded_stream();
    // With both ends given, mismatch stops at the end of the shorter range. The images are equal
    // just when both iterators arrive at their ends, so an image that is merely the start of the
    // other fails too.
    const auto mismatch =
        std::mismatch(generated.begin(), generated.end(), embedded.begin(), embedded.end());
    EXPECT_TRUE(mismatch.first == generated.end() && mismatch.second == embedded.end())
        << "data/embedded_stream_image.inc is stale from byte "
        << (mismatch.first - generated.begin()) << " on: build the target regenerate-stream";
}

TEST(EmbeddedStream, BlocksFollowTheMap) {
    const auto blocks = image_blocks();
    // 565 blocks numbered 48..612 and 23 numbered 623..645 make 588. The test stops here on a
    // different count, because the loop uses the same index for the list of expected numbers.
    ASSERT_EQ(blocks.size(), 588u);
    std::vector<unsigned> expected_numbers;
    for (unsigned n = 48; n <= 612; ++n)
        expected_numbers.push_back(n);
    for (unsigned n = 623; n <= 645; ++n)
        expected_numbers.push_back(n);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const test::TestBlock& block = blocks[i];
        SCOPED_TRACE(block.number);
        EXPECT_EQ(block.number, expected_numbers[i]);
        // The two checks that follow look at characters 0 and 1, so a shorter text has to stop the
        // test first.
        ASSERT_GE(block.text.size(), 2u);
        EXPECT_EQ(block.text[0], ' ');
        EXPECT_NE(block.text[1], ' ');
        if (block.number < 632) {
            // One comma separates two items, so the items number one more than the commas. From
            // block 632 on the items are strings, and the other branch wants no comma at all,
            // which makes one item per block.
            EXPECT_EQ(
                static_cast<std::size_t>(std::count(block.text.begin(), block.text.end(), ',')) + 1,
                map_items(block.number));
        } else {
            EXPECT_EQ(block.text.find(','), std::string::npos);
        }
    }
    EXPECT_EQ(blocks.back().text, " \"*\"");
    // Block numbers run without a gap from 48, so block 612 has index 612 - 48 = 564. It is the
    // last one before the jump to 623.
    EXPECT_EQ(blocks[564].number, 612u);
    EXPECT_EQ(blocks[564].text.back(), ',');  // the empty item after the final comma
    // The end mark closes the image, with nothing after it.
    const auto image = embedded_stream();
    ASSERT_GE(image.size(), 3u);
    EXPECT_EQ(image[image.size() - 3], 0xFF);
    EXPECT_EQ(image[image.size() - 2], 0xFF);
    EXPECT_EQ(image[image.size() - 1], 1);
}

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

TEST(EmbeddedStream, PaletteIsReadFromTheFirstBlockOn) {
    DataStream stream = open_data_stream(embedded_stream());
    std::vector<Rgb> palette;
    // 256 colours of three channels take 768 reads, which use up blocks 48..303 without a single
    // restore_to.
    for (int k = 0; k < 256; ++k) {
        float channels[3];
        for (float& channel : channels) {
            read_number(stream, channel);
            // The values are checked to be whole and within 0..63 before the casts below, which
            // would silently drop a fraction.
            ASSERT_EQ(channel, std::floor(channel));
            ASSERT_GE(channel, 0.0f);
            ASSERT_LE(channel, 63.0f);
        }
        palette.push_back({static_cast<int>(channels[0]), static_cast<int>(channels[1]),
                           static_cast<int>(channels[2])});
    }
    const Rgb black = {0, 0, 0};
    EXPECT_EQ(palette[0], black);
    EXPECT_EQ(palette[255], black);
    for (int k = 224; k <= 231; ++k)
        EXPECT_EQ(palette[k], black) << k;
    // The extra parentheses keep the commas of the braces inside one macro argument. The variable
    // black avoids the same problem.
    EXPECT_EQ(palette[15], (Rgb{63, 63, 63}));
    EXPECT_EQ(palette[16], (Rgb{59, 59, 59}));
    for (int k = 96; k <= 99; ++k)
        EXPECT_EQ(palette[k].red, 0) << k;
    for (int k = 100; k <= 111; ++k)
        EXPECT_EQ(palette[k].red, 1) << k;
    EXPECT_EQ(palette[115], (Rgb{31, 63, 62}));
    EXPECT_EQ(palette[137], (Rgb{46, 47, 63}));
    EXPECT_EQ(palette[139], (Rgb{31, 32, 63}));
    EXPECT_EQ(palette[140], (Rgb{23, 24, 63}));
    EXPECT_EQ(palette[142], (Rgb{8, 9, 63}));
    EXPECT_EQ(palette[143], (Rgb{0, 1, 63}));
    EXPECT_EQ(palette[192], (Rgb{63, 58, 55}));
    EXPECT_EQ(palette[223], (Rgb{10, 8, 3}));
    // The palette's last item leaves the cursor on the first item of the face.
    DataStream face = open_data_stream(embedded_stream());
    restore_to(face, 304);
    // The read that takes the last item of a block moves the cursor on to the text of the next
    // block. That is the place restore_to finds, so the two cursors can be compared directly.
    EXPECT_EQ(stream.cursor, face.cursor);
}

// The cursor on the first item of block n.
std::size_t block_start(std::uint16_t n) {
    // A stream of its own keeps the caller's cursor where it is. For a number that isn't in the
    // image, restore_to would give the start of the next higher block.
    DataStream stream = open_data_stream(embedded_stream());
    restore_to(stream, n);
    return stream.cursor;
}

std::vector<int> read_pixels(DataStream& stream, std::size_t count) {
    std::vector<int> pixels;
    for (std::size_t i = 0; i < count; ++i) {
        float value = -1.0f;
        read_number(stream, value);
        pixels.push_back(static_cast<int>(value));
        // The cast drops any fraction, so converting back and comparing reveals a pixel that is
        // not a whole number.
        EXPECT_EQ(value, static_cast<float>(pixels.back()));
    }
    return pixels;
}

std::set<int> colours_of(const std::vector<int>& pixels) {
    return {pixels.begin(), pixels.end()};
}

std::set<int> colour_range(int first, int last) {
    std::set<int> colours;
    for (int c = first; c <= last; ++c)
        colours.insert(c);
    return colours;
}

bool within(const std::set<int>& colours, const std::set<int>& allowed) {
    // includes needs both ranges sorted, which std::set provides. It checks one direction: allowed
    // colours may be absent, but no other colour may occur.
    return std::includes(allowed.begin(), allowed.end(), colours.begin(), colours.end());
}

TEST(EmbeddedStream, PicturesStandWhereTheProgramReadsThem) {
    DataStream stream = open_data_stream(embedded_stream());
    restore_to(stream, 304);
    // The pictures are read one after the other without a restore in between, so a wrong count
    // here would shift all the pixels that follow.
    const auto face = read_pixels(stream, 49 * 65);
    const auto filler = read_pixels(stream, 48);
    EXPECT_EQ(stream.cursor, block_start(412));
    const auto question = read_pixels(stream, 113 * 17);
    EXPECT_EQ(stream.cursor, block_start(477));
    // These 4059 pixels end with the ninth item of block 612, leaving its tenth for the next read.
    const auto name = read_pixels(stream, 123 * 33);

    // 9213 items in all; the one left in block 612 is the empty item, then comes block 623.
    float empty = -1.0f;
    read_number(stream, empty);
    EXPECT_EQ(empty, 0.0f);
    EXPECT_EQ(stream.cursor, block_start(623));

    EXPECT_EQ(colours_of(filler), std::set<int>{255});
    auto face_allowed = colour_range(208, 223);
    face_allowed.erase(211);
    face_allowed.insert({31, 255});
    EXPECT_TRUE(within(colours_of(face), face_allowed));
    // Pixels are stored row by row and the face is 49 wide, so the last 49 values are its bottom
    // row.
    EXPECT_TRUE(std::all_of(face.end() - 49, face.end(), [](int c) { return c == 255; }))
        << "the face's last row is transparent";
    auto question_allowed = colour_range(192, 223);
    question_allowed.insert(0);
    EXPECT_TRUE(within(colours_of(question), question_allowed));
    auto name_allowed = colour_range(144, 159);
    name_allowed.insert(0);
    EXPECT_TRUE(within(colours_of(name), name_allowed));
}

TEST(EmbeddedStream, WireObjectIsReadUpToTheScore) {
    DataStream stream = open_data_stream(embedded_stream());
    std::int16_t count = 0;
    restore_to(stream, 623);
    read_number(stream, count);
    EXPECT_EQ(count, 9);
    std::vector<int> vertices;
    for (int i = 0; i < 27; ++i) {
        std::int16_t value = 0;
        read_number(stream, value);
        vertices.push_back(value);
    }
    EXPECT_EQ(vertices, (std::vector<int>{-1, -1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1, -1, -1,
                                          1,  -1, 1,  1,  1, 1,  1, 1, -1, 1, 2,  2,  2}));
    // After 27 values the cursor has come to block 627 by itself. The restore_to below therefore
    // leads to the same place as reading straight on.
    EXPECT_EQ(stream.cursor, block_start(627));
    restore_to(stream, 627);
    read_number(stream, count);
    EXPECT_EQ(count, 16);
    std::vector<int> triangles;
    for (int i = 0; i < 48; ++i) {
        std::int16_t value = 0;
        read_number(stream, value);
        triangles.push_back(value);
    }
    EXPECT_EQ(triangles, (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 0, 3, 0, 1, 0, 1, 4, 1,
                                           4, 5, 4, 5, 0, 5, 0, 1, 4, 5, 6, 5, 6, 7, 6, 7,
                                           4, 7, 4, 5, 2, 6, 7, 6, 7, 3, 7, 3, 2, 3, 2, 6}));
    std::string first_string;
    // No restore_to comes before this read: after the 48 triangle values the next item is already
    // the first string of the score.
    read_string(stream, first_string);
    EXPECT_EQ(first_string, "MBmlt255l32o4o1Ao4Eo2A>Eo1Ao4Eo0N0N0>Ao4Eo2A>Eo1A<N0o2Ao0N0");
}

// The steps of a score string: one per note letter and one per rest "N0". The commands that
// take no step ("MB", "ml", "t255", "l32", "o4", "<", ">") are stepped over; anything
// outside the score's vocabulary fails the test.
int count_steps(const std::string& text) {
    int steps = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // toupper and isdigit are undefined for negative values other than EOF, and a plain char
        // may be negative, so the character goes through unsigned char.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        // The lambda moves the loop's own index and leaves it on the last digit, so the loop's ++i
        // goes to the next command. For t255 it steps over 255.
        const auto skip_digits = [&] {
            while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                ++i;
        };
        if (c == 'M') {
            // The letter after M has to be skipped, or the B of MB would be counted as a note.
            ++i;  // MB, ML, ...: a mode, no step
        } else if (c >= 'A' && c <= 'G') {
            ++steps;
        } else if (c == 'N') {
            // The digits after N belong to the same step, so N0N0 counts as two.
            ++steps;
            skip_digits();
        } else if (c == 'T' || c == 'L' || c == 'O') {
            skip_digits();
        } else if (c != '<' && c != '>') {
            ADD_FAILURE() << "unexpected \"" << text[i] << "\" in " << text;
        }
    }
    return steps;
}

TEST(EmbeddedStream, ScoreLoopsThroughItsStrings) {
    DataStream stream = open_data_stream(embedded_stream());
    restore_to(stream, 632);
    std::vector<std::string> strings;
    // Fourteen strings, one from each of the blocks 632..645, the last being the marker.
    for (int i = 0; i < 14; ++i) {
        std::string text;
        read_string(stream, text);
        strings.push_back(text);
    }
    EXPECT_EQ(strings.back(), "*");
    // The marker is not music, and count_steps would report its star as an unexpected character.
    strings.pop_back();
    int total = 0;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        SCOPED_TRACE(strings[i]);
        EXPECT_EQ(count_steps(strings[i]), i == 0 ? 16 : 20);
        total += count_steps(strings[i]);
    }
    // One string of 16 steps and twelve of 20 give 16 + 240 = 256.
    EXPECT_EQ(total, 256);
    EXPECT_EQ(strings[0].substr(0, 13), "MBmlt255l32o4");
    // Nothing follows the marker; after restore_to(632) the score begins again.
    std::string text;
    try {
        read_string(stream, text);
        ADD_FAILURE() << "read past the end marker";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 4);
    }
    // The read past the marker has just failed, so this also shows that the score can start again
    // after the error.
    restore_to(stream, 632);
    read_string(stream, text);
    EXPECT_EQ(text, strings[0]);
}

}  // namespace
}  // namespace intro
