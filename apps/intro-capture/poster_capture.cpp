// SPDX-License-Identifier: MIT
#include "apps/intro-capture/poster_capture.h"

#include <vector>

#include "capture/frame_image.h"
#include "capture/png_writer.h"

namespace intro {

void PosterCapture::frame_finished(long frame, const VideoState& video) {
    if (frame != frame_)
        return;
    std::vector<std::uint8_t> indices;
    scale_indices(layout_, video.screen.data(), indices);
    OutputFile file(path_);
    write_png_indexed(file, layout_, indices, display_palette_rgb(video));
    file.publish();
    written_ = true;
}

void PosterCapture::finish() const {
    if (!written_)
        throw OutputError(path_, "the run ended before frame " + std::to_string(frame_));
}

}  // namespace intro
