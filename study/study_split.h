// SPDX-License-Identifier: MIT
// The frame crisp and in the CRT look side by side, split by a vertical line the person
// drags, so that one sees what the glass did to a pixel. The CRT side is the CPU look at the
// picture's own size, the picture the window's GPU look gives too; where the picture is too
// small for the whole look, it is what the look gives at that size (lighter, or sharp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/picture/crt_look.h"
#include "hosts/picture/look_choice.h"
#include "platform/video_state.h"

namespace intro {

// Where the line is, in 65536ths of the picture's width.
inline constexpr int split_whole = 65536;

// The first column of the CRT side in a picture `width` wide, the line at `at`.
int split_column(int width, int at);
// The line's place for device column `x` of a picture `width` wide, within the picture.
int split_at_column(int width, int x);

// What the CRT side shows at a picture `height` tall, for the status line (40 characters at most).
std::string split_look_text(int height);

class StudySplit {
  public:
    // `width` x `height` RGB pixels, row by row: the frame crisp (each screen pixel a block
    // of device pixels) left of split_column(width, at), the look right of it. The look is
    // made once a size and worked again only when the frame changes.
    const std::vector<std::uint8_t>& picture(const VideoState& frame, int width, int height,
                                             int at);
    ShownLook look() const { return look_; }

  private:
    std::unique_ptr<CrtLook> crt_;
    ShownLook look_ = ShownLook::crisp;
    int width_ = 0;
    int height_ = 0;
    bool made_ = false;
    VideoState last_;
    std::vector<std::uint8_t> crisp_;
    std::vector<std::uint8_t> looked_;
    std::vector<std::uint8_t> out_;
};

}  // namespace intro
