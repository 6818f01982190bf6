// SPDX-License-Identifier: MIT
#include "hosts/sdl/key_translation.h"

#include "hosts/common/pc_scan_codes.h"

namespace intro {

namespace {

constexpr std::uint8_t code_escape = 27;
constexpr std::uint8_t code_enter = 13;
constexpr std::uint8_t code_ctrl_enter = 10;
constexpr std::uint8_t code_backspace = 8;
constexpr std::uint8_t code_ctrl_backspace = 127;
constexpr std::uint8_t code_tab = 9;

// SDL numbers the physical keys by their USB usage, the numbering of the shared table.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_0 == 0x27 && SDL_SCANCODE_RETURN == 0x28 &&
              SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52 &&
              SDL_SCANCODE_KP_DIVIDE == 0x54 && SDL_SCANCODE_KP_PERIOD == 0x63 &&
              SDL_SCANCODE_NONUSBACKSLASH == 0x64);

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

// Decodes one code point from the front of `text`; malformed bytes decode as U+FFFD.
std::uint32_t next_code_point(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    int length = 1;
    std::uint32_t value = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    if (text.size() < static_cast<std::size_t>(length)) {
        text = {};
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xC0u) != 0x80u) {
            text.remove_prefix(static_cast<std::size_t>(i));
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    return value;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    return pc_scan_code_of_usb_usage(static_cast<int>(scancode));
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

    switch (press.scancode) {
        case SDL_SCANCODE_ESCAPE:
            push_now(state, buffer, code_escape, scan);
            return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            push_now(state, buffer, ctrl ? code_ctrl_enter : code_enter, scan);
            return;
        case SDL_SCANCODE_BACKSPACE:
            push_now(state, buffer, ctrl ? code_ctrl_backspace : code_backspace, scan);
            return;
        case SDL_SCANCODE_TAB:
            push_now(state, buffer, shift ? 0 : code_tab, scan);
            return;
        default:
            break;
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
        const std::uint8_t code = cp437_from_unicode(next_code_point(utf8));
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
