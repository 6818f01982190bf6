// SPDX-License-Identifier: MIT
// The program's icons: the committed files are what the generator draws from the face
// today, they decode as PNGs of the theme's sizes, their every pixel is one of the face's
// colours or transparent (nearest source pixel, nothing blended), and the ICO holds them all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "apps/make-icons/icon_files.h"
#include "data/generator/stream_layout.h"
#include "platform/video_state.h"

namespace intro {
namespace {

// Checks the icon files under INTRO_ICONS_DIR from three sides: byte for byte against a fresh run
// of the generator, pixel by pixel against the face's palette, and entry by entry inside the ICO.
// The last two tests read a file here and pass its bytes to decode(). A file that cannot be opened
// reads as an empty string, which decode() turns into a picture of width 0, so a missing icon
// shows up as a failed comparison and not as a crash.
std::string committed(const std::string& path) {
    std::ifstream in(std::string(INTRO_ICONS_DIR) + "/" + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Returns a picture of width and height 0 when libpng rejects the bytes, so callers compare the
// size before they index a pixel.
Rgba decode(const std::string& png) {
    png_image image;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0)
        return out;
    // The format has to be set before PNG_IMAGE_SIZE, which counts bytes from it: with RGBA a 16 x
    // 16 icon takes 1024.
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0)
        return Rgba{};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

TEST(Icons, TheCommittedFilesAreCurrent) {
    for (const GeneratedFile& file : generate_icon_files(INTRO_DATA_SOURCES_DIR)) {
        // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not two
        // binary files.
        EXPECT_TRUE(committed(file.path) == std::string(file.bytes.begin(), file.bytes.end()))
            << "apps/intro/icons/" << file.path
            << " is out of date: cmake --build --preset release --target regenerate-icons";
    }
}

TEST(Icons, EachSizeIsTheFaceInItsOwnColoursOnTransparency) {
    const StreamSources sources = load_stream_sources(INTRO_DATA_SOURCES_DIR);
    std::set<std::tuple<int, int, int>> face_colours;
    for (const std::uint8_t index : sources.face.pixels) {
        const PaletteEntry& e = sources.palette[index];
        // Index 255 is the transparent one, so its palette colour is not allowed in an icon unless
        // another index has it too.
        if (index != 255)
            face_colours.emplace(six_bit_to_eight(e.red), six_bit_to_eight(e.green),
                                 six_bit_to_eight(e.blue));
    }
    for (const int size : icon_sizes_px) {
        const std::string side = std::to_string(size);
        const Rgba icon =
            decode(committed("hicolor/" + side + "x" + side + "/apps/org.grumflax.Intro.png"));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        int opaque = 0;
        // The bounds start outside the icon, so the first opaque pixel sets both.
        int first_column = size;
        int last_column = -1;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Rows follow each other with four bytes a pixel: at size 16, pixel 3 of row 2
                // starts at byte (2 * 16 + 3) * 4 = 140.
                const std::uint8_t* p = &icon.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
                if (p[3] == 0)
                    continue;
                EXPECT_EQ(p[3], 255) << "size " << size << " at " << x << "," << y;
                EXPECT_TRUE(face_colours.contains({p[0], p[1], p[2]}))
                    << "size " << size << ": a colour the face does not have at " << x << "," << y;
                ++opaque;
                first_column = std::min(first_column, x);
                last_column = std::max(last_column, x);
            }
        }
        // The face, 49 x 65 pixels shown 6/5 as tall: about 0.63 of the icon's height wide,
        // centred, and most of that box filled.
        const int face_width = last_column - first_column + 1;
        // At size 48 this is 48 * 49 / 78 = 30.2, so a face 30 or 31 pixels wide passes.
        EXPECT_NEAR(face_width, size * 49.0 / (65 * 1.2), 1.0) << size;
        // An odd number of spare columns cannot be split evenly: 17 of them leave 8 and 9.
        EXPECT_LE(std::abs(first_column - (size - 1 - last_column)), 1) << size;
        EXPECT_GT(opaque, size * face_width * 6 / 10) << size;
    }
}

TEST(Icons, TheIcoHoldsEverySizeAsAPng) {
    const std::string ico = committed("intro.ico");
    auto le16 = [&](std::size_t at) {
        // Through uint8_t first, because a negative char would spread its sign over the upper
        // bits.
        return static_cast<unsigned>(static_cast<std::uint8_t>(ico[at])) |
               static_cast<unsigned>(static_cast<std::uint8_t>(ico[at + 1])) << 8;
    };
    auto le32 = [&](std::size_t at) { return le16(at) | le16(at + 2) << 16; };
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(0), 0u);
    EXPECT_EQ(le16(2), 1u);
    ASSERT_EQ(le16(4), icon_sizes_px.size());
    for (std::size_t i = 0; i < icon_sizes_px.size(); ++i) {
        // A header of 6 bytes, then 16 bytes an entry: entry 2 starts at 38.
        const std::size_t entry = 6 + 16 * i;
        const int size = icon_sizes_px[i];
        // The width has one byte, which cannot hold 256, so the format writes that size as 0.
        EXPECT_EQ(static_cast<std::uint8_t>(ico[entry]), size == 256 ? 0 : size);
        const unsigned length = le32(entry + 8);
        const unsigned offset = le32(entry + 12);
        ASSERT_LE(offset + length, ico.size());
        const Rgba png = decode(ico.substr(offset, length));
        EXPECT_EQ(png.width, size);
    }
}

}  // namespace
}  // namespace intro
