// SPDX-License-Identifier: MIT
#include "hosts/sdl/key_translation.h"

#include "hosts/common/key_table.h"

namespace intro {

namespace {

// SDL numbers the physical keys by their USB usage, the numbering of the shared table.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_0 == 0x27 && SDL_SCANCODE_RETURN == 0x28 &&
              SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52 &&
              SDL_SCANCODE_KP_DIVIDE == 0x54 && SDL_SCANCODE_KP_PERIOD == 0x63 &&
              SDL_SCANCODE_NONUSBACKSLASH == 0x64);

bool is_keypad_digit(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

// Keys that never type a character: function keys and the cursor block.
bool is_function_key(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) ||
           (scancode >= SDL_SCANCODE_INSERT && scancode <= SDL_SCANCODE_UP);
}

// The scan codes the keyboard buffer gave Alt with the top row's digits, - and =.
std::uint8_t alt_scan_code(SDL_Scancode scancode, std::uint8_t scan) {
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_MINUS)
        return 0x82;
    if (scancode == SDL_SCANCODE_EQUALS)
        return 0x83;
    return scan;
}

void push_now(KeyTranslation& state, KeyBuffer& buffer, std::uint8_t code, std::uint8_t scan) {
    buffer.push(Key{code, scan});
    state.swallow_text = true;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    return pc_scan_code_of_usb_usage(static_cast<int>(scancode));
}

void translate_key_down(KeyTranslation& state, const KeyPress& press, KeyBuffer& buffer) {
    // A key still waiting for its text when the next key goes down typed nothing.
    state.text_awaited = false;
    state.swallow_text = false;

    const std::uint8_t scan = pc_scan_code(press.scancode);
    const bool ctrl = (press.modifiers & KMOD_CTRL) != 0;
    const bool shift = (press.modifiers & KMOD_SHIFT) != 0;
    // The left Alt only: the right one types characters of its own on many layouts.
    const bool alt = (press.modifiers & KMOD_LALT) != 0;
    const bool num_lock = (press.modifiers & KMOD_NUM) != 0;

    // ESC, Enter, Backspace and Tab: their codes are the key table's, whatever the layout.
    if (const NamedKey* named = named_key_of_usb_usage(static_cast<int>(press.scancode))) {
        push_now(state, buffer, named_key_code(*named, ctrl, shift), scan);
        return;
    }
    if (scan == 0)
        return;
    if (is_function_key(press.scancode) || (is_keypad_digit(press.scancode) && !num_lock)) {
        push_now(state, buffer, 0, scan);
        return;
    }
    if (ctrl && press.symbol >= SDLK_a && press.symbol <= SDLK_z) {
        push_now(state, buffer, static_cast<std::uint8_t>(press.symbol - SDLK_a + 1), scan);
        return;
    }
    if (alt && !ctrl) {
        push_now(state, buffer, 0, alt_scan_code(press.scancode, scan));
        return;
    }
    state.text_awaited = true;
    state.awaited_scan = scan;
}

void translate_text(KeyTranslation& state, std::string_view utf8, KeyBuffer& buffer) {
    if (state.swallow_text) {
        state.swallow_text = false;
        return;
    }
    while (!utf8.empty()) {
        const Utf8Char c = next_utf8_char(utf8);
        if (c.length == 0)
            break;  // cut short inside a character: it typed nothing
        utf8.remove_prefix(c.length);
        const std::uint8_t code = cp437_from_unicode(c.code_point);
        if (code == 0)
            continue;
        buffer.push(Key{code, state.text_awaited ? state.awaited_scan : std::uint8_t{0}});
        state.text_awaited = false;
    }
}

void finish_key_events(KeyTranslation& state) {
    state.text_awaited = false;
    state.swallow_text = false;
}

}  // namespace intro
