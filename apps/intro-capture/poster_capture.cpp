// SPDX-License-Identifier: MIT
#include "apps/intro-capture/poster_capture.h"

#include <vector>

#include "capture/frame_image.h"
#include "capture/frame_painter.h"
#include "capture/png_writer.h"

namespace intro {

// Frames other than the poster's are ignored. An indexed layout keeps the screen's palette in the
// PNG; the others are painted to RGB first.
void PosterCapture::frame_finished(long frame, const VideoState& video) {
    if (frame != frame_)
        return;
    FramePainter painter(layout_);
    std::vector<std::uint8_t> pixels;
    OutputFile file(path_);
    if (painter.indexed()) {
        scale_indices(layout_, video.screen.data(), pixels);
        write_png_indexed(file, layout_, pixels, display_palette_rgb(video));
    } else {
        painter.rgb(video, pixels);
        write_png_rgb(file, layout_.width(), layout_.height(), pixels);
    }
    file.publish();
    // Set after publish, so a poster that failed to get its name does not count as written.
    written_ = true;
}

// A poster at frame 500 of a run that ended at 350 throws here.
void PosterCapture::finish() const {
    if (!written_)
        throw OutputError(path_, "the run ended before frame " + std::to_string(frame_));
}

}  // namespace intro
