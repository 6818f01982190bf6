// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>

#include "graphics/block_layout.h"
#include "graphics/graphics_kit.h"

namespace intro {

namespace {

// Does no range check, so callers clip y to the screen's rows before asking for a row.
std::uint8_t* screen_row(GraphicsKit& kit, int y) {
    return kit.video.screen.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
}

// Draws a block's pixels with its top-left corner at (x, y), cut to the screen. Pixels equal
// to `transparent` (when it is 0..255) are skipped. A header with a size below 1, or one
// that claims more pixels than the storage holds, draws nothing.
void draw_block(GraphicsKit& kit, int mode, int transparent, int x, int y,
                std::span<const std::uint8_t> block) {
    if (block.size() < block_header_bytes)
        return;
    const BlockSize size = read_block_header(block);
    if (size.width < 1 || size.height < 1)
        return;
    // The subtraction below cannot wrap, because the block was already found to hold at least the
    // 4 header bytes.
    const auto pixel_count =
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (block.size() - block_header_bytes < pixel_count)
        return;

    // Leaving here for a large x or y also keeps the sums below, such as x + size.width - 1, from
    // overflowing an int.
    if (x >= screen_width || y >= screen_height)
        return;
    const int left = std::max(x, 0);
    const int right = std::min(x + size.width - 1, screen_width - 1);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + size.height - 1, screen_height - 1);
    if (left > right || top > bottom)
        return;

    const std::uint8_t* pixels = block.data() + block_header_bytes;
    for (int row = top; row <= bottom; ++row) {
        // Skips the rows and columns cut off at the top and left. With x = -3 and width 10, left
        // is 0 and right is 6, so each row starts at its pixel 3 and 7 pixels are drawn.
        const std::uint8_t* source =
            pixels + static_cast<std::ptrdiff_t>(row - y) * size.width + (left - x);
        std::uint8_t* target = screen_row(kit, row) + left;
        const int run = right - left + 1;
        if (transparent < 0 && mode != raster_or) {
            std::copy(source, source + run, target);
            continue;
        }
        // Source pixels are 0..255, so a transparent value of -1 matches none of them and each
        // pixel is combined.
        for (int i = 0; i < run; ++i)
            if (source[i] != transparent)
                combine_pixel(target[i], mode, source[i]);
    }
}

}  // namespace

int fill_screen(GraphicsKit& kit, int colour) {
    kit.video.screen.fill(static_cast<std::uint8_t>(colour));
    return 1;
}

// The corners are inclusive and may come in either order. A box wholly off the screen draws
// nothing and still returns 1.
int fill_box(GraphicsKit& kit, int mode, int colour, int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int left = std::max(x1, 0);
    const int right = std::min(x2, screen_width - 1);
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, screen_height - 1);
    if (left > right || top > bottom)
        return 1;
    const auto c = static_cast<std::uint8_t>(colour);
    for (int y = top; y <= bottom; ++y) {
        std::uint8_t* row = screen_row(kit, y);
        if (mode == raster_or) {
            for (int x = left; x <= right; ++x)
                combine_pixel(row[x], mode, c);
        } else {
            std::fill(row + left, row + right + 1, c);
        }
    }
    return 1;
}

// Unlike fill_box, this neither swaps nor clips: corners out of order or off the screen return 0.
int grab_block(GraphicsKit& kit, int x1, int y1, int x2, int y2, std::span<std::uint8_t> block) {
    const bool inside =
        0 <= x1 && x1 <= x2 && x2 < screen_width && 0 <= y1 && y1 <= y2 && y2 < screen_height;
    // The differences are taken only for corners known to be on the screen, so extreme arguments
    // cannot overflow them.
    const int width = inside ? x2 - x1 + 1 : 0;
    const int height = inside ? y2 - y1 + 1 : 0;
    // A grab that does not fit the caller's storage is refused like one off the screen.
    if (!inside || block.size() < static_cast<std::size_t>(block_bytes(width, height))) {
        // A refused grab leaves a 1 by 1 header and does not touch the pixel bytes; storage too
        // short for a header stays unchanged.
        if (block.size() >= block_header_bytes)
            write_block_header(block, 1, 1);  // both fields 0
        return 0;
    }
    write_block_header(block, width, height);
    std::uint8_t* target = block.data() + block_header_bytes;
    for (int y = y1; y <= y2; ++y) {
        const std::uint8_t* source = screen_row(kit, y) + x1;
        // std::copy returns the end of what it wrote, so the rows are packed without gaps, as
        // draw_block reads them.
        target = std::copy(source, source + width, target);
    }
    return 1;
}

int put_block(GraphicsKit& kit, int mode, int x, int y, std::span<const std::uint8_t> block) {
    draw_block(kit, mode, -1, x, y, block);
    return 1;
}

// The mask keeps the transparent colour in 0..255, so passing -1 skips colour 255 rather than
// turning transparency off.
int put_sprite(GraphicsKit& kit, int mode, int transparent, int x, int y,
               std::span<const std::uint8_t> block) {
    draw_block(kit, mode, transparent & 0xFF, x, y, block);
    return 1;
}

}  // namespace intro
