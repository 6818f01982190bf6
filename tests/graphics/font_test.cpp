// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "graphics/font_8x14.h"

namespace intro {
namespace {

bool blank(const Glyph& glyph) {
    for (const auto row : glyph)
        if (row != 0)
            return false;
    return true;
}

TEST(Font, EveryCodeButNulAndSpaceHasItsOwnGlyph) {
    const Font& font = font_8x14();
    EXPECT_TRUE(blank(font[0]));
    EXPECT_TRUE(blank(font[' ']));
    std::set<Glyph> seen;
    for (int code = 0; code < font_glyph_count; ++code) {
        if (code == 0 || code == ' ')
            continue;
        SCOPED_TRACE(code);
        EXPECT_FALSE(blank(font[static_cast<std::size_t>(code)]));
        EXPECT_TRUE(seen.insert(font[static_cast<std::size_t>(code)]).second) << "duplicate";
    }
}

// The scroller at the bottom of the screen shows only cell rows 0..12, and letters must not
// touch their neighbours: printable characters keep row 13 and column 7 empty.
TEST(Font, PrintableCharactersKeepTheBottomRowAndTheGapColumnEmpty) {
    const Font& font = font_8x14();
    for (int code = 32; code < 127; ++code) {
        SCOPED_TRACE(static_cast<char>(code));
        const Glyph& glyph = font[static_cast<std::size_t>(code)];
        EXPECT_EQ(glyph[13], 0);
        for (const auto row : glyph)
            EXPECT_EQ(row & 1, 0);
    }
}

}  // namespace
}  // namespace intro
