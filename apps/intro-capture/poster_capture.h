// SPDX-License-Identifier: MIT
// The poster of a player: one frame as a PNG with its palette, by default at the screen's own
// 320x200 (the page shows it at 4:3, as it shows the intro), exact to the pixel, so the
// picture that stands in for the intro before a click is the frame the intro shows there;
// scaled, at 4:3 and in a look as --scale, --aspect and --look say, for a player that shows
// it as it is.
#pragma once

#include <string>

#include "capture/frame_image.h"
#include "capture/output_file.h"
#include "platform/video_state.h"

namespace intro {

class PosterCapture {
  public:
    PosterCapture(std::string path, long frame, FrameLayout layout = {})
        : path_(std::move(path)), frame_(frame), layout_(layout) {}

    // Writes the poster when `frame` is its frame. Throws OutputError.
    void frame_finished(long frame, const VideoState& video);
    // Throws OutputError when the run ended before the poster's frame.
    void finish() const;

  private:
    std::string path_;
    long frame_;
    FrameLayout layout_;
    bool written_ = false;
};

}  // namespace intro
