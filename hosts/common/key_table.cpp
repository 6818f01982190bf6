// SPDX-License-Identifier: MIT
#include "hosts/common/key_table.h"

namespace intro {

namespace {

namespace usage {
constexpr std::uint16_t enter = 0x28;
constexpr std::uint16_t escape = 0x29;
constexpr std::uint16_t backspace = 0x2A;
constexpr std::uint16_t tab = 0x2B;
constexpr std::uint16_t f7 = 0x40;  // F8..F10 follow it
constexpr std::uint16_t keypad_enter = 0x58;
}  // namespace usage

constexpr NamedKey named[] = {
    {usage::escape, "Escape", 27, 27, 27},
    {usage::enter, "Enter", 13, 10, 13},
    {usage::backspace, "Backspace", 8, 127, 8},
    {usage::tab, "Tab", 9, 9, 0},
};

constexpr SoundKey sound[] = {
    {usage::f7, "F7", SoundControl::mute},
    {usage::f7 + 1, "F8", SoundControl::volume_down},
    {usage::f7 + 2, "F9", SoundControl::volume_up},
    {usage::f7 + 3, "F10", SoundControl::switch_voice},
};

// Characters 128..175 and 224..255 of code page 437, the ones that can be typed (the line
// drawing characters between them cannot).
constexpr std::uint16_t cp437_accented[48] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
};
constexpr std::uint16_t cp437_symbols[32] = {
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9,
    0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321,
    0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The length of the character that `lead` begins, 0 for a byte that begins none.
std::size_t utf8_length(std::uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

std::span<const NamedKey> named_keys() {
    return named;
}

const NamedKey* named_key_of_usb_usage(int usb_usage) {
    if (usb_usage == usage::keypad_enter)
        usb_usage = usage::enter;
    for (const NamedKey& key : named) {
        if (key.usb_usage == usb_usage)
            return &key;
    }
    return nullptr;
}

std::uint8_t named_key_code(const NamedKey& key, bool ctrl, bool shift) {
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
        if (scan != 0 && pc_scan_code_of_usb_usage(key.usb_usage) == scan)
            return key.control;
    }
    return std::nullopt;
}

Utf8Char next_utf8_char(std::string_view bytes) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::size_t length = utf8_length(byte(0));
    if (length == 0)
        return {replacement_character, 1};
    // The lead's own bits: 7 of a lone byte, 5, 4 or 3 of a lead of 2, 3 or 4.
    std::uint32_t value = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return {0, 0};
        if ((byte(i) & 0xC0u) != 0x80u)
            return {replacement_character, i};
        value = value << 6 | (byte(i) & 0x3Fu);
    }
    return {value, length};
}

std::uint8_t cp437_from_unicode(std::uint32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F)
        return static_cast<std::uint8_t>(code_point);
    for (int i = 0; i < 48; ++i) {
        if (cp437_accented[i] == code_point)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    for (int i = 0; i < 32; ++i) {
        if (cp437_symbols[i] == code_point)
            return static_cast<std::uint8_t>(0xE0 + i);
    }
    return 0;
}

}  // namespace intro
