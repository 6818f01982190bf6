// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "graphics/default_palette.h"
#include "tests/graphics/graphics_fixture.h"

namespace intro::testing {
namespace {

using Palette = GraphicsTest;
using Image = std::array<std::uint8_t, palette_bytes>;

// Gives all three components of every entry the same byte.
Image filled_image(int value) {
    Image image;
    image.fill(static_cast<std::uint8_t>(value));
    return image;
}

TEST_F(Palette, SetPaletteLoadsAllEntriesAfterTwoRetraces) {
    Image image;
    // The values stay within 0..63, and because 5 and 64 share no factor, any 64 bytes in a row
    // are all different. An image loaded one byte or one entry out of place would therefore not
    // compare equal.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>((i * 5) % 64);
    EXPECT_EQ(set_palette(kit, image, 0, 255), 1);
    EXPECT_EQ(kit.video.palette, image);
    EXPECT_EQ(host.waits(), 2);
}

// Ranges are inclusive and must lie within 0..255 in rising order, the image must reach the last
// entry asked for, and the dim amount must be 0..256. Both ends of that amount are accepted in the
// dimming test below.
TEST_F(Palette, RefusalsLeaveThePaletteAndDoNotWait) {
    const Image image = filled_image(33);
    // An image may be shorter than the full palette. Entries 0..30 need 93 bytes, three more than
    // the 90 here.
    const std::vector<std::uint8_t> short_image(90, 33);  // entries 0..29 only
    const struct {
        const char* what;
        std::function<int()> call;
    } cases[] = {
        {"set 5..4", [&] { return set_palette(kit, image, 5, 4); }},
        {"set -1..10", [&] { return set_palette(kit, image, -1, 10); }},
        {"set 0..256", [&] { return set_palette(kit, image, 0, 256); }},
        {"set 0..30 of 30 entries", [&] { return set_palette(kit, short_image, 0, 30); }},
        {"dim amount -1", [&] { return dim_palette(kit, image, 0, 255, -1); }},
        {"dim amount 257", [&] { return dim_palette(kit, image, 0, 255, 257); }},
        {"dim 10..9", [&] { return dim_palette(kit, image, 10, 9, 0); }},
        {"dim -1..5", [&] { return dim_palette(kit, image, -1, 5, 0); }},
        {"dim 0..256", [&] { return dim_palette(kit, image, 0, 256, 0); }},
        {"dim 0..30 of 30 entries", [&] { return dim_palette(kit, short_image, 0, 30, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(kit.video.palette, default_palette());
        // The record of waits is not cleared between the cases, so a single wait in any of them
        // would also fail those after it.
        EXPECT_EQ(host.waits(), 0);
    }
}

// The expected values are value * (256 - amount) / 256 without the fraction: 63 at amount 100 is
// 63 * 156 / 256 = 38.39, so 38. Rounding down also means that 1 is already gone at amount 10.
TEST_F(Palette, DimmingScalesByTheAmountAndRoundsDown) {
    const int amounts[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    const struct {
        int value;
        int dimmed[11];
    } table[] = {
        {63, {63, 60, 58, 55, 53, 50, 48, 45, 43, 40, 38}},
        {42, {42, 40, 38, 37, 35, 33, 32, 30, 28, 27, 25}},
        {21, {21, 20, 19, 18, 17, 16, 16, 15, 14, 13, 12}},
        {1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : table) {
        const Image image = filled_image(row.value);
        for (int a = 0; a < 11; ++a) {
            SCOPED_TRACE(::testing::Message() << "v " << row.value << " amount " << amounts[a]);
            EXPECT_EQ(dim_palette(kit, image, 0, 255, amounts[a]), 1);
            EXPECT_EQ(kit.video.palette, filled_image(row.dimmed[a]));
        }
        // 256 is the full amount: the factor is 0 and everything turns black, while amount 0 in
        // the table leaves the values as they are.
        EXPECT_EQ(dim_palette(kit, image, 0, 255, 256), 1);
        EXPECT_EQ(kit.video.palette, filled_image(0));
    }
}

TEST_F(Palette, DimmingTouchesOnlyTheEntriesAskedFor) {
    Image image = filled_image(200);  // outside entries 1..30: plays no part
    // Entries 1..30 are bytes 3..92.
    for (int i = 3; i < 3 * 31; ++i)
        image[static_cast<std::size_t>(i)] = 63;
    const Image before = image;
    EXPECT_EQ(dim_palette(kit, image, 1, 30, 100), 1);
    // The dimmed values go to the display only; the caller's image stays at full brightness for
    // the next call.
    EXPECT_EQ(image, before);

    // Entries outside the range keep the default palette that SetUp loaded.
    Image expected = default_palette();
    for (int i = 3; i < 3 * 31; ++i)
        expected[static_cast<std::size_t>(i)] = 38;
    EXPECT_EQ(kit.video.palette, expected);

    // The next call starts again from the image, not from what was loaded.
    EXPECT_EQ(dim_palette(kit, image, 1, 30, 100), 1);
    // Dimming the loaded 38 again would give 38 * 156 / 256 = 23, so a result that is still 38
    // shows the image was the source.
    EXPECT_EQ(kit.video.palette, expected);
    EXPECT_EQ(host.waits(), 4);
}

// The values go to the display in two parts, each after one retrace: a host presenting at
// the second retrace shows the first ceil(3n/2) values loaded and the rest as they were.
TEST_F(Palette, LoadsInTwoHalvesOneRetraceEach) {
    // Entries 10..39 are 90 values, split 45 and 45. A single entry has three values, split 2 and
    // 1, so its red and green arrive one retrace before its blue.
    const struct {
        int first, last;
        int first_part;  // values loaded between the two retraces
    } cases[] = {{10, 39, 45}, {1, 1, 2}, {0, 255, 384}, {255, 255, 2}};
    Image image;
    // The values run from 1 to 63 and are never 0, so a loaded byte always differs from the black
    // palette set before each call.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(1 + i % 63);

    for (const bool dimmed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << (dimmed ? "dim " : "set ") << c.first << ".." << c.last);
            const Image old = filled_image(0);
            kit.video.palette = old;
            // Clearing the record makes indexes 0 and 1 the two waits of this call alone.
            host.palette_at_wait.clear();
            // Amount 0 does not change the values, so both functions can be held to the same
            // expected palettes.
            const int result = dimmed ? dim_palette(kit, image, c.first, c.last, 0)
                                      : set_palette(kit, image, c.first, c.last);
            EXPECT_EQ(result, 1);
            ASSERT_EQ(host.waits(), 2);
            // The first wait comes before anything is loaded.
            EXPECT_EQ(host.palette_at_wait[0], old);

            const int start = 3 * c.first;
            const int end = 3 * (c.last + 1);
            Image half = old;
            Image full = old;
            for (int i = start; i < end; ++i) {
                const auto at = static_cast<std::size_t>(i);
                full[at] = image[at];
                if (i < start + c.first_part)
                    half[at] = image[at];
            }
            // The palette recorded at the second wait holds the first part only; the rest is
            // loaded after that wait and appears in the final palette.
            EXPECT_EQ(host.palette_at_wait[1], half);
            EXPECT_EQ(kit.video.palette, full);
        }
    }
}

}  // namespace
}  // namespace intro::testing
