/*
 * Turns a picture of palette indices into a PNG with a palette of its own. A first pass marks the
 * indices in use, a second numbers them anew and widens their colours to eight bits, and the last
 * writes the renumbered pixels into a square canvas.
 */
#include "hosts/web/page_icon.h"

#include <algorithm>
#include <array>

#include "hosts/web/png_image.h"
#include "platform/video_state.h"

namespace intro {

std::vector<std::uint8_t> face_favicon(const PictureSource& face, const PaletteSource& palette) {
    // The colours the face uses, in palette order, after the transparent one: a small
    // palette keeps the file small.
    std::array<bool, 256> used{};
    for (const std::uint8_t index : face.pixels)
        used[index] = true;
    std::array<std::uint8_t, 256> icon_index{};
    PngPicture icon;
    icon.palette.push_back({});
    icon.transparent = 0;
    for (int k = 0; k < 256; ++k) {
        if (!used[static_cast<std::size_t>(k)] || k == face_transparent_index)
            continue;
        // If the face uses 3, 7 and 255, then 3 becomes 1 and 7 becomes 2, while 255 keeps the
        // initial 0, the transparent entry. At most 255 colours follow that entry, so the index
        // fits a byte.
        icon_index[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(icon.palette.size());
        const PaletteEntry& entry = palette[static_cast<std::size_t>(k)];
        icon.palette.push_back({six_bit_to_eight(entry.red), six_bit_to_eight(entry.green),
                                six_bit_to_eight(entry.blue)});
    }

    const int side = std::max(face.width, face.height);
    icon.width = side;
    icon.height = side;
    icon.pixels.assign(static_cast<std::size_t>(side * side), 0);
    const int left = (side - face.width) / 2;
    const int top = (side - face.height) / 2;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            const std::uint8_t k = face.pixels[static_cast<std::size_t>(y * face.width + x)];
            icon.pixels[static_cast<std::size_t>((top + y) * side + left + x)] = icon_index[k];
        }
    }
    return png_file(icon);
}

}  // namespace intro
