// SPDX-License-Identifier: MIT
#include "study/study_split.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hosts/picture/sharp_scale.h"

namespace intro {

// Builds one RGB picture from a crisp enlargement on the left and the CRT look on the right, and
// converts between the line's place and a pixel column. Both sides are kept whole at the picture's
// size and redone when the size or the frame changes. Moving the line therefore costs one copy of
// the look and a copy of each row's left part.
int split_column(int width, int at) {
    const long long clamped = std::clamp(at, 0, split_whole);
    return static_cast<int>((clamped * width + split_whole / 2) / split_whole);
}

int split_at_column(int width, int x) {
    // With no width there is nothing to divide by, so the line goes to the middle. Otherwise this
    // is split_column's inverse, rounded to nearest: column 320 of 640 gives 32768, and that gives
    // 320 again.
    if (width <= 0)
        return split_whole / 2;
    const long long clamped = std::clamp(x, 0, width);
    return static_cast<int>((clamped * split_whole + width / 2) / width);
}

std::string split_look_text(int height) {
    switch (shown_look(LookChoice::crt, height)) {
        case ShownLook::crt_full:
            return "split: crisp | CRT, the full look";
        case ShownLook::crt_light:
            return "split: crisp | light CRT: too small";
        default:
            return "split: crisp | sharp: too small for CRT";
    }
}

namespace {

// The frame's colours at the screen's 320x200, 3 bytes a pixel; black while blanked.
void screen_colours(const VideoState& frame, std::array<std::uint8_t, palette_bytes>& palette,
                    std::vector<std::uint8_t>& rgb) {
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = frame.blanked ? 0 : six_bit_to_eight(frame.palette[i]);
    rgb.resize(frame.screen.size() * 3);
    for (std::size_t i = 0; i < frame.screen.size(); ++i)
        std::memcpy(&rgb[i * 3], &palette[frame.screen[i] * 3u], 3);
}

}  // namespace

const std::vector<std::uint8_t>& StudySplit::picture(const VideoState& frame, int width, int height,
                                                     int at) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const bool resized = width != width_ || height != height_;
    if (resized) {
        width_ = width;
        height_ = height;
        look_ = shown_look(LookChoice::crt, height);
        crt_.reset();
        if (look_ == ShownLook::crt_light || look_ == ShownLook::crt_full)
            crt_ = std::make_unique<CrtLook>(width, height, look_);
    }
    // The line's place is not compared, since neither kept side depends on it.
    if (resized || !made_ || frame.screen != last_.screen || frame.palette != last_.palette ||
        frame.blanked != last_.blanked) {
        last_ = frame;
        made_ = true;
        std::array<std::uint8_t, palette_bytes> palette{};
        std::vector<std::uint8_t> colours;
        screen_colours(frame, palette, colours);
        const auto w = static_cast<std::size_t>(width);
        crisp_.resize(w * height * 3);
        for (int y = 0; y < height; ++y) {
            // Integer division picks the screen row each device row falls in: at height 400, rows
            // 0 and 1 both show screen row 0, and row 399 shows 199.
            const int sy = y * screen_height / height;
            for (int x = 0; x < width; ++x) {
                const int sx = x * screen_width / width;
                std::memcpy(&crisp_[(y * w + x) * 3], &colours[(sy * screen_width + sx) * 3], 3);
            }
        }
        if (crt_) {
            looked_.resize(w * height * 3);
            crt_->render(frame.screen.data(), palette.data(), looked_.data());
        } else {
            looked_ = scale_sharp(colours, screen_width, screen_height, width, height).bytes;
        }
    }
    // The crisp part is laid over a copy, so looked_ stays whole for when the line moves left. The
    // caller gets a reference to out_, which the next call overwrites.
    out_ = looked_;
    const auto crisp_bytes = static_cast<std::size_t>(split_column(width, at)) * 3;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width * 3;
        std::memcpy(&out_[row], &crisp_[row], crisp_bytes);
    }
    return out_;
}

}  // namespace intro
