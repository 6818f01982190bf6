// SPDX-License-Identifier: MIT
#include "hosts/terminal/terminal_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "hosts/common/key_table.h"
#include "hosts/terminal/picture_fit.h"

namespace intro {

namespace {

constexpr char escape = '\x1b';
constexpr char ctrl_c = '\x03';

// The keys are named by their USB usage (pc_scan_codes.h), and the one key table of every
// host gives their PC scan codes.
namespace usage = usb_keys;

std::uint8_t scan(int usb_usage) {
    return pc_scan_code_of_usb_usage(usb_usage);
}

// The key that types each character on a US keyboard, shifted or not, by USB usage.
constexpr std::array<std::uint8_t, 128> usage_of_character = [] {
    std::array<std::uint8_t, 128> table{};
    const auto keys = [&table](const char* plain, const char* shifted, int first) {
        for (int i = 0; plain[i] != '\0'; ++i) {
            table[static_cast<std::uint8_t>(plain[i])] = static_cast<std::uint8_t>(first + i);
            table[static_cast<std::uint8_t>(shifted[i])] = static_cast<std::uint8_t>(first + i);
        }
    };
    keys("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x04);
    keys("1234567890", "!@#$%^&*()", 0x1E);
    keys(" -=[]\\", " _+{}|", 0x2C);
    keys(";'`,./", ":\"~<>?", 0x33);
    return table;
}();

// Keys without a character: code 0 and their scan code.
std::uint8_t scan_of_final(char final_byte) {
    switch (final_byte) {
        case 'A':
            return scan(usage::up);
        case 'B':
            return scan(usage::down);
        case 'C':
            return scan(usage::right);
        case 'D':
            return scan(usage::left);
        case 'H':
            return scan(usage::home);
        case 'F':
            return scan(usage::end);
        case 'P':
            return scan(usage::f1);  // F1..F4
        case 'Q':
            return scan(usage::f1 + 1);
        case 'R':
            return scan(usage::f1 + 2);
        case 'S':
            return scan(usage::f1 + 3);
        case 'Z':
            return scan(usage::tab);  // shift+tab
        default:
            return 0;
    }
}

std::uint8_t scan_of_tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return scan(usage::home);
        case 2:
            return scan(usage::insert);
        case 3:
            return scan(usage::delete_key);
        case 4:
        case 8:
            return scan(usage::end);
        case 5:
            return scan(usage::page_up);
        case 6:
            return scan(usage::page_down);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:  // F1..F5
            return scan(usage::f1 + number - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:  // F6..F10
            return scan(usage::f1 + 5 + number - 17);
        default:
            return 0;
    }
}

int leading_number(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The parameters of "CSI ? p1 ; p2 ; ... c", the terminal's device attributes.
void read_primary_attributes(TerminalAnswers& answers, std::string_view params) {
    answers.primary_attributes = true;
    while (!params.empty()) {
        const std::size_t semicolon = params.find(';');
        if (params.substr(0, semicolon) == "4")
            answers.sixel = true;
        if (semicolon == std::string_view::npos)
            break;
        params.remove_prefix(semicolon + 1);
    }
}

void handle_csi(TerminalInput& input, std::string_view body, char final_byte, KeyBuffer& keys) {
    // body: the bytes between "ESC [" and the final byte.
    const bool private_marker = !body.empty() && body.front() == '?';
    if (private_marker) {
        const std::string_view params = body.substr(1);
        if (final_byte == 'c') {
            read_primary_attributes(input.answers, params);
        } else if (final_byte == 'y' && !params.empty() && params.back() == '$') {
            // "CSI ? 2026 ; state $ y": 0 is an unknown mode, 1..4 a known one.
            const std::size_t semicolon = params.find(';');
            if (semicolon != std::string_view::npos &&
                leading_number(params.substr(0, semicolon)) == 2026) {
                const int state = leading_number(params.substr(semicolon + 1));
                input.answers.synchronized_output = state >= 1 && state <= 4;
            }
        }
        return;
    }
    // The cells' size in pixels: "CSI 6 ; height ; width t".
    if (final_byte == 't') {
        if (body.starts_with("6;")) {
            const std::string_view sizes = body.substr(2);
            const std::size_t semicolon = sizes.find(';');
            // The answer comes from outside: a cell larger than any screen's (the pictures
            // are made at the cells' size in pixels) is taken as no answer.
            constexpr int largest_cell = largest_cell_pixels;
            const int height = leading_number(sizes.substr(0, semicolon));
            const int width = semicolon == std::string_view::npos
                                  ? 0
                                  : leading_number(sizes.substr(semicolon + 1));
            if (width > 0 && height > 0 && width <= largest_cell && height <= largest_cell) {
                input.answers.cell_height = height;
                input.answers.cell_width = width;
            }
        }
        return;
    }
    // F1..F4 end in P..S as SS3 sends them; after CSI only with a modifier ("1;5P"), as a
    // report of the cursor's position ("12;40R") ends the same way.
    const bool function_key = final_byte >= 'P' && final_byte <= 'S';
    if (function_key && !(body.empty() || body.starts_with("1;")))
        return;
    // A modifier comes as a second parameter, 1 + a sum of Shift 1, Alt 2, Ctrl 4 ...
    // ("CSI 1 ; 2 A" is Shift+Up, "CSI 5 ; 2 ~" Shift+PageUp); some terminals send the
    // shifted arrows as "CSI a" to "CSI d".
    bool shifted = false;
    if (const std::size_t semicolon = body.find(';'); semicolon != std::string_view::npos) {
        const int modifiers = leading_number(body.substr(semicolon + 1)) - 1;
        shifted = modifiers > 0 && (modifiers & 1) != 0;
    }
    if (body.empty() && final_byte >= 'a' && final_byte <= 'd') {
        shifted = true;
        final_byte = static_cast<char>(final_byte - 'a' + 'A');
    }
    const std::uint8_t scan =
        final_byte == '~' ? scan_of_tilde_key(leading_number(body)) : scan_of_final(final_byte);
    if (const std::optional<SoundControl> control = sound_control_of_scan_code(scan)) {
        input.sound_controls.push_back(*control);
        return;
    }
    if (scan != 0)
        keys.push(Key{0, scan, shifted});
}

void handle_string_sequence(TerminalInput& input, char kind, std::string_view body) {
    // The kitty graphics answer: "ESC _ G i=<id>;OK ESC \".
    if (kind == '_' && !body.empty() && body.front() == 'G') {
        const std::size_t semicolon = body.find(';');
        if (semicolon != std::string_view::npos && body.substr(semicolon + 1) == "OK")
            input.answers.kitty_graphics = true;
    }
}

// Enter, Backspace or Tab, with the key table's code and the key's scan code.
void push_named(int usb_usage, KeyBuffer& keys) {
    keys.push(Key{named_key_of_usb_usage(usb_usage)->code, scan(usb_usage)});
}

void push_character(std::uint8_t c, KeyBuffer& keys) {
    switch (c) {
        case '\r':
        case '\n':
            push_named(usage::enter, keys);
            return;
        case 0x7F:
        case 0x08:
            push_named(usage::backspace, keys);
            return;
        case '\t':
            push_named(usage::tab, keys);
            return;
        default:
            break;
    }
    if (c >= 1 && c <= 26) {  // Ctrl+letter
        keys.push(Key{c, scan_code_of_character(static_cast<std::uint8_t>('a' + c - 1))});
        return;
    }
    if (c >= 0x20 && c < 0x7F)
        keys.push(Key{c, scan_code_of_character(c)});
}

// How many bytes at the start of `data` make one complete item (0: incomplete), handling it.
std::size_t take_one(TerminalInput& input, std::string_view data, KeyBuffer& keys) {
    const auto c = static_cast<std::uint8_t>(data[0]);
    if (data[0] == ctrl_c) {
        input.end_requested = true;
        return 1;
    }
    if (c >= 0x80) {
        // A broken character is dropped (U+FFFD has no code); one cut short waits for more.
        const Utf8Char character = next_utf8_char(data);
        if (character.length == 0)
            return 0;
        const std::uint8_t code = cp437_from_unicode(character.code_point);
        if (code != 0)
            keys.push(Key{code, 0});
        return character.length;
    }
    if (data[0] != escape) {
        push_character(c, keys);
        return 1;
    }
    if (data.size() < 2)
        return 0;
    const char kind = data[1];
    if (kind == escape) {  // ESC typed twice: the first one stands alone
        // Before an answer at the start it is a stray byte, and dropped.
        if (!input.reading_answers)
            keys.push(escape_key);
        return 1;
    }
    if (kind == '[') {
        for (std::size_t i = 2; i < data.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(data[i]);
            if (b >= 0x40 && b <= 0x7E) {
                handle_csi(input, data.substr(2, i - 2), data[i], keys);
                return i + 1;
            }
            if (b < 0x20 || b > 0x7E)
                return i;  // a broken sequence: dropped up to the stray byte
        }
        return 0;
    }
    if (kind == 'O') {
        if (data.size() < 3)
            return 0;
        if (data[2] == 'M')
            push_named(usage::enter, keys);  // the keypad's Enter
        else if (const std::uint8_t scan = scan_of_final(data[2]); scan != 0)
            keys.push(Key{0, scan});
        return 3;
    }
    if (kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X') {
        // A string, up to the string terminator (ESC \) or, as many terminals end an
        // operating system command, BEL.
        for (std::size_t i = 2; i < data.size(); ++i) {
            if (data[i] == '\a') {
                handle_string_sequence(input, kind, data.substr(2, i - 2));
                return i + 1;
            }
            if (data[i] == escape && i + 1 < data.size()) {
                if (data[i + 1] == '\\')
                    handle_string_sequence(input, kind, data.substr(2, i - 2));
                return i + 2;
            }
        }
        return 0;
    }
    // ESC and a character at once: Alt with that key. The keyboard buffer held Alt+letter
    // as code 0 and the letter's scan code.
    const auto alt_char = static_cast<std::uint8_t>(kind);
    if (alt_char < 0x80) {
        const char lower = static_cast<char>(alt_char | 0x20);
        if (lower >= 'a' && lower <= 'z')
            keys.push(Key{0, scan_code_of_character(static_cast<std::uint8_t>(lower))});
    }
    return 2;
}

}  // namespace

std::uint8_t scan_code_of_character(std::uint8_t character) {
    if (character >= usage_of_character.size() || usage_of_character[character] == 0)
        return 0;
    return scan(usage_of_character[character]);
}

void read_terminal_bytes(TerminalInput& input, std::string_view bytes, std::int64_t now_ms,
                         KeyBuffer& keys) {
    if (bytes.empty())
        return;
    if (input.reading_answers)
        input.answer_begun = true;
    const std::size_t old_pending = input.pending.size();
    std::string data = input.pending + std::string(bytes);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t used = take_one(input, std::string_view(data).substr(at), keys);
        if (used == 0)
            break;
        at += used;
    }
    // What is left began with the old pending bytes (it keeps their time) or is new.
    if (at >= old_pending)
        input.pending_since_ms = now_ms;
    input.pending = data.substr(at);
}

std::int64_t answer_wait_left_ms(const TerminalInput& input, std::int64_t asked_ms,
                                 std::int64_t now_ms, std::int64_t first_wait_ms) {
    if (input.answers.primary_attributes)
        return 0;
    const std::int64_t wait =
        input.answer_begun ? std::max(first_wait_ms, answer_finish_ms) : first_wait_ms;
    return asked_ms + wait - now_ms;
}

void end_answers(TerminalInput& input) {
    input.reading_answers = false;
    input.pending.clear();
}

void expire_terminal_input(TerminalInput& input, std::int64_t now_ms, KeyBuffer& keys) {
    if (input.pending.empty() || now_ms - input.pending_since_ms < escape_timeout_ms)
        return;
    if (input.pending == "\x1b")
        keys.push(escape_key);
    input.pending.clear();
}

std::int64_t terminal_input_wait_ms(const TerminalInput& input, std::int64_t now_ms) {
    if (input.pending.empty())
        return -1;
    const std::int64_t left = input.pending_since_ms + escape_timeout_ms - now_ms;
    return left > 0 ? left : 0;
}

}  // namespace intro
