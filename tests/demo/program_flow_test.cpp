// SPDX-License-Identifier: MIT
// The program flow from start to the closing screen on the headless host: the closing
// screen in every case, the trap taking every run-time error silently, and the blocks
// prepared at start-up.
#include <gtest/gtest.h>

#include <cstdint>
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

using test::stream_image;

// The real stream with one block's text replaced.
std::vector<std::uint8_t> embedded_with_block(int number, const std::string& text) {
    std::vector<test::TestBlock> blocks = test::blocks_of(embedded_stream());
    for (test::TestBlock& block : blocks) {
        if (block.number == number)
            block.text = text;
    }
    return stream_image(blocks);
}

void expect_closing_screen_only(const HeadlessHost& host) {
    ASSERT_TRUE(host.shown_console().has_value());
    EXPECT_EQ(console_plain_lines(*host.shown_console()), closing_lines);
    EXPECT_EQ(host.display_mode(), DisplayMode::text);
}

TEST(ProgramFlow, NoDisplayShowsOnlyTheClosingScreen) {
    HeadlessOptions options;
    options.has_display = false;
    HeadlessHost host(options);
    EXPECT_EQ(run_program(host), 0);
    expect_closing_screen_only(host);
    EXPECT_EQ(host.now_units(), 0) << "no palette was ever loaded";
}

TEST(ProgramFlow, ClosingScreenColours) {
    HeadlessOptions options;
    options.has_display = false;
    HeadlessHost host(options);
    run_program(host);
    const TextConsole& console = *host.shown_console();
    EXPECT_EQ(console.cells[0][0].attribute, 14);   // "Grumflax ..." yellow
    EXPECT_EQ(console.cells[0][51].attribute, 12);  // "ARE YOU GRUMFLAX?" light red
    EXPECT_EQ(console.cells[1][0].attribute, 3);    // "soldiers ..." cyan
    EXPECT_EQ(console.cells[1][24].attribute, 11);  // "Zindle ..." light cyan
    EXPECT_EQ(console.cells[3][0].attribute, 15);   // "Disco " white
    EXPECT_EQ(console.cells[3][6].attribute, 4);    // "DUCK " red
    EXPECT_EQ(console.cells[3][11].attribute, 15);  // "and DIE!" white
    EXPECT_EQ(console.text_attribute, 7);
}

// Every run-time error during start-up reaches the closing screen silently.
TEST(ProgramFlow, CorruptStreamsEndInTheClosingScreen) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
    } cases[] = {
        {"malformed item", stream_image({{48, " 0,x,0"}})},
        {"exhausted stream", stream_image({{48, " 0,0,0"}, {49, " 0,0,42"}})},
        {"empty stream", stream_image({})},
        {"palette value of 256", embedded_with_block(60, " 256,0,0")},
        {"picture item of 40000", embedded_with_block(305, " 40000")},
        {"malformed picture item", embedded_with_block(500, " 0,\"0\",0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        EXPECT_EQ(run_program(host, c.image), 0);
        expect_closing_screen_only(host);
    }
}

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(detect_vga(demo.kit), 0);
        prepare_assets(demo);
    }
    HeadlessHost host;
    Demo demo{host, embedded_stream()};
};

int block_pixel(std::span<const std::uint8_t> block, int x, int y) {
    const int width = (block[0] | block[1] << 8) + 1;
    return block[static_cast<std::size_t>(4 + y * width + x)];
}

TEST_F(StartUp, BlocksHaveTheirSizesAndBlackMargins) {
    const struct {
        std::span<const std::uint8_t> block;
        int width, height, drawn_width, drawn_height;
    } blocks[] = {
        {demo.face_sprite, 49, 66, 49, 65},
        {demo.logo_question, 131, 17, 113, 17},
        {demo.logo_name, 143, 33, 123, 33},
    };
    for (const auto& b : blocks) {
        EXPECT_EQ(b.block[0] | b.block[1] << 8, b.width - 1);
        EXPECT_EQ(b.block[2] | b.block[3] << 8, b.height - 1);
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                if (x < b.drawn_width && y < b.drawn_height)
                    continue;
                ASSERT_EQ(block_pixel(b.block, x, y), 0) << x << "," << y;
            }
        }
    }
    // The face's margin is its transparent colour; the extra row below it is not.
    EXPECT_EQ(block_pixel(demo.face_sprite, 0, 0), 255);
    EXPECT_EQ(block_pixel(demo.face_sprite, 0, 64), 255);
}

TEST_F(StartUp, LeavesAFreshScreenWithTheMasterPaletteLoaded) {
    for (std::uint8_t pixel : demo.kit.video.screen)
        ASSERT_EQ(pixel, 0);
    const auto image = demo.palette_image();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), demo.kit.video.palette.begin()));
    EXPECT_FALSE(demo.kit.video.blanked);
    EXPECT_EQ(host.display_mode(), DisplayMode::graphics_320x200);
    // The one palette load waited for two retraces.
    EXPECT_EQ(host.now_units(), 2 * units_per_retrace);
}

}  // namespace
}  // namespace intro
