// SPDX-License-Identifier: MIT
// The text mode's characters: one character for each code, and the typed ones found again.
#include "hosts/common/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace intro {
namespace {

TEST(CodePage, EachCodeShowsItsOwnCharacter) {
    const auto characters = code_page_characters();
    // Codes 0 and 255 both show a no-break space; every other character is there once, so
    // a slip in the table shows as a character twice.
    EXPECT_EQ(characters[0], 0x00A0);
    EXPECT_EQ(characters[255], 0x00A0);
    const std::set<std::uint16_t> distinct(characters.begin() + 1, characters.end());
    EXPECT_EQ(distinct.size(), 255u);
    struct Case {
        int code;
        std::uint16_t character;
    };
    // The ends of each run of the table: symbols, ASCII, letters, lines, blocks, Greek.
    const Case cases[] = {{0x01, 0x263A}, {0x1F, 0x25BC}, {0x20, ' '},    {0x7E, '~'},
                          {0x7F, 0x2302}, {0x80, 0x00C7}, {0xAF, 0x00BB}, {0xB0, 0x2591},
                          {0xC4, 0x2500}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE0, 0x03B1},
                          {0xFE, 0x25A0}};
    for (const Case& c : cases)
        EXPECT_EQ(characters[c.code], c.character) << c.code;
}

TEST(CodePage, OnlyTheTypedCharactersHaveACodeToType) {
    const auto characters = code_page_characters();
    // Codes 1..255: the letters, digits, accents and symbols come back; the screen's
    // symbols, DEL's house and the line drawing have none (code 0 shares 255's space).
    for (int code = 1; code < 256; ++code) {
        const bool typed =
            (code >= 0x20 && code < 0x7F) || (code >= 0x80 && code < 0xB0) || code >= 0xE0;
        EXPECT_EQ(typed_code_of_unicode(characters[code]), typed ? code : 0) << code;
    }
}

}  // namespace
}  // namespace intro
