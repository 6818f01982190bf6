// SPDX-License-Identifier: MIT
// A frame as the capture's pictures show it, at the layout's size and in its look: the
// screen's colours scaled (capture/frame_image.h), the sharp scale where the size is no
// whole multiple of the screen (hosts/picture/sharp_scale.h), or the VGA monitor's look
// (hosts/picture/crt_look.h), whose tables are made once for the size and kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "capture/frame_image.h"

namespace intro {

class CrtLook;

class FramePainter {
  public:
    explicit FramePainter(FrameLayout layout);
    ~FramePainter();
    FramePainter(FramePainter&&) noexcept;
    FramePainter& operator=(FramePainter&&) noexcept;

    const FrameLayout& layout() const { return layout_; }
    // True when the picture shows only the palette's colours, so that colour indices and
    // the palette say it whole.
    bool indexed() const { return crt_ == nullptr && !sharp_; }

    // The frame as RGB bytes, row by row, at the layout's size.
    void rgb(const std::uint8_t* screen, const PaletteRgb& palette, std::vector<std::uint8_t>& out);
    void rgb(const VideoState& video, std::vector<std::uint8_t>& out);

  private:
    FrameLayout layout_;
    std::unique_ptr<CrtLook> crt_;  // when the layout's look and size show the CRT
    bool sharp_ = false;            // the sharp scale, at a size of uneven multiples
};

}  // namespace intro
