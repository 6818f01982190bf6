// SPDX-License-Identifier: MIT
#include "hosts/sdl/key_translation.h"

#include "hosts/common/key_table.h"
#include "hosts/common/program_keys.h"

namespace intro {

namespace {

// SDL numbers the physical keys by their USB usage, the numbering of the shared rule.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_0 == 0x27 && SDL_SCANCODE_RETURN == 0x28 &&
              SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52 &&
              SDL_SCANCODE_KP_DIVIDE == 0x54 && SDL_SCANCODE_KP_PERIOD == 0x63 &&
              SDL_SCANCODE_NONUSBACKSLASH == 0x64);

void push_now(KeyTranslation& state, KeyBuffer& buffer, Key key) {
    buffer.push(key);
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

    PressedKey pressed;
    pressed.usb_usage = static_cast<int>(press.scancode);
    if (press.symbol >= SDLK_a && press.symbol <= SDLK_z)
        pressed.letter = static_cast<char>('a' + (press.symbol - SDLK_a));
    pressed.ctrl = (press.modifiers & KMOD_CTRL) != 0;
    pressed.shift = (press.modifiers & KMOD_SHIFT) != 0;
    // The left Alt only: the right one types characters of its own on many layouts.
    pressed.alt = (press.modifiers & KMOD_LALT) != 0;
    pressed.num_lock = (press.modifiers & KMOD_NUM) != 0;

    const PressResult result = key_of_press(pressed);
    if (result.key) {
        push_now(state, buffer, *result.key);
        return;
    }
    state.text_awaited = result.awaits_text;
    state.awaited_scan = result.scan;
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
        const std::optional<Key> key =
            key_of_typed(c.code_point, state.text_awaited ? state.awaited_scan : std::uint8_t{0});
        if (!key)
            continue;
        buffer.push(*key);
        state.text_awaited = false;
    }
}

void finish_key_events(KeyTranslation& state) {
    state.text_awaited = false;
    state.swallow_text = false;
}

}  // namespace intro
