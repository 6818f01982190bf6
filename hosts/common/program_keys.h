// SPDX-License-Identifier: MIT
// The keys the program takes: a key press turned into what the PC's keyboard buffer held, one
// rule for the desktop window and the page. A character code for keys that have one (ESC 27,
// Enter 13, letters and symbols as typed, through the code page, Ctrl+letter 1..26),
// otherwise code 0 and the key's PC scan code (F1 0x3B, Up 0x48, Alt+X 0x2D ...). The host's
// own keys (fullscreen, the sound keys, study mode) never come here.
//
// A press is known in two halves: the physical key with the modifiers held, and the
// character it typed, after the layout, Shift and dead keys. Keys whose code the physical
// key alone gives are keys at once; a printable key becomes one with the character it types.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key.h"

namespace intro {

struct PressedKey {
    int usb_usage = 0;  // the physical key, by its USB usage (pc_scan_codes.h)
    char letter = 0;    // the layout's letter on it, 'a'..'z', or 0: what Ctrl makes of it
    bool ctrl = false;
    bool shift = false;
    bool alt = false;  // the left Alt: the right one types the layout's third characters
    bool num_lock = false;
};

// What a press gives: a key at once, or the key's character still to come (the host's text
// for it, made a key by key_of_typed with `scan`), or nothing.
struct PressResult {
    std::optional<Key> key;
    bool awaits_text = false;
    std::uint8_t scan = 0;  // the scan code the typed character goes with
};

PressResult key_of_press(const PressedKey& press);

// The key a typed character makes, with the scan code of the key that typed it (0 for none);
// none for a character the code page lacks.
std::optional<Key> key_of_typed(std::uint32_t code_point, std::uint8_t scan);

// The browser's keydown, which names the physical key (KeyboardEvent.code) and what it types
// or what it is (KeyboardEvent.key: "a", "é", "Enter", "ArrowUp", "Dead") at once.
struct WebKeyDown {
    std::string_view code;
    std::string_view key;  // UTF-8
    bool ctrl = false;
    bool shift = false;
    bool alt = false;  // Alt without AltGraph
    bool num_lock = false;
};

// The key of a browser's keydown, or none (a modifier alone, a dead key, a character the code
// page lacks).
std::optional<Key> key_of_web_key_down(const WebKeyDown& down);

}  // namespace intro
