// SPDX-License-Identifier: MIT
// The whole key, as every host reads it: the scan codes of the physical keys
// (pc_scan_codes.h), the keys whose character code comes with the key itself (ESC, Enter,
// Backspace, Tab), the host's sound keys (F7 to F10, never the program's), one UTF-8
// decoder for the text a host is typed, and the code page's characters. The desktop, the
// terminal and the page all take their keys from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "hosts/common/pc_scan_codes.h"
#include "sound/sound_controls.h"

namespace intro {

// A key with a character code of its own, whatever the layout: the code the keyboard
// buffer held for it, with Ctrl and with Shift.
struct NamedKey {
    std::uint16_t usb_usage = 0;
    std::uint8_t code = 0;
    std::uint8_t ctrl_code = 0;
    std::uint8_t shift_code = 0;
};

// ESC 27; Enter 13 (Ctrl: 10); Backspace 8 (Ctrl: 127); Tab 9 (Shift: 0, the back-tab).
std::span<const NamedKey> named_keys();
// The named key of a physical key (the keypad's Enter is Enter), null for any other.
const NamedKey* named_key_of_usb_usage(int usb_usage);
// Its code with the modifiers held: Ctrl's where Ctrl changes it, else Shift's.
std::uint8_t named_key_code(const NamedKey& key, bool ctrl, bool shift);

// The host's sound keys: F7 mutes and unmutes, F8 and F9 turn the volume down and up, F10
// switches the voice. Like F11 they belong to the host and never reach the key buffer (the
// program acts on ESC alone, so it misses nothing).
struct SoundKey {
    std::uint16_t usb_usage = 0;
    SoundControl control;
};
std::span<const SoundKey> sound_keys();
std::optional<SoundControl> sound_control_of_usb_usage(int usb_usage);
// The same by the key's PC scan code (0: none).
std::optional<SoundControl> sound_control_of_scan_code(std::uint8_t scan);

// The length of the UTF-8 character that `lead` begins (1 to 4), 0 for a byte that begins
// none (a continuation byte, C0, C1, F5..FF).
std::size_t utf8_length(std::uint8_t lead);

// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Char {
    std::uint32_t code_point = 0;
    std::size_t length = 0;  // 0: the bytes end inside the character
};
inline constexpr std::uint32_t replacement_character = 0xFFFD;

// The first character of `bytes` (not empty). A byte that begins no character (a lone
// continuation byte, C0, C1, F5..FF) is U+FFFD of one byte; a character broken by a byte
// that does not continue it is U+FFFD over the bytes before that one, which begins the next.
// Bytes that end inside a character give length 0: more may come, or the text is cut short.
Utf8Char next_utf8_char(std::string_view bytes);

// The code page 437 character of a typed Unicode code point, 0 when it has none
// (typed_code_of_unicode, code_page.h).
std::uint8_t cp437_from_unicode(std::uint32_t code_point);

}  // namespace intro
