// SPDX-License-Identifier: MIT
#include "hosts/common/key_table.h"

#include "hosts/common/code_page.h"

namespace intro {

namespace {

namespace usage = usb_keys;

// Each row holds the usage, then the plain, Ctrl and Shift codes. A Ctrl code equal to the plain
// one means that Ctrl changes nothing.
constexpr NamedKey named[] = {
    {usage::escape, 27, 27, 27},
    {usage::enter, 13, 10, 13},
    {usage::backspace, 8, 127, 8},
    {usage::tab, 9, 9, 0},
};

constexpr SoundKey sound[] = {
    {usage::f7, SoundControl::mute},
    {usage::f7 + 1, SoundControl::volume_down},
    {usage::f7 + 2, SoundControl::volume_up},
    {usage::f7 + 3, SoundControl::switch_voice},
};

}  // namespace

std::span<const NamedKey> named_keys() {
    return named;
}

const NamedKey* named_key_of_usb_usage(int usb_usage) {
    // The keypad's Enter has no row of its own, so it borrows the main key's before the search.
    if (usb_usage == usage::keypad_enter)
        usb_usage = usage::enter;
    for (const NamedKey& key : named) {
        if (key.usb_usage == usb_usage)
            return &key;
    }
    return nullptr;
}

std::uint8_t named_key_code(const NamedKey& key, bool ctrl, bool shift) {
    // Ctrl wins only where its code differs; otherwise Shift still gets its turn. Ctrl+Shift+Enter
    // gives 10, but Ctrl+Shift+Tab gives 0.
    if (ctrl && key.ctrl_code != key.code)
        return key.ctrl_code;
    return shift ? key.shift_code : key.code;
}

std::span<const SoundKey> sound_keys() {
    return sound;
}

std::optional<SoundControl> sound_control_of_usb_usage(int usb_usage) {
    for (const SoundKey& key : sound) {
        if (key.usb_usage == usb_usage)
            return key.control;
    }
    return std::nullopt;
}

std::optional<SoundControl> sound_control_of_scan_code(std::uint8_t scan) {
    for (const SoundKey& key : sound) {
        // Scan code 0 is also the answer for a key without a code, so it must not count as a
        // match.
        if (scan != 0 && pc_scan_code_of_usb_usage(key.usb_usage) == scan)
            return key.control;
    }
    return std::nullopt;
}

std::size_t utf8_length(std::uint8_t lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII characters, so two-byte leads start at
    // C2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

Utf8Char next_utf8_char(std::string_view bytes) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::size_t length = utf8_length(byte(0));
    if (length == 0)
        return {replacement_character, 1};
    // The lead's own bits: 7 of a lone byte, 5, 4 or 3 of a lead of 2, 3 or 4.
    std::uint32_t value = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // The end is tested before the byte is read, so a cut character gives length 0 and not a
        // replacement.
        if (i >= bytes.size())
            return {0, 0};
        // The length leaves out the offending byte: E2 41 gives U+FFFD over one byte, and the next
        // call reads 41 as "A".
        if ((byte(i) & 0xC0u) != 0x80u)
            return {replacement_character, i};
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        value = value << 6 | (byte(i) & 0x3Fu);
    }
    return {value, length};
}

std::uint8_t cp437_from_unicode(std::uint32_t code_point) {
    return typed_code_of_unicode(code_point);
}

}  // namespace intro
