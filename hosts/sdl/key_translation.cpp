#include "hosts/sdl/key_translation.h"

#include <array>
#include <utility>

namespace intro {

namespace {

constexpr std::uint8_t code_escape = 27;
constexpr std::uint8_t code_enter = 13;
constexpr std::uint8_t code_ctrl_enter = 10;
constexpr std::uint8_t code_backspace = 8;
constexpr std::uint8_t code_ctrl_backspace = 127;
constexpr std::uint8_t code_tab = 9;

// The PC keyboard's scan codes (set 1, as the keyboard buffer reported them) by SDL's
// scancode, which numbers the physical keys by their USB usage.
constexpr std::pair<SDL_Scancode, std::uint8_t> scan_table[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    // F11 and F12 came with the enhanced keyboard; its buffer reported them as these.
    {SDL_SCANCODE_F11, 0x85},
    {SDL_SCANCODE_F12, 0x86},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> make_scan_codes() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> codes{};
    for (const auto& [scancode, scan] : scan_table)
        codes[static_cast<std::size_t>(scancode)] = scan;
    return codes;
}

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> scan_codes = make_scan_codes();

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
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scan_codes[static_cast<std::size_t>(scancode)];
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
