// SPDX-License-Identifier: MIT
// Sixel and kitty images read into the screen model's pixels exactly.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "apps/terminal-fidelity/kitty_graphics.h"
#include "apps/terminal-fidelity/screen_model.h"
#include "apps/terminal-fidelity/sixel_decoder.h"

namespace intro::fidelity {
namespace {

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb black{0, 0, 0};

// The image layer as rows of letters: r red, b blue, k black, . not covered, ? other.
std::vector<std::string> letters(const ScreenModel& s) {
    const ImageLayer layer = compose_images(s);
    const int width = s.columns * s.cell_width;
    std::vector<std::string> rows;
    for (int y = 0; y < s.rows * s.cell_height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(y) * width + x;
            const Rgb p = layer.pixels[i];
            row += !layer.covered[i] ? '.'
                   : p == red        ? 'r'
                   : p == blue       ? 'b'
                   : p == black      ? 'k'
                                     : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::string base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned int v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

// Two pixels, red then blue, as RGB bytes.
const std::string red_blue("\xff\x00\x00\x00\x00\xff", 6);

std::string zlib_of(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

std::string png_of_red_blue() {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, red_blue.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&png, out.data(), &size, 0, red_blue.data(), 0, nullptr);
    return out;
}

TEST(SixelImage, BandsRepeatsAndColoursLandOnThePixelsFromTheCursorsCell) {
    // Cells of 2x3 pixels; the image starts at the cell of column 1, row 1 (pixel 2, 3).
    ScreenModel s(4, 6, 2, 3);
    feed(s, "\x1b[2;2H\x1bP0;1;0q#1;2;100;0;0#2;2;0;0;100#1!3F$#2@-#1~\x1b\\");
    // Band 0: red over bits 0..2 ("F" = 7) for three columns, then blue at bit 0 of column
    // 0 over the red ("$" back to the start). Band 1: red over six rows of column 0.
    const std::vector<std::string> expected = {
        "........",  //
        "........",  //
        "........",  //
        "..brr...",  // pixel row 3: band 0 bit 0
        "..rrr...",  //
        "..rrr...",  //
        "........",  // bits 3..5 unset: transparent (P2 = 1)
        "........",  //
        "........",  //
        "..r.....",  // band 1: six rows
        "..r.....",  //
        "..r.....",  //
        "..r.....",  //
        "..r.....",  //
        "..r.....",  //
        "........",  //
        "........",  //
        "........",  //
    };
    EXPECT_EQ(letters(s), expected);
    // The cursor goes below the image: 12 rows of pixels from row 1 are four rows of cells.
    EXPECT_EQ(s.row, 5);
    EXPECT_EQ(s.column, 1);
}

TEST(SixelImage, AnOpaqueImagePaintsItsRasterAndDisplayModeDrawsAtTheTopLeft) {
    ScreenModel s(4, 4, 2, 3);
    feed(s, "\x1b[2;2H\x1b[?80h\x1bPq\"1;1;3;2#1;2;100;0;0@\x1b\\");
    const std::vector<std::string> rows = letters(s);
    EXPECT_EQ(rows[0], "rkk.....");
    EXPECT_EQ(rows[1], "kkk.....");
    EXPECT_EQ(rows[2], "........");
    EXPECT_EQ(s.row, 1) << "in display mode the cursor stays";
    EXPECT_EQ(s.counts.sixel_display_mode, 1);
}

TEST(SixelImage, HlsColoursHaveBlueAtHueZero) {
    const struct {
        int h, l, s;
        Rgb rgb;
    } cases[] = {
        {0, 50, 100, {0, 0, 255}},    {120, 50, 100, {255, 0, 0}}, {240, 50, 100, {0, 255, 0}},
        {0, 100, 0, {255, 255, 255}}, {77, 0, 50, {0, 0, 0}},      {0, 50, 0, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(sixel_hls(c.h, c.l, c.s), c.rgb);
    }
}

TEST(SixelImage, TextWrittenOverAnImageReplacesItInThatCell) {
    ScreenModel s(2, 2, 2, 3);
    feed(s, "\x1b[?80h\x1bPq#1;2;100;0;0!4~\x1b\\\x1b[1;1HX");
    const std::vector<std::string> rows = letters(s);
    EXPECT_EQ(rows[0], "..rr");
    EXPECT_EQ(rows[3], "rrrr");
}

TEST(KittyGraphics, EveryWayOfSendingAnImageGivesTheSamePixels) {
    const std::string raw = base64(red_blue);
    const std::string rgba = base64(std::string("\xff\x00\x00\x80\x00\x00\xff\xff", 8));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"RGB", "\x1b_Ga=T,f=24,s=2,v=1,c=2,r=1;" + raw + "\x1b\\"},
        {"RGBA", "\x1b_Ga=T,f=32,s=2,v=1,c=2,r=1;" + rgba + "\x1b\\"},
        {"zlib", "\x1b_Ga=T,f=24,o=z,s=2,v=1,c=2,r=1;" + base64(zlib_of(red_blue)) + "\x1b\\"},
        {"PNG", "\x1b_Ga=T,f=100,c=2,r=1;" + base64(png_of_red_blue()) + "\x1b\\"},
        // Chunks, each padded: base64 groups do not run on from one chunk to the next.
        {"chunks", "\x1b_Ga=T,f=24,s=2,v=1,c=2,r=1,m=1;" + base64(red_blue.substr(0, 1)) +
                       "\x1b\\\x1b_Gm=1;" + base64(red_blue.substr(1, 4)) + "\x1b\\\x1b_Gm=0;" +
                       base64(red_blue.substr(5)) + "\x1b\\"},
        {"sent, then placed",
         "\x1b_Ga=t,i=5,f=24,s=2,v=1;" + raw + "\x1b\\\x1b_Ga=p,i=5,c=2,r=1\x1b\\"},
    };
    const std::vector<std::string> expected = {"rrrbbb......", "rrrbbb......", "............",
                                               "............"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel s(4, 2, 3, 2);
        feed(s, c.bytes);
        EXPECT_EQ(letters(s), expected);
        EXPECT_EQ(s.counts.kitty_unreadable, 0);
        EXPECT_EQ(s.column, 2) << "the cursor goes past the image";
    }
}

TEST(KittyGraphics, PlacementsScaleEditAndDelete) {
    const std::string raw = base64(red_blue);
    ScreenModel s(4, 2, 1, 1);
    // The image over all four columns of row 1, then its second pixel edited to red.
    feed(s, "\x1b[2;1H\x1b_Ga=T,i=3,p=1,f=24,s=2,v=1,c=4,r=1,C=1;" + raw + "\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"....", "rrbb"}));
    EXPECT_EQ(s.column, 0) << "C=1 keeps the cursor";
    feed(s, "\x1b_Ga=f,r=1,i=3,x=1,y=0,f=24,s=1,v=1;" + base64(red_blue.substr(0, 3)) + "\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"....", "rrrr"}));
    // The same placement number moves the placement; a source rectangle shows a part.
    feed(s, "\x1b[1;1H\x1b_Ga=p,i=3,p=1,x=1,w=1,c=2,r=1\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"rr..", "...."}));
    feed(s, "\x1b_Ga=d,d=i,i=3\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"....", "...."}));
    EXPECT_EQ(s.kitty_images.count(3), 1U) << "d=i keeps the image's data";
    feed(s, "\x1b_Ga=p,i=3,c=1,r=1\x1b\\\x1b[2J");
    EXPECT_TRUE(s.kitty_placements.empty()) << "erasing the screen removes the images";
    feed(s, "\x1b_Ga=p,i=3,c=4,r=2\x1b\\\x1b_Ga=t,i=3,f=24,s=1,v=1;/wAA\x1b\\");
    EXPECT_TRUE(s.kitty_placements.empty()) << "an image sent again under its number replaces it";
}

TEST(KittyGraphics, AnimationFramesAreMadeComposedAndShown) {
    ScreenModel s(2, 1, 1, 1);
    feed(s, "\x1b_Ga=T,i=4,f=24,s=2,v=1,c=2,r=1;" + base64(red_blue) + "\x1b\\");
    // Frame 2: a copy of frame 1 with blue at x = 0; shown, then frame 1's red composed
    // onto its second pixel.
    feed(s, "\x1b_Ga=f,i=4,c=1,f=24,s=1,v=1;" + base64(red_blue.substr(3)) + "\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"rb"})) << "frame 1 is still shown";
    feed(s, "\x1b_Ga=a,i=4,c=2\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"bb"}));
    feed(s, "\x1b_Ga=c,i=4,r=1,c=2,x=1,y=0,X=0,Y=0,w=1,h=1\x1b\\");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"br"}));
    EXPECT_EQ(s.counts.kitty_unreadable, 0);
    feed(s, "\x1b_Ga=c,i=4,r=9,c=2\x1b\\");
    EXPECT_EQ(s.counts.kitty_unreadable, 1) << "a frame that is not there";
}

}  // namespace
}  // namespace intro::fidelity
