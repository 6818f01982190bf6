// SPDX-License-Identifier: MIT
// The whole frame path in the image forms: where the image goes for the terminal's size,
// nothing for a frame the terminal shows already, and the picture whole again after a
// resize or a cleared screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "hosts/terminal/picture_stream.h"

namespace intro {
namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PictureStreamImages, OnlyWhatChangedAndTheWholePictureWhereTheScreenWasCleared) {
    // 120x40 cells of 10x20 pixels.
    const TerminalSize reported{120, 40, 1200, 800};
    const TerminalSize not_reported{120, 40, 0, 0};
    const struct {
        const char* name;
        TerminalPicture picture;
        bool synchronized;
        TerminalSize size;
        const char* starts;   // the image at its top left cell, after the clearing
        const char* changed;  // what a changed pixel sends
    } cases[] = {
        // 104x39 cells at column 9, the last row kept free; the changed pixel's cell alone.
        {"sixel", TerminalPicture::sixel, false, reported, "\x1b[0m\x1b[2J\x1b[1;9H\x1bP",
         "\"1;1;10;24"},
        {"sixel, synchronized", TerminalPicture::sixel, true, reported,
         "\x1b[0m\x1b[2J\x1b[1;9H\x1bP", "\"1;1;10;24"},
        // Cells of a guessed size: the picture whole at its place.
        {"sixel, the cells' size not reported", TerminalPicture::sixel, false, not_reported,
         "\x1b[0m\x1b[2J\x1b[1;9H\x1bP", "\x1b[1;9H\x1bP0;1q\"1;1;1040;780"},
        // All 40 rows: 107x40 cells at column 7.
        {"kitty", TerminalPicture::kitty, false, reported, "\x1b[0m\x1b[2J\x1b[1;7H\x1b_Ga=T",
         "\x1b_Ga=f"},
    };
    auto video = std::make_unique<VideoState>();
    video->palette[3] = 63;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputChoice choice;
        choice.picture = c.picture;
        choice.synchronized_output = c.synchronized;
        PictureStream stream(choice);
        video->screen.fill(0);

        const TerminalSize& size = c.size;
        const std::string first = stream.update(*video, size);
        EXPECT_TRUE(has(first, c.starts));
        EXPECT_EQ(first.rfind("\x1b[?2026h", 0) == 0, c.synchronized);
        EXPECT_EQ(first.ends_with("\x1b[?2026l"), c.synchronized);
        EXPECT_EQ(stream.update(*video, size), "") << "the same frame again";

        video->screen[100 * screen_width + 160] = 1;
        const std::string changed = stream.update(*video, size);
        EXPECT_TRUE(has(changed, c.changed));
        EXPECT_FALSE(has(changed, "\x1b[2J")) << "a change is drawn over what is there";

        video->blanked = true;
        EXPECT_FALSE(stream.update(*video, size).empty()) << "the red pixel goes black";
        EXPECT_EQ(stream.update(*video, size), "");
        video->blanked = false;

        EXPECT_TRUE(has(stream.update(*video, TerminalSize{100, 30, 0, 0}), "\x1b[2J"))
            << "a resize draws the picture whole at its new place";
        stream.forget_drawn();
        EXPECT_TRUE(has(stream.update(*video, TerminalSize{100, 30, 0, 0}), "\x1b[2J"))
            << "after the screen was cleared";
    }
}

TEST(PictureStreamImages, ATerminalThatClaimsHugeCellsGetsAPictureOfAScreensSize) {
    // A 4x3 terminal that says it is 65535x65535 pixels, and a huge one that is believed:
    // the image stays within the largest picture, 7680x5760 pixels.
    const struct {
        const char* name;
        TerminalSize size;
    } cases[] = {
        {"cells no screen has", {4, 3, 65535, 65535}},
        {"1000x500 cells of 16x32 pixels", {1000, 500, 16000, 16000}},
    };
    auto video = std::make_unique<VideoState>();
    for (std::size_t i = 0; i < video->screen.size(); ++i)
        video->screen[i] = static_cast<std::uint8_t>(i * 7 % 251);
    for (std::size_t i = 0; i < video->palette.size(); ++i)
        video->palette[i] = static_cast<std::uint8_t>(i % 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputChoice choice;
        choice.picture = TerminalPicture::sixel;
        PictureStream stream(choice);
        const std::string sent = stream.update(*video, c.size);
        // A 7680x5760 sixel image of this frame is 4.6 MB; 4x3 cells of 65535x65535 pixels
        // made one of 36 MB.
        EXPECT_LT(sent.size(), std::size_t{32} << 20);
        const std::size_t raster = sent.find('"');
        ASSERT_NE(raster, std::string::npos);
        int aspect_v = 0, aspect_h = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(sent.c_str() + raster, "\"%d;%d;%d;%d", &aspect_v, &aspect_h, &width,
                              &height),
                  4);
        EXPECT_LE(width, largest_picture_width);
        EXPECT_LE(height, largest_picture_height);
    }
}

}  // namespace
}  // namespace intro
