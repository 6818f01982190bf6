// SPDX-License-Identifier: MIT
// The split picture: where the line falls, and that each side is the picture it claims to
// be: crisp blocks of screen pixels left of it, the CPU look at the picture's size right of
// it, worked again when the frame changes.
#include <gtest/gtest.h>

#include <cstring>

#include "hosts/picture/crt_look.h"
#include "hosts/picture/sharp_scale.h"
#include "study/study_split.h"

namespace intro {
namespace {

TEST(StudySplit, TheLineFallsWhereItIsPutAndStaysInThePicture) {
    struct Case {
        int width, at, column;
    };
    for (const Case c :
         {Case{1000, 0, 0}, Case{1000, split_whole, 1000}, Case{1000, split_whole / 2, 500},
          Case{1000, -5, 0}, Case{1000, split_whole * 2, 1000}, Case{641, split_whole / 4, 160}}) {
        EXPECT_EQ(split_column(c.width, c.at), c.column) << c.width << " " << c.at;
    }
    for (const int x : {0, 1, 333, 640, 999, 1000})
        EXPECT_EQ(split_column(1000, split_at_column(1000, x)), x) << x;
    EXPECT_EQ(split_at_column(1000, -40), 0);
    EXPECT_EQ(split_at_column(1000, 4000), split_whole);
    EXPECT_NE(split_look_text(1200).find("full look"), std::string::npos);
    EXPECT_NE(split_look_text(800).find("light CRT: too small"), std::string::npos);
    EXPECT_NE(split_look_text(600).find("sharp: too small for CRT"), std::string::npos);
}

VideoState test_frame(int shift) {
    VideoState frame;
    for (int i = 0; i < screen_bytes; ++i)
        frame.screen[i] = static_cast<std::uint8_t>((i / screen_width) * 3 + (i % screen_width));
    for (int i = 0; i < palette_bytes; ++i)
        frame.palette[i] = static_cast<std::uint8_t>((i * 7 + shift) % 64);
    return frame;
}

// The frame's colours at 320x200, and its palette at 8 bits, as the reference takes them.
void colours_of(const VideoState& frame, std::vector<std::uint8_t>& palette,
                std::vector<std::uint8_t>& colours) {
    palette.resize(palette_bytes);
    for (int i = 0; i < palette_bytes; ++i)
        palette[i] = six_bit_to_eight(frame.palette[i]);
    colours.resize(screen_bytes * 3);
    for (int i = 0; i < screen_bytes; ++i)
        std::memcpy(&colours[i * 3], &palette[frame.screen[i] * 3], 3);
}

TEST(StudySplit, CrispLeftOfTheLineAndTheLookAtThePicturesSizeRightOfIt) {
    struct Case {
        int width, height;
        ShownLook look;
    };
    StudySplit split;  // one for every case: a new size makes the look again
    for (const Case c : {Case{1600, 1200, ShownLook::crt_full},
                         Case{1067, 800, ShownLook::crt_light}, Case{640, 480, ShownLook::sharp}}) {
        for (const int shift : {0, 5}) {  // a changed frame is looked at again
            const VideoState frame = test_frame(shift);
            std::vector<std::uint8_t> palette;
            std::vector<std::uint8_t> colours;
            colours_of(frame, palette, colours);
            std::vector<std::uint8_t> looked;
            if (c.look == ShownLook::sharp) {
                looked = scale_sharp(colours, screen_width, screen_height, c.width, c.height).bytes;
            } else {
                CrtLook reference(c.width, c.height, c.look);
                looked.resize(static_cast<std::size_t>(c.width) * c.height * 3);
                reference.render(frame.screen.data(), palette.data(), looked.data());
            }
            const int at = split_whole / 3;
            const std::vector<std::uint8_t>& shown = split.picture(frame, c.width, c.height, at);
            ASSERT_EQ(split.look(), c.look);
            ASSERT_EQ(shown.size(), looked.size());
            const int line = split_column(c.width, at);
            int wrong_crisp = 0;
            int wrong_look = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const std::size_t at_pixel = (static_cast<std::size_t>(y) * c.width + x) * 3;
                    if (x < line) {
                        const int screen_at = (y * screen_height / c.height) * screen_width +
                                              x * screen_width / c.width;
                        wrong_crisp +=
                            std::memcmp(&shown[at_pixel], &colours[screen_at * 3], 3) != 0;
                    } else {
                        wrong_look += std::memcmp(&shown[at_pixel], &looked[at_pixel], 3) != 0;
                    }
                }
            }
            EXPECT_EQ(wrong_crisp, 0) << c.width << "x" << c.height << " shift " << shift;
            EXPECT_EQ(wrong_look, 0) << c.width << "x" << c.height << " shift " << shift;
            // The sides differ somewhere, or the test would not tell them apart.
            if (c.look != ShownLook::sharp) {
                const std::vector<std::uint8_t>& whole_crisp =
                    split.picture(frame, c.width, c.height, split_whole);
                EXPECT_NE(whole_crisp, looked);
                const std::vector<std::uint8_t>& whole_look =
                    split.picture(frame, c.width, c.height, 0);
                EXPECT_EQ(whole_look, looked);
            }
        }
    }
}

}  // namespace
}  // namespace intro
