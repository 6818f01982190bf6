// SPDX-License-Identifier: MIT
#include "capture/frame_painter.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/output_file.h"
#include "capture/png_writer.h"
#include "hosts/picture/crt_look.h"
#include "hosts/picture/sharp_scale.h"

namespace intro {
namespace {

// Paints one fixed pseudo-random frame with the painter and compares the bytes with the same
// picture built directly from the scaling and CRT functions, then sends a CRT picture through a
// PNG file and back. The frame is the same on every call, so both sides of a comparison start from
// equal pixels and palette. The seed wraps at 32 bits and its top byte is used, since the low bits
// of such a generator repeat after a few steps. Palette values stay below 64, the range of a
// six-bit DAC.
VideoState scattered_frame() {
    VideoState video;
    video.mode = DisplayMode::graphics_320x200;
    std::uint32_t seed = 7;
    for (auto& pixel : video.screen) {
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>(seed >> 24);
    }
    for (std::size_t i = 0; i < video.palette.size(); ++i)
        video.palette[i] = static_cast<std::uint8_t>((i * 29 + i / 5) % 64);
    return video;
}

// The look a layout asks for is the look its pictures get: the screen's colours, the sharp
// scale where the size is no whole multiple (at whole ones it is the screen's colours), and
// the CRT look at a size with rows enough for it (below, the sharp scale).
TEST(FramePainter, PaintsTheLookTheLayoutAsksForAtItsSize) {
    const VideoState video = scattered_frame();
    struct Case {
        FrameLayout layout;
        ShownLook shown;
    };
    // The look asked for and the look shown differ in two ways here: sharp at scale 3 without the
    // aspect is a whole multiple and becomes crisp, and CRT at 960x720 falls back to sharp. CRT is
    // light at 1280x800 and full at 1920x1440.
    for (const Case& c : {Case{{1, false, LookChoice::crisp}, ShownLook::crisp},
                          Case{{6, true, LookChoice::crisp}, ShownLook::crisp},
                          Case{{3, false, LookChoice::sharp}, ShownLook::crisp},
                          Case{{3, true, LookChoice::crt}, ShownLook::sharp},
                          Case{{4, true, LookChoice::sharp}, ShownLook::sharp},
                          Case{{4, false, LookChoice::crt}, ShownLook::crt_light},
                          Case{{6, true, LookChoice::crt}, ShownLook::crt_full}}) {
        FramePainter painter(c.layout);
        std::vector<std::uint8_t> painted;
        painter.rgb(video, painted);
        std::vector<std::uint8_t> expected;
        if (c.shown == ShownLook::crisp) {
            frame_rgb(c.layout, video, expected);
        } else if (c.shown == ShownLook::sharp) {
            std::vector<std::uint8_t> screen;
            // The sharp scale starts from the screen at its own size, so the default layout has to
            // be the unscaled 320x200 one.
            frame_rgb(FrameLayout{}, video, screen);
            expected = scale_sharp(screen, screen_width, screen_height, c.layout.width(),
                                   c.layout.height())
                           .bytes;
        } else {
            CrtLook look(c.layout.width(), c.layout.height(), c.shown);
            // The CRT look writes through a bare pointer, so the buffer needs its full size first.
            expected.resize(painted.size());
            look.render(video.screen.data(), display_palette_rgb(video).data(), expected.data());
        }
        // This follows the look shown, not the one asked for: the sharp request at scale 3 still
        // counts as indexed.
        EXPECT_EQ(painter.indexed(), c.shown == ShownLook::crisp);
        ASSERT_EQ(painted.size(), expected.size());
        EXPECT_TRUE(painted == expected) << c.layout.scale;
    }
}

#if INTRO_CAPTURE_PICTURES
// A truecolour PNG reads back as the bytes it was given.
TEST(FramePainter, ACrtPngHoldsThePictureExactly) {
    const VideoState video = scattered_frame();
    const FrameLayout layout{4, true, LookChoice::crt};
    FramePainter painter(layout);
    std::vector<std::uint8_t> rgb;
    painter.rgb(video, rgb);
    const std::string path =
        (std::filesystem::temp_directory_path() / "intro-frame-painter-test.png").string();
    {
        // The inner scope ends the output file's life before the PNG is opened for reading.
        OutputFile file(path);
        write_png_rgb(file, layout.width(), layout.height(), rgb);
        file.publish();
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 960u);
    // Until it is overwritten below, the format is the one libpng found in the file.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    // This has to come before the buffer is sized, because PNG_IMAGE_SIZE depends on the format:
    // 1280 * 960 * 3 = 3686400 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    std::filesystem::remove(path);
    EXPECT_TRUE(back == rgb);
}
#endif

}  // namespace
}  // namespace intro
