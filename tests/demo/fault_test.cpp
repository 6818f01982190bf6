// SPDX-License-Identifier: MIT
// Faults the program must come through whole: a damaged stream at every point where the
// scene reads it (the wire object, the triangles, the score), and a flood of keys. Each
// ends in the closing screen with exit code 0, in the frame where the fault shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/embedded_stream.h"
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "runtime/text_console.h"
#include "tests/data/stream_image_builder.h"
#include "tests/support/closing_screen.h"

namespace intro {
namespace {

using test::closing_lines;

using Block = test::TestBlock;

std::vector<Block> embedded_blocks() {
    return test::blocks_of(embedded_stream());
}

std::vector<std::uint8_t> image_of(const std::vector<Block>& blocks, bool end_mark = true) {
    return test::stream_image(blocks, end_mark);
}

// The real stream with one block's text replaced.
std::vector<std::uint8_t> with_block(int number, const std::string& text) {
    std::vector<Block> blocks = embedded_blocks();
    for (Block& block : blocks) {
        if (block.number == number)
            block.text = text;
    }
    return image_of(blocks);
}

// The real stream without the blocks first..last.
std::vector<std::uint8_t> without_blocks(int first, int last) {
    std::vector<Block> blocks = embedded_blocks();
    std::erase_if(blocks, [&](const Block& b) { return b.number >= first && b.number <= last; });
    return image_of(blocks);
}

// The real stream up to block `last`, with the end mark after it.
std::vector<std::uint8_t> ending_after(int last) {
    return without_blocks(last + 1, 0xFFFE);
}

// The real stream's bytes cut off `count` bytes into the text of block `number`, with no
// end mark at all.
std::vector<std::uint8_t> cut_inside(int number, std::size_t count) {
    std::vector<Block> blocks = embedded_blocks();
    std::erase_if(blocks, [&](const Block& b) { return b.number > number; });
    std::vector<std::uint8_t> image = image_of(blocks, false);
    image.resize(image.size() - 1 - (blocks.back().text.size() - count));
    return image;
}

// A run on the headless host that would end by itself (an ESC after `escape_after` frames)
// if the fault went unnoticed.
struct Outcome {
    long frames = 0;
    int exit_code = -1;
};

Outcome run_with(const std::vector<std::uint8_t>& image, long escape_after,
                 const std::function<void(HeadlessHost&)>& before = {}) {
    HeadlessOptions options;
    options.escape_after_frames = escape_after;
    HeadlessHost host(options);
    if (before)
        before(host);
    Outcome run;
    run.exit_code = run_program(host, image);
    run.frames = host.frames_finished();
    EXPECT_TRUE(host.shown_console().has_value());
    if (host.shown_console()) {
        EXPECT_EQ(console_plain_lines(*host.shown_console()), closing_lines);
    }
    EXPECT_EQ(host.display_mode(), DisplayMode::text);
    return run;
}

TEST(Faults, DamagedWireObjectOrScoreEndsTheSceneInTheClosingScreen) {
    const long safety = 400;  // frames; the end marker's absence shows after one pass
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        long frames_at_least;  // frames finished before the fault ended the scene
        long frames_at_most;
    } cases[] = {
        // restore_to 623 lands on 624, whose first coordinate -1 becomes the vertex count.
        {"vertex count block missing", without_blocks(623, 623), 0, 0},
        {"malformed vertex", with_block(624, " -1,-1,x,  -1,1,-1,  1,1,-1,  1,-1,-1"), 0, 0},
        {"vertex out of integer range", with_block(625, " -1,-1,40000"), 0, 0},
        {"vertex count too large for its table", with_block(623, " 32767"), 0, 0},
        {"vertex count negative", with_block(623, " -5"), 0, 0},
        {"stream ending inside the vertices", ending_after(624), 0, 0},
        {"stream ending inside the triangles", ending_after(629), 0, 0},
        {"stream cut inside the triangles", cut_inside(630, 8), 0, 0},
        {"triangle naming a vertex that is not there", with_block(628, " 0,1,20"), 0, 0},
        // The triangle count is read from 628; the score is then read from the middle of
        // the triangles, and "1" is no music.
        {"triangle count block missing", without_blocks(627, 627), 0, 0},
        {"score missing", without_blocks(632, 645), 0, 0},
        {"score string with bad notation", with_block(633, " \"o2AX\""), 1, 20},
        // The feeder reads past the last string after one pass of the tune, about 7 s.
        {"score end marker missing", without_blocks(645, 645), 200, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = run_with(c.image, safety);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_GE(run.frames, c.frames_at_least);
        EXPECT_LE(run.frames, c.frames_at_most);
    }
}

TEST(Faults, AFloodOfKeysIsTakenOneAFrame) {
    // Fifteen letters and then ESC: one key a frame, so the scene ends in frame 16, at its
    // third step, after finishing 15 frames.
    const Outcome run =
        run_with(std::vector<std::uint8_t>(embedded_stream().begin(), embedded_stream().end()), -1,
                 [](HeadlessHost& host) {
                     for (int i = 0; i < 15; ++i)
                         host.push_key({static_cast<std::uint8_t>('a' + i), 0});
                     host.push_key(escape_key);
                 });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, 15);
}

TEST(Faults, AFullKeyBufferDropsWhatComesAfterItsSixteenthKey) {
    KeyBuffer buffer;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(buffer.push({static_cast<std::uint8_t>('a' + i), 0}), i < 16) << i;
    EXPECT_FALSE(buffer.push(escape_key));
    for (int i = 0; i < 16; ++i) {
        Key key;
        ASSERT_TRUE(buffer.pop(key));
        EXPECT_EQ(key.code, 'a' + i);
    }
    Key key;
    EXPECT_FALSE(buffer.pop(key));

    // In the program: the ESC typed after 20 letters was dropped, so the scene goes on past
    // the sixteen keys it did keep, until the next ESC (pushed after frame 30).
    const Outcome run =
        run_with(std::vector<std::uint8_t>(embedded_stream().begin(), embedded_stream().end()), 30,
                 [](HeadlessHost& host) {
                     for (int i = 0; i < 20; ++i)
                         host.push_key({static_cast<std::uint8_t>('a' + i), 0});
                     host.push_key(escape_key);
                 });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, 30);
}

}  // namespace
}  // namespace intro
