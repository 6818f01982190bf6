// SPDX-License-Identifier: MIT
// The one key table of every host: the named keys' codes, the sound keys, the UTF-8 decoder
// and the code page.
#include "hosts/common/key_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace intro {
namespace {

TEST(KeyTable, CodePageCharacters) {
    EXPECT_EQ(cp437_from_unicode('A'), 'A');
    EXPECT_EQ(cp437_from_unicode('~'), '~');
    EXPECT_EQ(cp437_from_unicode(0x7F), 0);  // DEL is no typed character
    EXPECT_EQ(cp437_from_unicode(0x0A), 0);
    EXPECT_EQ(cp437_from_unicode(0x00C7), 0x80);  // first of the accented letters
    EXPECT_EQ(cp437_from_unicode(0x00BB), 0xAF);  // last of them
    EXPECT_EQ(cp437_from_unicode(0x00DF), 0xE1);  // sharp s
    EXPECT_EQ(cp437_from_unicode(0x00A0), 0xFF);
    EXPECT_EQ(cp437_from_unicode(0x20AC), 0);  // the euro came later
}

TEST(KeyTable, NamedKeysHaveTheirCodesWithCtrlAndShift) {
    struct Case {
        int usb_usage;
        bool ctrl;
        bool shift;
        std::uint8_t code;
    };
    const Case cases[] = {
        {0x29, false, false, 27}, {0x29, true, true, 27},    // ESC, whatever is held
        {0x28, false, false, 13}, {0x28, true, false, 10},   // Enter; Ctrl: line feed
        {0x58, false, false, 13}, {0x58, true, true, 10},    // the keypad's Enter is Enter
        {0x2A, false, false, 8},  {0x2A, true, false, 127},  // Backspace; Ctrl: DEL
        {0x2B, false, false, 9},  {0x2B, false, true, 0},    // Tab; Shift: the back-tab
        {0x2B, true, true, 0},    {0x2B, true, false, 9},    // Ctrl leaves Tab as it is
    };
    for (const Case& c : cases) {
        const NamedKey* key = named_key_of_usb_usage(c.usb_usage);
        ASSERT_NE(key, nullptr) << c.usb_usage;
        EXPECT_EQ(named_key_code(*key, c.ctrl, c.shift), c.code)
            << c.usb_usage << " ctrl " << c.ctrl << " shift " << c.shift;
    }
    EXPECT_EQ(named_key_of_usb_usage(0x04), nullptr) << "A types its character";
    EXPECT_EQ(named_key_of_usb_usage(0x3A), nullptr) << "F1 has no code";
}

TEST(KeyTable, SoundKeysAreFSevenToTenByUsageAndByScanCode) {
    const std::optional<SoundControl> expected[] = {SoundControl::mute, SoundControl::volume_down,
                                                    SoundControl::volume_up,
                                                    SoundControl::switch_voice};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sound_control_of_usb_usage(0x40 + i), expected[i]) << "F" << 7 + i;
        EXPECT_EQ(sound_control_of_scan_code(static_cast<std::uint8_t>(0x41 + i)), expected[i])
            << "F" << 7 + i;
    }
    for (const int usage : {0x3F, 0x44, 0x45, 0x29})  // F6, F11, F12, ESC
        EXPECT_EQ(sound_control_of_usb_usage(usage), std::nullopt) << usage;
    EXPECT_EQ(sound_control_of_scan_code(0), std::nullopt);
    EXPECT_EQ(sound_control_of_scan_code(0x40), std::nullopt);  // F6
}

// The decoder over a whole text, as the hosts run it: the characters, U+FFFD for what is
// broken, and whether the text ended inside a character.
std::vector<std::uint32_t> decoded(std::string_view text, bool* cut_short = nullptr) {
    std::vector<std::uint32_t> out;
    while (!text.empty()) {
        const Utf8Char c = next_utf8_char(text);
        if (c.length == 0) {
            if (cut_short != nullptr)
                *cut_short = true;
            break;
        }
        out.push_back(c.code_point);
        text.remove_prefix(c.length);
    }
    return out;
}

TEST(KeyTable, OneUtf8DecoderWithOneRuleForBadBytes) {
    constexpr std::uint32_t bad = replacement_character;
    struct Case {
        std::string_view text;
        std::vector<std::uint32_t> characters;
        bool cut_short;
    };
    const Case cases[] = {
        {"Az", {'A', 'z'}, false},
        {"\xC3\xA9", {0xE9}, false},                        // e acute, two bytes
        {"\xE2\x82\xAC!", {0x20AC, '!'}, false},            // the euro sign, three
        {"\xF0\x9F\x98\x80", {0x1F600}, false},             // four
        {"\x80x", {bad, 'x'}, false},                       // a lone continuation byte
        {"\xC0\xAF", {bad, bad}, false},                    // C0 and C1 begin nothing (overlong)
        {"\xF5\x80\x80\x80", {bad, bad, bad, bad}, false},  // above U+10FFFF
        {"\xC3(", {bad, '('}, false},          // broken: the byte that breaks it begins the next
        {"\xE2\x82\x1B", {bad, 0x1B}, false},  // ESC inside a character is ESC
        {"a\xE2\x82", {'a'}, true},            // cut short: more may come
        {"\xF0", {}, true},
    };
    for (const Case& c : cases) {
        bool cut_short = false;
        EXPECT_EQ(decoded(c.text, &cut_short), c.characters) << c.text;
        EXPECT_EQ(cut_short, c.cut_short) << c.text;
    }
}

}  // namespace
}  // namespace intro
