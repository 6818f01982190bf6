// SPDX-License-Identifier: MIT
// The sixel images as a terminal reads them: a small decoder turns what is sent back into
// colour registers and their colours, to compare with the screen as scaled.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/sixel_picture.h"

namespace intro {
namespace {

// One sixel image as drawn, at the cursor cell it was sent at.
struct DecodedImage {
    int row = 0;  // the cursor's cell, 1-based
    int column = 0;
    int width = 0;  // the raster attributes
    int height = 0;
    // Keys count from the image's own top left pixel, not the picture's. The first register to
    // paint a pixel stays in the map; a later one only sets `drawn_twice`.
    std::map<std::pair<int, int>, int> pixels;  // (x, y) -> register
    std::map<int, std::array<int, 3>> colours;  // register -> percent
    bool drawn_twice = false;
    bool no_colour = false;  // drawn before any register was selected
};

// Reads decimal digits from `at` and leaves `at` on the first character that is not one. Without
// digits it returns 0 and does not move, so callers step over separators themselves.
int read_number(std::string_view text, std::size_t& at) {
    int n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        n = n * 10 + (text[at++] - '0');
    return n;
}

// Every image in `out`, each after the cursor move before it; fails on anything else.
std::vector<DecodedImage> decode(std::string_view out) {
    std::vector<DecodedImage> images;
    // The cursor starts at the home cell and changes only on an 'H' sequence, so an image with no
    // move of its own is recorded at the last position given.
    int row = 1;
    int column = 1;
    std::size_t at = 0;
    while (at < out.size()) {
        if (out.substr(at, 2) == "\x1b[") {
            at += 2;
            const int a = read_number(out, at);
            int b = 1;
            if (out[at] == ';') {
                ++at;
                b = read_number(out, at);
            }
            if (out[at] == 'H') {
                row = a;
                column = b;
            }
            ++at;  // 'J' and 'm' change nothing here
            continue;
        }
        // Only CSI sequences and sixel images are understood. A synchronized-output marker would
        // end here too: the CSI branch stops at its '?', and the digits after it match neither
        // form.
        if (out.substr(at, 2) != "\x1bP") {
            ADD_FAILURE() << "unexpected byte at " << at;
            return images;
        }
        const std::size_t q = out.find('q', at);
        EXPECT_EQ(out.substr(at, q - at), "\x1bP0;1") << "P2 = 1, every pixel drawn";
        at = q + 1;
        DecodedImage image;
        image.row = row;
        image.column = column;
        int x = 0;
        int band = 0;
        // -1 stands for no register selected yet, which keeps that state apart from register 0, a
        // valid one.
        int colour = -1;
        while (at < out.size() && out.substr(at, 2) != "\x1b\\") {
            const char c = out[at++];
            int repeat = 1;
            // Raster attributes are four numbers: the first two give the pixel aspect ratio and
            // are dropped, the last two are the size. `"1;1;10;24` gives a width of 10 and a
            // height of 24.
            if (c == '"') {
                read_number(out, at);
                ++at;
                read_number(out, at);
                ++at;
                image.width = read_number(out, at);
                ++at;
                image.height = read_number(out, at);
            } else if (c == '#') {
                // A definition does not select the register, as in xterm.
                const int entry = read_number(out, at);
                // The character after the number decides: `#1~` selects register 1, while
                // `#1;2;100;0;0` only defines it. The encoder therefore has to name the register
                // again before drawing, as in `#1;2;100;0;0#1`.
                if (at >= out.size() || out[at] != ';')
                    colour = entry;
                if (at < out.size() && out[at] == ';') {
                    ++at;
                    EXPECT_EQ(read_number(out, at), 2) << "RGB";
                    std::array<int, 3> rgb{};
                    // Each pass first steps over the ';' before its value, so the loop ends just
                    // past the last digit, where the next command starts.
                    for (int& channel : rgb) {
                        ++at;
                        channel = read_number(out, at);
                    }
                    image.colours[entry] = rgb;
                }
            } else if (c == '$') {
                // Back to the left edge of the same band, so that another colour can fill the
                // columns the previous one left blank.
                x = 0;
            } else if (c == '-') {
                // The next band starts six pixel rows further down, which is why `band * 6` gives
                // the top row below.
                x = 0;
                ++band;
            } else {
                char sixel = c;
                if (c == '!') {
                    repeat = read_number(out, at);
                    sixel = out[at++];
                }
                EXPECT_GE(sixel, '?');
                EXPECT_LE(sixel, '~');
                // This also fails while `colour` is -1, and it requires a register's definition to
                // come before the first data drawn with it.
                EXPECT_TRUE(image.colours.count(colour)) << "register " << colour << " undefined";
                image.no_colour = image.no_colour || colour < 0;
                for (int n = 0; n < repeat; ++n, ++x) {
                    for (int k = 0; k < 6; ++k) {
                        // Bit 0 is the top pixel of the column. '~' minus '?' is 63, so all six
                        // are painted; '?' itself paints none but still moves `x` on.
                        if (((sixel - '?') >> k & 1) == 0)
                            continue;
                        // `fresh` is false when the pixel was painted before, even by the same
                        // register, so overlapping runs of one colour are caught as well.
                        const auto [it, fresh] =
                            image.pixels.try_emplace({x, band * 6 + k}, colour);
                        image.drawn_twice = image.drawn_twice || !fresh;
                    }
                }
            }
        }
        at += 2;
        images.push_back(std::move(image));
    }
    return images;
}

// Each pixel of `image`, taken as the picture's from its pixel `left`, `top`, is the screen
// pixel the scale maps it to, in that entry's colour; none is left out, none drawn twice.
void expect_shows(const DecodedImage& image, const IndexedFrame& frame, const SixelScale& scale,
                  int left, int top) {
    EXPECT_FALSE(image.drawn_twice);
    EXPECT_FALSE(image.no_colour);
    // The count works together with the lookups below: if each pixel inside the image is found and
    // the total equals its area, none can lie outside it.
    EXPECT_EQ(static_cast<int>(image.pixels.size()), image.width * image.height)
        << "a pixel left out, or drawn past the image";
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        const int sy = scale.source_row[static_cast<std::size_t>(top + y)];
        int sx = 0;
        for (int x = 0; x < image.width; ++x) {
            // `column_start[sx + 1]` is the first picture column after screen column `sx`, so the
            // walk stops at the screen column that covers `left + x`. Screen columns given no
            // width are passed over when the picture is narrower than the screen.
            while (scale.column_start[static_cast<std::size_t>(sx) + 1] <= left + x)
                ++sx;
            // The register number is compared directly with the screen's palette entry, so the
            // encoder must use entries as register numbers.
            const int entry = frame.screen[static_cast<std::size_t>(sy * screen_width + sx)];
            const auto found = image.pixels.find({x, y});
            if (found == image.pixels.end() || found->second != entry)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Colours are packed as 0xRRGGBB. Only registers the image defines are checked here; that the
    // ones drawn with are defined is checked in `decode`.
    for (const auto& [entry, percent] : image.colours) {
        const std::uint32_t rgb = frame.colours[static_cast<std::size_t>(entry)];
        EXPECT_EQ(percent, (std::array<int, 3>{sixel_percent(static_cast<int>(rgb >> 16)),
                                               sixel_percent(static_cast<int>(rgb >> 8 & 255)),
                                               sixel_percent(static_cast<int>(rgb & 255))}));
    }
}

// Stripes of entries 0 to 6 in a few colours, so that neighbouring bands differ, and
// screen row 65 in entry 9 alone.
VideoState pattern() {
    VideoState video;
    // Stripes are 9 pixels wide and shift by three entries every 5 rows, out of step with the
    // 6-row bands. At x = 0, rows 0 to 4 hold entry 0 and rows 5 to 9 entry 3. Entry 9 appears on
    // one row only, so a palette change can be pinned to that row.
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            video.screen[static_cast<std::size_t>(y * screen_width + x)] =
                static_cast<std::uint8_t>(y == 65 ? 9 : (x / 9 + y / 5 * 3) % 7);
    }
    // Fills entries 1 to 9. As 37 is odd, the products differ modulo 64, so no two of these
    // components are equal and all stay within the six-bit range; component 3, for example, is 111
    // % 64 = 47.
    for (std::size_t i = 3; i < 10 * 3; ++i)
        video.palette[i] = static_cast<std::uint8_t>(i * 37 % 64);
    return video;
}

// Each level is tried against all 101 percents, turned back to eight bits with rounding; a tie
// passes. Level 32 is channel 130 and is sent as 51 percent, which comes back as (51 * 255 + 50) /
// 100 = 130.
TEST(SixelPicture, EveryLevelOfTheDisplayPaletteGetsTheNearestPercent) {
    for (int v = 0; v < 64; ++v) {
        const int channel = six_bit_to_eight(static_cast<std::uint8_t>(v));
        const int percent = sixel_percent(channel);
        const auto error = [channel](int p) { return std::abs((p * 255 + 50) / 100 - channel); };
        for (int p = 0; p <= 100; ++p)
            EXPECT_LE(error(percent), error(p)) << v << " as " << percent << " not " << p;
    }
}

TEST(SixelPicture, AnImageDefinesTheColoursItUsesAndNoOthers) {
    VideoState video;
    for (std::size_t i = 0; i < video.screen.size(); ++i)
        video.screen[i] = static_cast<std::uint8_t>(i % screen_width < 100 ? 1 : 2);
    video.palette = {0, 0, 0, 63, 0, 0, 32, 16, 63, 1, 2, 3};  // entry 3 on screen nowhere
    auto frame = std::make_unique<IndexedFrame>();
    indexed_frame(video, *frame);
    const SixelScale scale = sixel_scale(40, 12);
    std::string out;
    append_sixel_image(out, *frame, scale, {0, 0, 40, 12});
    const std::vector<DecodedImage> images = decode(out);
    ASSERT_EQ(images.size(), 1u);
    // Comparing whole maps makes an extra definition fail as well, such as one for entry 3. Levels
    // 63, 32 and 16 become 100, 51 and 25 percent.
    EXPECT_EQ(images[0].colours,
              (std::map<int, std::array<int, 3>>{{1, {100, 0, 0}}, {2, {51, 25, 100}}}));
    expect_shows(images[0], *frame, scale, 0, 0);
}

// With `from` at 180, columns 20 to 140 are entry 0 and 180 to 300 entry 1, hence `!4~` and then
// `!4?!4~`. Three alike are written out, since `!3~` is no shorter than `~~~`. Blank columns after
// a colour's last pixel are left off, so entry 0 has no trailing '?'.
TEST(SixelPicture, RunsTakeTheShortestForm) {
    // Eight image columns show screen columns 20, 60, ..., 300; entry 1 from screen column
    // `from` on, entry 0 before it, all six rows; the image is `left` to `left + width`.
    const struct {
        const char* name;
        int from;
        // The partial case takes picture columns 2 to 6, which show screen columns 100 to 260: two
        // of entry 0, then three of entry 1.
        int left;
        int width;
        const char* body;
    } cases[] = {
        {"four and four", 180, 0, 8, "#0;2;0;0;0#0!4~$#1;2;100;0;0#1!4?!4~"},
        {"five and three", 220, 0, 8, "#0;2;0;0;0#0!5~$#1;2;100;0;0#1!5?~~~"},
        {"seven and one", 300, 0, 8, "#0;2;0;0;0#0!7~$#1;2;100;0;0#1!7?~"},
        {"one colour", 0, 0, 8, "#1;2;100;0;0#1!8~"},
        {"a part of the width", 180, 2, 5, "#0;2;0;0;0#0~~$#1;2;100;0;0#1??~~~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoState video;
        for (std::size_t i = 0; i < video.screen.size(); ++i)
            video.screen[i] =
                static_cast<std::uint8_t>(static_cast<int>(i) % screen_width >= c.from);
        video.palette[3] = 63;
        auto frame = std::make_unique<IndexedFrame>();
        indexed_frame(video, *frame);
        std::string out;
        append_sixel_image(out, *frame, sixel_scale(8, 6), {c.left, 0, c.width, 6});
        EXPECT_EQ(out, "\x1bP0;1q\"1;1;" + std::to_string(c.width) + ";6" + c.body + "\x1b\\");
    }
}

TEST(SixelPicture, TheFirstFrameIsTheWholeScaledScreenOnACleanScreen) {
    const VideoState video = pattern();
    auto frame = std::make_unique<IndexedFrame>();
    indexed_frame(video, *frame);
    // 13x5 cells of 10x20 pixels: 130x100, bands that do not divide the height.
    const CellRect place{3, 2, 13, 5};
    // One object is used throughout because what it remembers between calls is under test: the
    // same frame, a moved place, then a forgotten screen.
    SixelPicture picture;
    std::string out;
    ASSERT_TRUE(picture.append_update(out, *frame, place, CellPixels{10, 20}));
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    const std::vector<DecodedImage> images = decode(out);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].row, 2);
    EXPECT_EQ(images[0].column, 3);
    // 100 rows are sixteen bands of six and a last one of four, so the count in `expect_shows`
    // would catch pixels painted below row 99.
    EXPECT_EQ(images[0].height, 100);
    EXPECT_EQ(images[0].width, 130);
    expect_shows(images[0], *frame, sixel_scale(130, 100), 0, 0);

    std::string again;
    EXPECT_FALSE(picture.append_update(again, *frame, place, CellPixels{10, 20}));
    EXPECT_EQ(again, "") << "an unchanged frame sends nothing";
    const CellRect moved{4, 2, 13, 5};
    // Updates are appended, so the check for the clearing at position 0 relies on `again` still
    // being empty from the call before.
    ASSERT_TRUE(picture.append_update(again, *frame, moved, CellPixels{10, 20}));
    EXPECT_EQ(again.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(decode(again).size(), 1u);
    picture.forget_drawn();
    std::string after_clear;
    ASSERT_TRUE(picture.append_update(after_clear, *frame, moved, CellPixels{10, 20}));
    EXPECT_EQ(decode(after_clear).size(), 1u) << "the screen was cleared: drawn whole again";
}

// Images start on a cell's top edge and their bands count from there. One 20-pixel cell needs four
// bands, 24 rows; two stacked cells need seven, 42 rows. In the last cell row only 20 rows remain,
// so the height is cut to that.
TEST(SixelPicture, OnlyTheCellsWithChangedPixelsAreSentInWholeBands) {
    // 32x10 cells of 10x20 pixels: the screen one to one, cell x / 10, y / 20.
    const CellRect place{3, 2, 32, 10};
    const CellPixels cell{10, 20};
    const SixelScale scale = sixel_scale(320, 200);
    struct Sent {
        int row;  // the cursor: the image's top left cell
        int column;
        int width;   // pixels, whole cells
        int height;  // pixels, whole bands unless the picture ends first
    };
    const struct {
        const char* name;
        // Flipping the lowest bit moves a pixel to a neighbouring entry, 0 to 1 or 6 to 7, which
        // stays among the entries `pattern` gives differing colours.
        void (*change)(VideoState&);
        std::vector<Sent> sent;
    } cases[] = {
        {"the top left pixel", [](VideoState& v) { v.screen[0] ^= 1; }, {{2, 3, 10, 24}}},
        {"a pixel in the middle",
         [](VideoState& v) { v.screen[45 * screen_width + 100] ^= 1; },
         {{4, 13, 10, 24}}},
        {"the last pixel: the image ends with the picture",
         [](VideoState& v) { v.screen[199 * screen_width + 319] ^= 1; },
         {{11, 34, 10, 20}}},
        {"two pixels of a row far apart: two images",
         [](VideoState& v) {
             v.screen[10 * screen_width + 10] ^= 1;
             v.screen[10 * screen_width + 300] ^= 1;
         },
         {{2, 4, 10, 24}, {2, 33, 10, 24}}},
        {"two pixels of a row one cell apart: one image",
         [](VideoState& v) {
             v.screen[10 * screen_width + 10] ^= 1;
             v.screen[10 * screen_width + 30] ^= 1;
         },
         {{2, 4, 30, 24}}},
        {"two cells one above the other: one image",
         [](VideoState& v) {
             v.screen[25 * screen_width] ^= 1;
             v.screen[45 * screen_width] ^= 1;
         },
         {{3, 3, 10, 42}}},
        {"the colour of an entry on one row",
         [](VideoState& v) { v.palette[27] ^= 1; },
         {{5, 3, 320, 24}}},
        {"a pixel to another entry of the same colour: nothing",
         [](VideoState& v) {
             // Entry 10 becomes a copy of entry 9, then a pixel of row 65 moves from 9 to 10. The
             // index differs but the colour does not, so changes must be judged by colour.
             for (std::size_t i = 0; i < 3; ++i)
                 v.palette[30 + i] = v.palette[27 + i];  // entry 10, on screen nowhere
             v.screen[65 * screen_width] = 10;
         },
         {}},
    };
    const VideoState base = pattern();
    auto frame = std::make_unique<IndexedFrame>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SixelPicture picture;
        std::string out;
        auto video = std::make_unique<VideoState>(base);
        c.change(*video);
        // The unchanged pattern goes first so that the picture has something to compare with.
        // `frame` is then refilled in place, so the comparison has to rest on what the picture
        // kept itself.
        indexed_frame(base, *frame);
        ASSERT_TRUE(picture.append_update(out, *frame, place, cell));
        indexed_frame(*video, *frame);
        out.clear();
        EXPECT_EQ(picture.append_update(out, *frame, place, cell), !c.sent.empty());
        const std::vector<DecodedImage> images = decode(out);
        ASSERT_EQ(images.size(), c.sent.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i].row, c.sent[i].row);
            EXPECT_EQ(images[i].column, c.sent[i].column);
            EXPECT_EQ(images[i].width, c.sent[i].width);
            EXPECT_EQ(images[i].height, c.sent[i].height);
            // Turns the cursor's cell back into the picture pixel where the image starts: row 4,
            // column 13 gives (13 - 3) * 10 = 100 across and (4 - 2) * 20 = 40 down.
            expect_shows(images[i], *frame, scale, (images[i].column - place.left) * cell.width,
                         (images[i].row - place.top) * cell.height);
        }
    }
}

}  // namespace
}  // namespace intro
