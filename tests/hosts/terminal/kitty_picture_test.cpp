// SPDX-License-Identifier: MIT
// The kitty image as the terminal reads it: the commands' keys, and their payloads taken
// out of base64 and inflated back into the pixels they carry.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/kitty_picture.h"

namespace intro {
namespace {

// Reads the output back as a terminal would, so that the tests compare keys and pixels and not
// compressed bytes. commands() cuts the output into graphics commands and joins their chunks,
// from_base64() and inflated() undo the packing of a payload, and the result is held against
// rgb_rectangle() of the same frame. The long test drives one KittyPicture through several frames
// in order, since what it sends depends on what it sent before.
struct Command {
    std::map<std::string, std::string> keys;
    std::string payload;  // base64, every chunk joined
    int chunks = 0;
};

std::vector<std::uint8_t> from_base64(std::string_view text) {
    const std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        // Each digit adds six bits at the low end, and a byte is taken off as soon as eight are
        // waiting. For "TW" that is 19 and 22: 19 * 64 + 22 = 1238, and 1238 >> 4 = 77, with four
        // bits left for the next byte. Old bits are never cleared; the cast to eight bits drops
        // them.
        bits = bits << 6 | static_cast<std::uint32_t>(digits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

std::vector<std::uint8_t> inflated(const Command& command, std::size_t size) {
    const std::vector<std::uint8_t> packed = from_base64(command.payload);
    // One byte more than expected, so that a payload one byte too long comes back longer and fails
    // the caller's comparison; a still longer one makes uncompress fail.
    std::vector<std::uint8_t> out(size + 1);
    uLongf out_size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &out_size, packed.data(), static_cast<uLong>(packed.size())),
              Z_OK);
    // uncompress has put the real length in out_size, so a payload that is too short shows up as
    // well.
    out.resize(out_size);
    return out;
}

// The graphics commands in `out`, chunks joined; other sequences skipped.
std::vector<Command> commands(std::string_view out) {
    std::vector<Command> found;
    bool more = false;
    for (std::size_t at = out.find("\x1b_G"); at != std::string_view::npos;
         at = out.find("\x1b_G", at)) {
        at += 3;
        const std::size_t end = out.find("\x1b\\", at);
        const std::string_view body = out.substr(at, end - at);
        const std::size_t semicolon = body.find(';');
        std::map<std::string, std::string> keys;
        // A command without a payload has no semicolon, and then the whole body is the list of
        // keys.
        std::string_view list = body.substr(0, semicolon);
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            const std::string_view pair = list.substr(0, comma);
            const std::size_t equals = pair.find('=');
            keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        const std::string_view data =
            semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
        // The chunk before said m=1, so this one continues the last command found and must not be
        // counted as a new one.
        if (more) {
            // A later chunk says whether more follow; a frame edit's says a=f again.
            std::map<std::string, std::string> later = {{"m", keys["m"]}};
            if (found.back().keys["a"] == "f")
                later["a"] = "f";
            EXPECT_EQ(keys, later);
            found.back().payload += data;
            ++found.back().chunks;
        } else {
            found.push_back({keys, std::string(data), 1});
        }
        // Only m=1 promises another chunk; m=0 or no m at all ends the command.
        more = keys.count("m") != 0 && keys["m"] == "1";
        // The limit on size is checked for chunked payloads only, the first chunk included.
        if (found.back().chunks > 1 || more) {
            EXPECT_LE(data.size(), 4096u);
        }
        at = end + 2;
    }
    EXPECT_FALSE(more) << "the last chunk says m=0";
    return found;
}

// Random-looking pixels from a fixed seed: they hardly compress, which forces several chunks, yet
// each call gives the same picture, so the later frames can be derived from it.
VideoState noise() {
    VideoState video;
    std::uint32_t seed = 12345;
    for (std::uint8_t& index : video.screen) {
        seed = seed * 1103515245 + 12345;
        index = static_cast<std::uint8_t>(seed >> 24);
    }
    // The values stay within 0 to 63. Entry n starts with 21 * n modulo 64, so two entries have
    // the same colour only when their numbers differ by a multiple of 64. The changes made to
    // indices below rely on this to change the shown colour.
    for (std::size_t i = 0; i < video.palette.size(); ++i)
        video.palette[i] = static_cast<std::uint8_t>(i * 7 % 64);
    return video;
}

TEST(KittyPicture, TheImageGoesOnceWholeThenOnlyTheChangedRectanglesAsEditsOfItsFrame) {
    const CellRect place{5, 2, 40, 15};
    const VideoState base = noise();
    auto frame = std::make_unique<IndexedFrame>();
    indexed_frame(base, *frame);
    KittyPicture picture;
    std::string out;
    // The same frame object is refilled for the later steps, so the picture has to compare with
    // its own copy of what it sent; if it kept only a reference it would never see a change.
    ASSERT_TRUE(picture.append_update(out, *frame, place));
    EXPECT_NE(out.find("\x1b[0m\x1b[2J\x1b[2;5H\x1b_G"), std::string::npos)
        << "the image at the picture's top left cell of a clean screen";
    std::vector<Command> sent = commands(out);
    ASSERT_EQ(sent.size(), 2u);
    // The old image is deleted before the new one is sent under the same number. The q=2 in every
    // command keeps the terminal from answering, as its answers would arrive among the keyboard's
    // input.
    EXPECT_EQ(sent[0].keys, (std::map<std::string, std::string>{
                                {"a", "d"}, {"d", "I"}, {"i", "320"}, {"q", "2"}}));
    std::map<std::string, std::string> whole = sent[1].keys;
    // Checked and then taken out of a copy, so that the remaining keys can be compared as one map.
    EXPECT_EQ(whole["m"], "1");
    whole.erase("m");
    // The pixels are 320x200 with three bytes each, and the terminal scales them to the 40x15
    // cells of the place.
    EXPECT_EQ(whole, (std::map<std::string, std::string>{{"a", "T"},
                                                         {"i", "320"},
                                                         {"f", "24"},
                                                         {"s", "320"},
                                                         {"v", "200"},
                                                         {"c", "40"},
                                                         {"r", "15"},
                                                         {"C", "1"},
                                                         {"q", "2"},
                                                         {"o", "z"}}));
    EXPECT_GT(sent[1].chunks, 1) << "random pixels do not compress";
    EXPECT_EQ(inflated(sent[1], screen_bytes * 3),
              rgb_rectangle(*frame, 0, 0, screen_width, screen_height));

    out.clear();
    EXPECT_FALSE(picture.append_update(out, *frame, place));
    EXPECT_EQ(out, "") << "an unchanged frame sends nothing";

    // Two pixels of one row in blocks of 8x8 apart, and lower down three pixels of a column
    // across two blocks: three rectangles of whole blocks.
    auto video = std::make_unique<VideoState>(base);
    // Flipping the lowest bit moves to a neighbouring entry, whose colour differs, so the pixel
    // really changes.
    video->screen[10 * screen_width + 30] ^= 1;
    video->screen[10 * screen_width + 50] ^= 1;
    for (int y = 150; y < 153; ++y)
        video->screen[static_cast<std::size_t>(y * screen_width + 200)] ^= 1;
    indexed_frame(*video, *frame);
    // The output was just found empty, so it holds only the edits after this call.
    ASSERT_TRUE(picture.append_update(out, *frame, place));
    EXPECT_EQ(out.find("\x1b["), std::string::npos) << "no cursor move, no clearing";
    sent = commands(out);
    // Each changed pixel is widened to its block of 8x8. In row 10, x = 30 falls in the block at
    // (24, 8) and x = 50 in the one at (48, 8); the unchanged blocks at 32 and 40 keep them apart.
    // Rows 150 to 152 cross the block border at 152, so the blocks at 144 and 152 join into one of
    // height 16.
    const struct {
        int x, y, width, height;
    } rectangles[] = {{24, 8, 8, 8}, {48, 8, 8, 8}, {200, 144, 8, 16}};
    ASSERT_EQ(sent.size(), std::size(rectangles));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& r = rectangles[i];
        // Here r is the number of the frame being edited, not a count of rows as in the whole
        // image, and X=1 replaces the old pixels instead of blending with them.
        EXPECT_EQ(sent[i].keys, (std::map<std::string, std::string>{{"a", "f"},
                                                                    {"i", "320"},
                                                                    {"r", "1"},
                                                                    {"x", std::to_string(r.x)},
                                                                    {"y", std::to_string(r.y)},
                                                                    {"s", std::to_string(r.width)},
                                                                    {"v", std::to_string(r.height)},
                                                                    {"X", "1"},
                                                                    {"f", "24"},
                                                                    {"q", "2"},
                                                                    {"o", "z"}}));
        EXPECT_EQ(inflated(sent[i], static_cast<std::size_t>(r.width * r.height) * 3),
                  rgb_rectangle(*frame, r.x, r.y, r.width, r.height));
    }

    // A large edit in several chunks.
    auto fresh = std::make_unique<VideoState>(noise());
    // An index i moves by 4 * i + 1, which is odd and so never a multiple of 64: nearly the whole
    // screen differs from the last frame, and the changed blocks merge into one rectangle of full
    // size.
    for (std::uint8_t& index : fresh->screen)
        index = static_cast<std::uint8_t>(index * 5 + 1);
    indexed_frame(*fresh, *frame);
    out.clear();
    ASSERT_TRUE(picture.append_update(out, *frame, place));
    sent = commands(out);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].keys["a"], "f");
    EXPECT_GT(sent[0].chunks, 1);
    EXPECT_EQ(inflated(sent[0], screen_bytes * 3),
              rgb_rectangle(*frame, 0, 0, screen_width, screen_height));

    // A new place: the image is deleted and sent whole there.
    out.clear();
    // The frame is the one just sent, so the new place alone causes the full image.
    ASSERT_TRUE(picture.append_update(out, *frame, CellRect{1, 1, 40, 15}));
    sent = commands(out);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].keys["a"], "d");
    EXPECT_EQ(sent[1].keys["a"], "T");
}

TEST(KittyPicture, AShortPayloadGoesInOneChunkAndTheRectangleComesBackExactly) {
    VideoState video;
    video.palette[3] = 63;
    video.screen[0] = 1;
    auto frame = std::make_unique<IndexedFrame>();
    indexed_frame(video, *frame);
    const std::vector<std::uint8_t> rgb = rgb_rectangle(*frame, 0, 0, 2, 1);
    // A palette value of 63 becomes 255, the full strength of a byte; the second pixel shows entry
    // 0, which is black.
    EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 0}));
    std::string out;
    append_kitty_command(out, "a=f,i=320", rgb);
    const std::vector<Command> sent = commands(out);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].chunks, 1);
    // A payload that fits in one chunk carries no m key at all, not even m=0.
    EXPECT_EQ(sent[0].keys.count("m"), 0u);
    EXPECT_EQ(inflated(sent[0], rgb.size()), rgb);
}

}  // namespace
}  // namespace intro
