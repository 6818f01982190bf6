// SPDX-License-Identifier: MIT
// A short animated preview for lists of demos: the written frames as an animated WebP at
// 35 frames a second, 320x200 (shown at 4:3 by the page that lists it) or at the layout's
// scale and shape, looping. Each frame
// is coded lossless, and the encoder may keep a frame as a change to the one before, so
// every pixel is the screen's; three seconds are about 200 kB (docs/capture.md).
#pragma once

#include <memory>
#include <string>

#include "capture/frame_image.h"
#include "platform/video_state.h"

namespace intro {

class WebpPreview {
  public:
    // Throws OutputError when this build has no WebP encoder.
    explicit WebpPreview(std::string path, FrameLayout layout = {});
    ~WebpPreview();
    WebpPreview(const WebpPreview&) = delete;
    WebpPreview& operator=(const WebpPreview&) = delete;

    // The next frame of the preview. Throws OutputError.
    void add(const VideoState& video);
    // Encodes the whole animation and writes it under its name. Throws OutputError.
    void finish();

  private:
    struct Encoder;
    std::string path_;
    FrameLayout layout_;
    std::unique_ptr<Encoder> encoder_;
};

}  // namespace intro
