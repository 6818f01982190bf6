// SPDX-License-Identifier: MIT
// Key presses of the desktop window turned into what the PC's keyboard buffer held: a
// character code for keys that have one (ESC 27, Enter 13, letters and symbols as typed,
// Ctrl+letter 1..26), otherwise code 0 and the key's PC scan code (F1 0x3B, Up 0x48 ...).
//
// The window system reports a printable key twice: a key event (which physical key) and a
// text event (which character it typed, after layout, Shift and dead keys). The character
// comes from the text event and the scan code from the key event, and the pair makes one
// key. Pure: no window system is needed to run it.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>

#include "platform/key.h"

namespace intro {

// A key event as the translation needs it.
struct KeyPress {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // the physical key
    SDL_Keycode symbol = SDLK_UNKNOWN;             // the key's meaning in the current layout
    std::uint16_t modifiers = KMOD_NONE;           // SDL_Keymod bits
};

// What a key event leaves for the text event that may follow it.
struct KeyTranslation {
    bool text_awaited = false;  // a printable key went down; its character is to come
    std::uint8_t awaited_scan = 0;
    bool swallow_text = false;  // the key is buffered already; the text it types is dropped
};

// The PC scan code of a physical key, 0 for keys the keyboard buffer never saw (modifiers,
// lock keys, keys the PC keyboard did not have).
std::uint8_t pc_scan_code(SDL_Scancode scancode);

// A key went down (autorepeat included). Keys whose code is known from the key event alone
// are pushed at once; a printable key waits for its text event.
void translate_key_down(KeyTranslation& state, const KeyPress& press, KeyBuffer& buffer);

// Text typed (UTF-8): each character becomes one key, the first with the scan code of the
// key that typed it.
void translate_text(KeyTranslation& state, std::string_view utf8, KeyBuffer& buffer);

// All events of one pump are handled: a printable key whose text did not come typed nothing
// (a dead key, a control combination without a character) and is forgotten.
void finish_key_events(KeyTranslation& state);

}  // namespace intro
