// SPDX-License-Identifier: MIT
#include "capture/frame_image.h"

#include <cstring>

namespace intro {

namespace {

// Pictures are filled by asking, for each output row, which screen row its centre falls in. Both
// fillers, one for colour indices and one for RGB, go down the rows in order and build a row only
// when its screen row changes, otherwise copying the output row just above. Pixels within a row
// are repeated by the scale alone, since only the height can be stretched.
int nearest(int i, int source_size, int out_size) {
    // At 240 output rows, i = 2 gives 1000 / 480 = 2 and i = 3 gives 1400 / 480 = 2, so both show
    // screen row 2. For i below out_size the result stays below source_size.
    return static_cast<int>((2 * static_cast<long>(i) + 1) * source_size / (2L * out_size));
}

}  // namespace

int source_row(const FrameLayout& layout, int y) {
    return nearest(y, screen_height, layout.height());
}

int source_column(const FrameLayout& layout, int x) {
    return nearest(x, screen_width, layout.width());
}

void scale_indices(const FrameLayout& layout, const std::uint8_t* screen,
                   std::vector<std::uint8_t>& out) {
    const int width = layout.width();
    const int height = layout.height();
    out.resize(static_cast<std::size_t>(width) * height);
    if (layout.scale == 1 && !layout.aspect) {
        std::memcpy(out.data(), screen, static_cast<std::size_t>(screen_bytes));
        return;
    }
    // No source row is -1, so row 0 is built in full and the copy from the row above never reaches
    // before the buffer.
    int last_source = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * width;
        const int source = source_row(layout, y);
        if (source == last_source) {
            std::memcpy(row, row - width, static_cast<std::size_t>(width));
            continue;
        }
        last_source = source;
        const std::uint8_t* from = screen + static_cast<std::size_t>(source) * screen_width;
        for (int x = 0; x < screen_width; ++x)
            std::memset(row + x * layout.scale, from[x], static_cast<std::size_t>(layout.scale));
    }
}

PaletteRgb display_palette_rgb(const VideoState& video) {
    PaletteRgb rgb{};
    if (video.blanked)
        return rgb;
    // The mask keeps the low six bits, so an entry of 64 would count as 0.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = six_bit_to_eight(video.palette[i] & 63);
    return rgb;
}

void frame_rgb(const FrameLayout& layout, const VideoState& video, std::vector<std::uint8_t>& out) {
    frame_rgb(layout, video.screen.data(), display_palette_rgb(video), out);
}

void frame_rgb(const FrameLayout& layout, const std::uint8_t* screen, const PaletteRgb& palette,
               std::vector<std::uint8_t>& out) {
    const int width = layout.width();
    const int height = layout.height();
    out.resize(static_cast<std::size_t>(width) * height * 3);
    // One screen row through the palette at the output width, then copied to every output
    // row that shows it.
    int last_source = -1;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * row_bytes;
        const int source = source_row(layout, y);
        if (source == last_source) {
            std::memcpy(row, row - row_bytes, row_bytes);
            continue;
        }
        last_source = source;
        const std::uint8_t* from = screen + static_cast<std::size_t>(source) * screen_width;
        std::uint8_t* p = row;
        for (int x = 0; x < screen_width; ++x) {
            // Index 255 starts at byte 765 and ends at 767, so any index stays inside the 768
            // bytes.
            const std::uint8_t* colour = &palette[static_cast<std::size_t>(from[x]) * 3];
            for (int k = 0; k < layout.scale; ++k) {
                p[0] = colour[0];
                p[1] = colour[1];
                p[2] = colour[2];
                p += 3;
            }
        }
    }
}

}  // namespace intro
