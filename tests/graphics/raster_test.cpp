// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/graphics/graphics_fixture.h"

namespace intro::testing {
namespace {

using Raster = GraphicsTest;

TEST_F(Raster, PutPixelClipsToTheScreen) {
    // Each point is one step past an edge. Without clipping, (320, 5) would land in memory on (0,
    // 6) and (-1, 5) on (319, 4), so the whole screen is checked.
    for (const auto& [x, y] : {std::pair{320, 5}, {-1, 5}, {5, 200}, {5, -1}})
        put_pixel(kit, raster_set, 9, x, y);
    EXPECT_EQ(std::count(kit.video.screen.begin(), kit.video.screen.end(), 0), screen_bytes);

    put_pixel(kit, raster_set, 3, 319, 199);
    // raster_or combines with the pixel already there: 3 | 12 = 15.
    put_pixel(kit, raster_or, 12, 319, 199);
    EXPECT_EQ(pixel(319, 199), 15);
}

// Reading does not clip columns as put_pixel does: only the position y * 320 + x has to lie in the
// screen memory. (320, 5) is 1920, the same as (0, 6); (0, 200) is 64000, the first position past
// the end.
TEST_F(Raster, GetPixelReadsTheLinearPositionAndZeroOutsideTheMemory) {
    fill_screen(kit, 5);
    put_pixel(kit, raster_set, 77, 0, 6);
    put_pixel(kit, raster_set, 78, 319, 0);
    EXPECT_EQ(get_pixel(kit, 320, 5), 77);  // (0, 6)
    EXPECT_EQ(get_pixel(kit, -1, 1), 78);   // (319, 0)
    EXPECT_EQ(get_pixel(kit, 319, 199), 5);
    EXPECT_EQ(get_pixel(kit, 0, 200), 0);
    EXPECT_EQ(get_pixel(kit, -1, 0), 0);
    EXPECT_EQ(get_pixel(kit, 0, -1000), 0);
}

TEST_F(Raster, FillScreenTakesTheLowByteOfTheColour) {
    // 260 is 0x104, and its low byte is 4.
    fill_screen(kit, 256 + 4);
    EXPECT_EQ(std::count(kit.video.screen.begin(), kit.video.screen.end(), 4), screen_bytes);
}

struct Region {
    int left, top, right, bottom;  // inclusive; left > right: nothing
};

// Corners are inclusive and may come in any order: 450 and 319 become 319..450, which clips to
// column 319 alone. A box wholly outside must paint nothing; moving both its corners to the
// nearest edge would leave a line there.
TEST_F(Raster, FillBoxExchangesCornersAndClips) {
    const struct {
        int x1, y1, x2, y2;
        Region painted;
    } cases[] = {
        {450, 0, 319, 40, {319, 0, 319, 40}}, {-5, 0, 319, 40, {0, 0, 319, 40}},
        {319, 40, 0, 0, {0, 0, 319, 40}},     {10, 195, 20, 250, {10, 195, 20, 199}},
        {-10, -10, -1, 5, {1, 0, 0, 0}},      {0, -3, 5, -1, {1, 0, 0, 0}},
        {400, 0, 500, 10, {1, 0, 0, 0}},      {7, 7, 7, 7, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "corners " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        fill_screen(kit, 9);
        fill_box(kit, raster_set, 0, c.x1, c.y1, c.x2, c.y2);
        const Region& r = c.painted;
        int wrong = 0;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                // Counting the wrong pixels gives one failure per case instead of up to 64000.
                wrong += pixel(x, y) != (inside ? 0 : 9);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The block pixel (i, j) has a colour that tells column and row apart.
int block_colour(int i, int j) {
    // The result is 1..250, so a drawn pixel is never mistaken for the background 0.
    return 1 + (i * 3 + j * 7) % 250;
}

// Clipping must drop columns and rows of the block, not squeeze or move the rest. At x = -130 a
// block 131 wide shows only its last column, 130, in screen column 0; at y = -16 a block 17 high
// shows only row 16.
TEST_F(Raster, PutBlockCutsAtTheEdgesWithoutShifting) {
    const struct {
        int width, height, x, y;
        int first_column, columns;  // screen columns drawn
        int first_row, rows;        // screen rows drawn
    } cases[] = {
        {131, 17, 320, 0, 0, 0, 0, 17},        {131, 17, 319, 0, 319, 1, 0, 17},
        {131, 17, -130, 0, 0, 1, 0, 17},       {131, 17, -131, 0, 0, 0, 0, 17},
        {131, 17, 100, 10, 100, 131, 10, 17},  {33, 33, 0, 0, 0, 33, 0, 33},
        {131, 17, 250, 190, 250, 70, 190, 10}, {20, 17, 5, -16, 5, 20, 0, 1},
        {20, 17, 5, -17, 5, 20, 0, 0},         {20, 17, 5, 200, 5, 20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        fill_screen(kit, 0);
        const auto block = make_block(c.width, c.height, block_colour);
        // The result is 1 even when no part of the block is on the screen.
        EXPECT_EQ(put_block(kit, raster_set, c.x, c.y, block), 1);
        int wrong = 0;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                const bool drawn = x >= c.first_column && x < c.first_column + c.columns &&
                                   y >= c.first_row && y < c.first_row + c.rows;
                wrong += pixel(x, y) != (drawn ? block_colour(x - c.x, y - c.y) : 0);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Raster, PutBlockStoresColourZeroToo) {
    fill_screen(kit, 7);
    // The block covers columns 5..7 and rows 5..6. Zero overwrites the 7 there, since put_block
    // has no transparent colour, and the pixels just left and right of it stay as they were.
    put_block(kit, raster_set, 5, 5, make_block(3, 2, [](int, int) { return 0; }));
    EXPECT_EQ(pixel(4, 5), 7);
    EXPECT_EQ(pixel(5, 5), 0);
    EXPECT_EQ(pixel(7, 6), 0);
    EXPECT_EQ(pixel(8, 6), 7);
}

TEST_F(Raster, SpriteOrsAndSkipsTheTransparentColour) {
    const auto sprite = make_block(3, 1, [](int i, int) {
        return i == 0 ? 12 : i == 1 ? 255 : 64;
    });
    fill_screen(kit, 3);
    put_sprite(kit, raster_or, 255, 0, 0, sprite);
    // Over the background 3, 12 gives 15 and 64 gives 67. The middle pixel keeps 3 because 255 is
    // skipped before the or, which would have made it 255.
    EXPECT_EQ(pixel(0, 0), 15);
    EXPECT_EQ(pixel(1, 0), 3);
    EXPECT_EQ(pixel(2, 0), 67);

    fill_screen(kit, 0);
    put_sprite(kit, raster_or, 255, -1, 199, sprite);  // cut like a block
    EXPECT_EQ(pixel(0, 199), 0);                       // the transparent pixel
    EXPECT_EQ(pixel(1, 199), 64);
    EXPECT_EQ(pixel(319, 199), 0);

    fill_screen(kit, 3);
    // The transparent colour is skipped with raster_set too, while the other pixels replace the
    // background.
    put_sprite(kit, raster_set, 255, 0, 0, sprite);
    EXPECT_EQ(pixel(0, 0), 12);
    EXPECT_EQ(pixel(1, 0), 3);
}

// The header holds width - 1 and height - 1 as signed 16-bit values, low byte first, so 0xFFFF is
// -1 and means width 0, and 0x8000 is -32768 and means height -32767. The calls still return 1, so
// the caller is not told that nothing was drawn.
TEST_F(Raster, BlocksWithImpossibleHeadersDrawNothing) {
    auto shrunk = make_block(10, 10, block_colour);
    // The header still says 10 x 10, so the size has to be checked against the storage before the
    // first pixel is drawn, or part of the block would appear.
    shrunk.resize(4 + 50);  // claims 100 pixels, holds 50
    const std::vector<std::vector<std::uint8_t>> blocks = {
        {0xFF, 0xFF, 0, 0, 1, 2, 3},  // width 0
        {0xFE, 0xFF, 0, 0, 1, 2, 3},  // width -1
        {0, 0, 0x00, 0x80, 1, 2, 3},  // height -32767
        {0, 0, 0},                    // no room for the header
        {},
        shrunk,
    };
    for (const auto& block : blocks) {
        fill_screen(kit, 9);
        EXPECT_EQ(put_block(kit, raster_set, 0, 0, block), 1);
        EXPECT_EQ(put_sprite(kit, raster_or, 255, 0, 0, block), 1);
        EXPECT_EQ(std::count(kit.video.screen.begin(), kit.video.screen.end(), 9), screen_bytes);
    }
}

TEST_F(Raster, GrabBlockCopiesTheRectangleWithItsHeader) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            put_pixel(kit, raster_set, (x * 7 + y * 3) % 256, x, y);

    // Both corners belong to the rectangle: 0..48 by 0..65 is 49 x 66 pixels, and with the 4
    // header bytes that makes 3238.
    std::vector<std::uint8_t> face(static_cast<std::size_t>(block_bytes(49, 66)));
    ASSERT_EQ(face.size(), 3238u);
    EXPECT_EQ(grab_block(kit, 0, 0, 48, 65, face), 1);
    EXPECT_EQ((std::vector<int>{face[0], face[1], face[2], face[3]}),
              (std::vector<int>{48, 0, 65, 0}));
    int wrong = 0;
    for (int j = 0; j < 66; ++j)
        for (int i = 0; i < 49; ++i)
            wrong += face[static_cast<std::size_t>(4 + j * 49 + i)] != pixel(i, j);
    EXPECT_EQ(wrong, 0);

    // A width above 256 shows the byte order of the header: 319 = 0x013F.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(block_bytes(320, 1)));
    EXPECT_EQ(grab_block(kit, 0, 199, 319, 199, row), 1);
    EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3]}),
              (std::vector<int>{0x3F, 1, 0, 0}));
    // The last byte of the storage is the rightmost pixel of the row.
    EXPECT_EQ(row[4 + 319], pixel(319, 199));

    // What is grabbed puts back to the same pixels.
    fill_box(kit, raster_set, 0, 100, 100, 148, 165);
    // The box just cleared is exactly where the block goes. Its far corner must come back as (48 *
    // 7 + 65 * 3) % 256 = 19, which cannot be left over from the clearing.
    put_block(kit, raster_set, 100, 100, face);
    EXPECT_EQ(pixel(148, 165), pixel(48, 65));
}

// Unlike fill_box, grab_block neither exchanges corners nor clips: the rectangle must be in order
// and wholly on the screen. 4000 bytes would be enough for each of the first six rectangles, so
// their coordinates alone cause the refusal. The last needs 5 bytes, one more than it gets.
TEST_F(Raster, GrabBlockRefusalsZeroTheHeaderOnly) {
    const struct {
        int x1, y1, x2, y2;
        std::size_t storage;
    } cases[] =
        {
            {0, 0, 320, 10, 4000}, {-1, 0, 10, 10, 4000}, {10, 0, 9, 10, 4000},
            {0, 0, 10, 200, 4000}, {0, 5, 10, 4, 4000},   {0, -1, 10, 10, 4000},
            {0, 0, 48, 65, 3237},  // one byte short of 4 + 49 * 66
            {0, 0, 0, 0, 4},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " into " << c.storage);
        // The fill value 0xAA shows which bytes the call wrote: only the first four may change.
        std::vector<std::uint8_t> block(c.storage, 0xAA);
        EXPECT_EQ(grab_block(kit, c.x1, c.y1, c.x2, c.y2, block), 0);
        EXPECT_EQ((std::vector<int>{block[0], block[1], block[2], block[3]}),
                  (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(std::count(block.begin() + 4, block.end(), 0xAA),
                  static_cast<long>(c.storage - 4));
    }
    // Three bytes cannot hold a header, so not even the zeros are written.
    std::vector<std::uint8_t> tiny(3, 0xAA);
    EXPECT_EQ(grab_block(kit, 0, 0, 0, 0, tiny), 0);
    EXPECT_EQ(std::count(tiny.begin(), tiny.end(), 0xAA), 3);
}

}  // namespace
}  // namespace intro::testing
