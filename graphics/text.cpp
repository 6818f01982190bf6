// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>

#include "graphics/block_layout.h"
#include "graphics/font_8x14.h"
#include "graphics/graphics_kit.h"

namespace intro {

// Draws a line of text by expanding its glyphs into one pixel block in kit.text_block and handing
// that block to put_block, which places it on the screen. The block belongs to the kit, so each
// call that draws overwrites the text of the one before. The row loop runs to glyph_height but
// indexes the font's rows, so the two heights must agree.
static_assert(font_glyph_rows == glyph_height);

int draw_text(GraphicsKit& kit, int mode, int foreground, int background, std::string_view text,
              int x, int y) {
    if (text.empty())
        return 0;
    // The text block holds 1280 pixels a row: 160 characters at most.
    const std::size_t count = std::min<std::size_t>(text.size(), text_block_width / glyph_width);
    const int width = static_cast<int>(count) * glyph_width;
    const auto fg = static_cast<std::uint8_t>(foreground);
    const auto bg = static_cast<std::uint8_t>(background);
    const Font& font = font_8x14();

    write_block_header(kit.text_block, width, glyph_height);
    std::uint8_t* pixels = kit.text_block.data() + block_header_bytes;
    for (int row = 0; row < glyph_height; ++row) {
        std::uint8_t* target = pixels + static_cast<std::ptrdiff_t>(row) * width;
        for (std::size_t i = 0; i < count; ++i) {
            // The cast to unsigned char keeps bytes from 128 up from becoming negative indices
            // where char is signed.
            const std::uint8_t bits =
                font[static_cast<unsigned char>(text[i])][static_cast<std::size_t>(row)];
            for (int b = 0; b < glyph_width; ++b)
                *target++ = (bits & (0x80 >> b)) ? fg : bg;
        }
    }
    // Only the part filled by this call is passed on: 3 characters give a width of 24 and 4 + 24 *
    // 14 = 340 bytes, 160 characters give 17924, the whole array.
    const auto used = static_cast<std::size_t>(block_bytes(width, glyph_height));
    put_block(kit, mode, x, y, std::span<const std::uint8_t>(kit.text_block.data(), used));
    return 1;
}

}  // namespace intro
