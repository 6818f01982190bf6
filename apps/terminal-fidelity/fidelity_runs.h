// SPDX-License-Identifier: MIT
// The tool's two runs: the terminal host's own picture of frames of the scene, and a byte
// stream another program wrote for the same frames (a video player playing a video made
// by intro-capture), each decoded by the screen model and measured against the exact
// frames.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/terminal-fidelity/fidelity_figure.h"
#include "hosts/terminal/output_choice.h"
#include "platform/video_state.h"

namespace intro::fidelity {

// Frames first .. first + count - 1 of the program in virtual time, numbered from 1 as
// intro-capture numbers them (--from).
std::vector<VideoState> scene_frames(long first, long count);

struct FrameFigure {
    long frame = 0;  // the exact frame compared, from 1
    CellBox box;
    Closeness closeness;
    long unknown_glyph_cells = 0;
};

struct RunFigures {
    std::vector<FrameFigure> frames;
    double mean_mse = 0;
    double mean_psnr = 0;
    long unknown_glyph_cells = 0;
    long bytes = 0;       // read: a stream is read until its frames are compared
    long pictures = 0;    // frames the bytes read drew, compared or not
    ScreenCounts counts;  // of the screen model at the end
    // The last frame as shown and as it is, on the same grid.
    SubPixels last_shown;
    SubPixels last_exact;
};

struct RunSettings {
    int columns = 120;
    int rows = 40;
    int cell_width = 10;
    int cell_height = 20;
    // The picture's rectangle; else, for the host's symbols, the cells it fits the picture
    // into, and otherwise the cells drawn.
    std::optional<CellBox> box;
    long first = 200;  // the first frame's number
};

// The terminal host's picture of `frames` (numbered from settings.first), frame by frame.
// `written`, when given, is called with each frame's bytes.
RunFigures run_ours(const OutputChoice& choice, const std::vector<VideoState>& frames,
                    const RunSettings& settings,
                    const std::function<void(std::string_view)>& written = {});

struct StreamSettings {
    RunSettings run;
    ScreenMark mark = ScreenMark::cursor_up;  // what ends a frame in the stream
    int window = 2;  // frames either side of the expected one that a picture may match
};

// A captured stream cut into frames at each mark (and its end); each picture is compared
// with the best match among the exact frames within the window around the one after the
// last picture's match, until the last frame or as many pictures as frames were compared.
RunFigures run_stream(std::string_view bytes, const std::vector<VideoState>& frames,
                      const StreamSettings& settings);

}  // namespace intro::fidelity
