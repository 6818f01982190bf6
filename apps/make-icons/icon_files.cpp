// SPDX-License-Identifier: MIT
#include "apps/make-icons/icon_files.h"

#include "apps/make-icons/png_image.h"
#include "data/generator/stream_layout.h"

namespace intro {

namespace {

// The colour the face's picture leaves transparent (the sprites' transparent colour).
constexpr int face_transparent_index = 255;

// Turns the face picture into one PNG per icon size and one ICO file holding those same PNGs, all
// returned in memory with their relative paths. The ICO directory is built from little-endian
// fields, low byte first, and precedes the image data it points to.
void put_le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first: 0x00012345 goes out as 45 23 01 00.
void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_le16(out, v & 0xFFFFu);
    put_le16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> icon_png(const IconImage& icon) {
    PngPicture picture;
    picture.width = icon.size_px;
    picture.height = icon.size_px;
    picture.pixels = icon.indices;
    // The palette keeps the order of icon.colours, so the pixel indices stay valid as they are.
    for (const IconRgb& colour : icon.colours)
        picture.palette.push_back({colour.red, colour.green, colour.blue});
    picture.transparent = 0;
    return png_file(picture);
}

std::vector<std::uint8_t> icon_ico(const std::vector<IcoEntry>& entries) {
    std::vector<std::uint8_t> out;
    put_le16(out, 0);  // reserved
    put_le16(out, 1);  // an icon
    put_le16(out, static_cast<std::uint32_t>(entries.size()));
    // Image data begins after the 6-byte header and 16 bytes for each entry: with three entries,
    // at byte 54.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const IcoEntry& entry : entries) {
        // The field is one byte wide, and the ICO format writes a side of 256 as 0.
        const std::uint8_t side =
            static_cast<std::uint8_t>(entry.size_px >= 256 ? 0 : entry.size_px);
        out.insert(out.end(), {side, side, 0, 0});  // width, height, no palette, reserved
        put_le16(out, 1);                           // colour planes
        put_le16(out, 32);                          // bits per pixel
        put_le32(out, static_cast<std::uint32_t>(entry.png.size()));
        put_le32(out, offset);
        offset += static_cast<std::uint32_t>(entry.png.size());
    }
    // The images must follow in the order of the directory, since each offset was summed from the
    // sizes before it.
    for (const IcoEntry& entry : entries)
        out.insert(out.end(), entry.png.begin(), entry.png.end());
    return out;
}

std::vector<GeneratedFile> generate_icon_files(const std::filesystem::path& source_folder) {
    const StreamSources sources = load_stream_sources(source_folder);
    std::vector<GeneratedFile> files;
    std::vector<IcoEntry> ico;
    for (const int size : icon_sizes_px) {
        const IconImage icon =
            draw_icon(sources.face, sources.palette, face_transparent_index, size);
        const std::string side = std::to_string(size);
        files.push_back(
            {"hicolor/" + side + "x" + side + "/apps/" + std::string(icon_name) + ".png",
             icon_png(icon)});
        // Takes the bytes of the file just added, so it has to come after that push_back.
        ico.push_back({size, files.back().bytes});
    }
    files.push_back({"intro.ico", icon_ico(ico)});
    return files;
}

}  // namespace intro
