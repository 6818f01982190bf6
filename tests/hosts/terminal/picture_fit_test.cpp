// SPDX-License-Identifier: MIT
// The picture's place in the terminal: 4:3, as large as fits, centred.
#include <gtest/gtest.h>

#include "hosts/terminal/picture_fit.h"

namespace intro {
namespace {

// The arithmetic that places the picture is checked on its own, without a terminal. fit_picture
// turns a terminal size and a number of rows kept free into a rectangle of cells; cell_pixels and
// pixels_reported decide whether the reported pixels are believed or 10x20 cells are assumed;
// with_cell_size fills in pixels from a cell size the terminal answered.
TEST(PictureFit, TheLargest4To3BlockOfCellsCentred) {
    const struct {
        const char* name;
        TerminalSize size;
        int rows_kept;
        CellRect place;
    } cases[] = {
        // Cells of 1:2 when the terminal gives no pixel size: 4:3 is 8 columns to 3 rows.
        {"120x40, height bound", {120, 40, 0, 0}, 0, {7, 1, 107, 40}},
        {"240x67, height bound", {240, 67, 0, 0}, 0, {31, 1, 179, 67}},
        {"80x24", {80, 24, 0, 0}, 0, {9, 1, 64, 24}},
        {"a tall narrow terminal, width bound", {40, 50, 0, 0}, 0, {1, 18, 40, 15}},
        {"the real cell shape, 8x16 pixels", {100, 30, 800, 480}, 0, {11, 1, 80, 30}},
        {"square cells", {100, 30, 1000, 300}, 0, {31, 1, 40, 30}},
        {"a row kept free for sixel", {120, 40, 0, 0}, 1, {9, 1, 104, 39}},
        {"one cell", {1, 1, 0, 0}, 0, {1, 1, 1, 1}},
        {"no terminal size", {0, 0, 0, 0}, 0, {1, 1, 0, 0}},
        // No larger than the largest picture, centred in a larger terminal.
        {"10000x10000 cells: the width of 768 cells of 10 pixels",
         {10000, 10000, 0, 0},
         0,
         {4617, 4857, 768, 288}},
        {"small cells, 4x8: 1024 columns", {3000, 1000, 12000, 8000}, 0, {989, 309, 1024, 384}},
        {"large cells, 100x200: 7500x5600 pixels", {100, 40, 10000, 8000}, 0, {13, 7, 75, 28}},
        {"cells no screen has: taken as 10x20", {4, 3, 65535, 65535}, 1, {1, 1, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For 80x24 without pixels, 24 rows of 20 pixels are 480 high, so 4:3 needs 640 across, or
        // 64 columns; the 16 left over put the picture at column 9. An odd remainder rounds down:
        // 107 of 120 columns leave 13, hence column 7.
        const CellRect place = fit_picture(c.size, c.rows_kept);
        EXPECT_EQ(place, c.place) << place.left << "," << place.top << " " << place.columns << "x"
                                  << place.rows;
        // left and top count from 1, so left - 1 is the number of empty columns before the
        // picture. This also holds for the 0x0 terminal, where the place is 1,1 with no cells.
        EXPECT_LE(place.left - 1 + place.columns, c.size.columns);
        EXPECT_LE(place.top - 1 + place.rows, c.size.rows - c.rows_kept);
        const CellPixels cell = cell_pixels(c.size);
        EXPECT_LE(place.columns, largest_picture_columns);
        EXPECT_LE(place.rows, largest_picture_rows);
        // The limits in cells and in pixels both apply, and either may be the one that binds: 768
        // columns of 10 pixels reach 7680, while cells 4 pixels wide stop at 1024 columns.
        EXPECT_LE(place.columns * cell.width, largest_picture_width);
        EXPECT_LE(place.rows * cell.height, largest_picture_height);
    }
}

TEST(PictureFit, PixelSizesTheTerminalCannotMeanAreIgnored) {
    // Fewer pixels than cells is no real report.
    const CellPixels cell = cell_pixels(TerminalSize{120, 40, 100, 30});
    // 100 pixels over 120 columns is less than one each, so the assumed 10x20 is used.
    EXPECT_EQ(cell.width, 10);
    EXPECT_EQ(cell.height, 20);
    EXPECT_FALSE(pixels_reported(TerminalSize{120, 40, 100, 30}));
    EXPECT_FALSE(pixels_reported(TerminalSize{120, 40, 0, 0}));
    EXPECT_TRUE(pixels_reported(TerminalSize{120, 40, 960, 640}));
    // Nor are cells larger than any screen's: 4x3 cells said to be 65535x65535 pixels.
    EXPECT_FALSE(pixels_reported(TerminalSize{4, 3, 65535, 65535}));
    EXPECT_EQ(cell_pixels(TerminalSize{4, 3, 65535, 65535}).width, 10);
    // The limit is inclusive: 1024 pixels a cell is believed, while 1025 in width alone rejects
    // the report, however ordinary the height.
    EXPECT_TRUE(pixels_reported(TerminalSize{4, 3, 4 * 1024, 3 * 1024}));
    EXPECT_FALSE(pixels_reported(TerminalSize{4, 3, 4 * 1025, 3 * 20}));
}

TEST(PictureFit, TheCellsSizeTheTerminalAnsweredStandsInForPixelsTheWindowLeftOut) {
    const struct {
        const char* name;
        TerminalSize size;
        int cell_width;
        int cell_height;
        TerminalSize result;
    } cases[] = {
        {"left out", {120, 40, 0, 0}, 9, 20, {120, 40, 1080, 800}},
        {"reported: kept", {120, 40, 960, 640}, 9, 20, {120, 40, 960, 640}},
        {"no answer", {120, 40, 0, 0}, 0, 0, {120, 40, 0, 0}},
        {"reported cells no screen has", {4, 3, 65535, 65535}, 9, 20, {4, 3, 36, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 120 columns of 9 pixels make 1080, and 40 rows of 20 make 800. A believable report wins
        // over the answer, an unbelievable one is replaced (4 x 9 = 36, 3 x 20 = 60), and an
        // answer of 0x0 changes nothing.
        EXPECT_EQ(with_cell_size(c.size, c.cell_width, c.cell_height), c.result);
    }
}

}  // namespace
}  // namespace intro
