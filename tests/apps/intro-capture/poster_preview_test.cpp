// SPDX-License-Identifier: MIT
// The player's poster and the archive's preview: the poster is the frame it names, to the
// byte as --png writes that frame, and the preview holds the written frames, every pixel
// the screen's through the display palette, each at its 1/35 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/intro-capture/capture_options.h"
#include "apps/intro-capture/capture_run.h"
#include "capture/frame_image.h"
#include "capture/frame_painter.h"
#include "capture/png_sequence.h"
#include "hosts/os/system_info.h"

#if INTRO_TEST_WEBP
#include <webp/demux.h>
#endif

namespace intro {
namespace {

// Runs whole captures inside the test process and judges them by the files they leave in a
// directory made for each test. The fixture turns a list of words into options, and the tests hand
// these to run_capture and check its return value. Expected pictures come from the program's other
// outputs: the poster is held against the PNG of the same frame, and the decoded preview against
// the raw frames dumped by the same run. Files are read whole as bytes, and one that cannot be
// opened reads as an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PosterAndPreview : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = (std::filesystem::temp_directory_path() /
                ("intro-poster-test-" + std::to_string(process_id()) + "-" + test->name()))
                   .generic_string();
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directory(dir_));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    CaptureOptions parsed(std::vector<std::string> args) {
        std::vector<std::string_view> views(args.begin(), args.end());
        args_ = std::move(args);
        const CaptureParse p = parse_capture_options(views);
        EXPECT_TRUE(p.ok) << p.error;
        CaptureOptions options = p.options;
        options.quiet = true;
        return options;
    }
    // The preview of frames 31..40 holds them exactly, at `layout`.
    void expect_preview_of_frames(const FrameLayout& layout);

    std::string dir_;
    std::vector<std::string> args_;
};

TEST_F(PosterAndPreview, ThePosterIsItsFrameAsThePngsHaveIt) {
    // Frames of the set-up's end and of the scene, at two starts (the stars differ), one at
    // the size of a 4:3 player, of whole 5x6 blocks, and one in the CRT look.
    struct Case {
        const char* at;
        const char* start;
        std::vector<std::string> layout;
        std::size_t most_bytes;  // a poster costs almost nothing
    };
    const Case cases[] = {
        {"1", "12:00:00.00", {}, 15 * 1024},
        {"90", "23:59:59.50", {}, 15 * 1024},
        {"90", "12:00:00.00", {"--scale", "5", "--aspect"}, 150 * 1024},
        {"90", "12:00:00.00", {"--scale", "4", "--aspect", "--look", "crt"}, 1024 * 1024},
    };
    for (const Case& c : cases) {
        const std::string poster = dir_ + "/poster.png";
        const std::string pngs = dir_ + "/pngs";
        std::vector<std::string> poster_args = {"--poster", poster,    "--at",
                                                c.at,       "--start", c.start};
        std::vector<std::string> png_args = {"--png", pngs, "--frames", c.at, "--start", c.start};
        poster_args.insert(poster_args.end(), c.layout.begin(), c.layout.end());
        png_args.insert(png_args.end(), c.layout.begin(), c.layout.end());
        ASSERT_EQ(run_capture(parsed(poster_args)), 0);
        ASSERT_EQ(run_capture(parsed(png_args)), 0);
        const std::string frame = contents(png_frame_path(pngs, std::stol(c.at)));
        ASSERT_FALSE(frame.empty());
        EXPECT_TRUE(contents(poster) == frame) << "frame " << c.at << " at " << c.start;
        EXPECT_LE(contents(poster).size(), c.most_bytes) << c.at;
        std::filesystem::remove_all(pngs);
    }
}

TEST_F(PosterAndPreview, APosterAfterTheRunIsAnErrorAndLeavesNoFile) {
    const std::string poster = dir_ + "/poster.png";
    CaptureOptions options = parsed({"--poster", poster, "--at", "20"});
    options.frames = 10;  // as a caller that set the run's end itself
    EXPECT_EQ(run_capture(options), 1);
    EXPECT_FALSE(std::filesystem::exists(poster));
}

#if INTRO_TEST_WEBP
TEST_F(PosterAndPreview, ThePreviewHoldsEveryWrittenFrameExactly) {
    // At the screen's size, and at 4:3 for a list that shows it as it is: in even pixels, as
    // --aspect gives them unasked, and in the nearest rows of --look crisp.
    for (const FrameLayout layout : {FrameLayout{}, FrameLayout{1, true, LookChoice::sharp},
                                     FrameLayout{1, true, LookChoice::crisp}}) {
        expect_preview_of_frames(layout);
    }
}

void PosterAndPreview::expect_preview_of_frames(const FrameLayout& layout) {
    const std::string preview = dir_ + "/preview.webp";
    const std::string frames = dir_ + "/frames.bin";
    std::vector<std::string> args = {"--preview", preview, "--dump-frames", frames,
                                     "--frames",  "40",    "--from",        "31"};
    if (layout.aspect)
        args.push_back("--aspect");
    if (layout.look == LookChoice::crisp)
        args.insert(args.end(), {"--look", "crisp"});
    ASSERT_EQ(run_capture(parsed(args)), 0);
    const std::string webp = contents(preview);
    const std::string dumped = contents(frames);
    ASSERT_EQ(dumped.size(), 10u * (screen_bytes + palette_bytes));

    WebPData data{reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, static_cast<std::uint32_t>(layout.width()));
    EXPECT_EQ(info.canvas_height, static_cast<std::uint32_t>(layout.height()));
    EXPECT_EQ(info.frame_count, 10u);
    EXPECT_EQ(info.loop_count, 0u);
    std::vector<std::uint8_t> rgb;
    FramePainter painter(layout);
    for (int k = 0; WebPAnimDecoderHasMoreFrames(decoder); ++k) {
        std::uint8_t* pixels = nullptr;
        int timestamp = 0;  // the frame's end
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
        EXPECT_EQ(timestamp, (k + 1) * 1000 / 35) << k;
        VideoState video;
        const char* at = dumped.data() + k * (screen_bytes + palette_bytes);
        std::copy(at, at + screen_bytes, video.screen.begin());
        std::copy(at + screen_bytes, at + screen_bytes + palette_bytes, video.palette.begin());
        painter.rgb(video, rgb);
        int differ = 0;
        for (int i = 0; i < layout.width() * layout.height(); ++i) {
            for (int c = 0; c < 3; ++c)
                differ += pixels[i * 4 + c] != rgb[i * 3 + c];
        }
        EXPECT_EQ(differ, 0) << "frame " << 31 + k;
    }
    WebPAnimDecoderDelete(decoder);
}
#endif

}  // namespace
}  // namespace intro
