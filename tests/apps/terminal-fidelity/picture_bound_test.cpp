// SPDX-License-Identifier: MIT
// The terminal host's picture stays as close to the exact frames as it was measured to be,
// in every mode, at 120x40 cells of 10x20 pixels over 35 frames of the scene (frames 200 to
// 234: the faces, the cube, stars and the scroller). Each bound is the figure the host's
// picture measured, less half a decibel, and well above what Debian's timg 1.4.5 measured
// playing the video intro-capture makes of the same frames (H.264 at its default quality)
// at the same size; tools/terminal-fidelity/compare-with-timg.sh measures them all (PSNR in
// dB):
//
//   mode    bound   measured   timg, video / lossless video (crf 0)
//   full    30.5    31.04      27.91 / 28.21  (-pq)
//   256     27.8    28.32      24.84 / 25.02  (-pq --color8)
//   16      21.8    22.32      -              (timg has no 16-colour mode)
//   sixel   41.8    42.33      -              (timg 1.4.5 has no sixel)
//   kitty   43.6    44.17      35.83 / 39.94  (-pk -U, scaled to the same cells)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/terminal-fidelity/fidelity_runs.h"

namespace intro::fidelity {
namespace {

const std::vector<VideoState>& scene() {
    static const std::vector<VideoState> frames = scene_frames(200, 35);
    return frames;
}

OutputChoice choice_of(TerminalPicture picture, TerminalColours colours) {
    OutputChoice choice;
    choice.picture = picture;
    choice.colours = colours;
    return choice;
}

TEST(PictureBound, EveryModeIsAtLeastAsCloseAsMeasured) {
    const struct {
        const char* name;
        TerminalPicture picture;
        TerminalColours colours;
        double psnr_at_least;
    } cases[] = {
        {"symbols, full colour", TerminalPicture::symbols, TerminalColours::full, 30.5},
        {"symbols, 256 colours", TerminalPicture::symbols, TerminalColours::colours_256, 27.8},
        {"symbols, 16 colours", TerminalPicture::symbols, TerminalColours::colours_16, 21.8},
        {"sixel", TerminalPicture::sixel, TerminalColours::full, 41.8},
        {"kitty", TerminalPicture::kitty, TerminalColours::full, 43.6},
    };
    ASSERT_EQ(scene().size(), 35U);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunFigures figures = run_ours(choice_of(c.picture, c.colours), scene(), {});
        ASSERT_EQ(figures.frames.size(), 35U);
        EXPECT_GE(figures.mean_psnr, c.psnr_at_least);
        EXPECT_EQ(figures.unknown_glyph_cells, 0) << "every cell's shape is known";
        // The picture covers the 4:3 block of cells the host fits into the terminal.
        const CellBox box = figures.frames.back().box;
        EXPECT_NEAR(static_cast<double>(box.columns * 10) / (box.rows * 20), 4.0 / 3, 0.05);
    }
}

// The host's bytes saved and read back as a stream, cut into frames where each
// synchronized update ends, measure as the host's own run does, frame for frame.
TEST(PictureBound, AStreamCutAtItsFramesMeasuresAsTheRunItWasSavedFrom) {
    const std::vector<VideoState> frames(scene().begin(), scene().begin() + 8);
    for (const TerminalPicture picture :
         {TerminalPicture::symbols, TerminalPicture::sixel, TerminalPicture::kitty}) {
        SCOPED_TRACE(static_cast<int>(picture));
        OutputChoice choice = choice_of(picture, TerminalColours::full);
        choice.synchronized_output = true;
        std::string saved;
        const RunFigures ours =
            run_ours(choice, frames, {}, [&](std::string_view bytes) { saved += bytes; });
        StreamSettings settings;
        settings.mark = ScreenMark::synchronized_end;
        settings.window = 0;
        const RunFigures stream = run_stream(saved, frames, settings);
        ASSERT_EQ(stream.frames.size(), ours.frames.size());
        for (std::size_t i = 0; i < ours.frames.size(); ++i) {
            EXPECT_EQ(stream.frames[i].frame, ours.frames[i].frame);
            EXPECT_DOUBLE_EQ(stream.frames[i].closeness.psnr, ours.frames[i].closeness.psnr);
        }
    }
}

// A stream is read only until its frames are compared: as many pictures as frames at most,
// and the rest of the stream not read.
TEST(PictureBound, AStreamIsReadOnlyAsFarAsTheFramesAskedFor) {
    OutputChoice choice = choice_of(TerminalPicture::symbols, TerminalColours::full);
    choice.synchronized_output = true;
    std::string saved;
    run_ours(choice, scene(), {}, [&](std::string_view bytes) { saved += bytes; });
    const std::vector<VideoState> asked(scene().begin(), scene().begin() + 2);
    for (const int window : {0, 2}) {
        SCOPED_TRACE(window);
        StreamSettings settings;
        settings.mark = ScreenMark::synchronized_end;
        settings.window = window;
        const RunFigures stream = run_stream(saved, asked, settings);
        EXPECT_EQ(stream.frames.size(), asked.size());
        EXPECT_LT(stream.pictures, static_cast<long>(scene().size()) / 2);
        EXPECT_LT(stream.bytes, static_cast<long>(saved.size()) / 2);
    }
}

}  // namespace
}  // namespace intro::fidelity
