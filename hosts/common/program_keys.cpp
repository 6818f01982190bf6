// SPDX-License-Identifier: MIT
#include "hosts/common/program_keys.h"

#include "hosts/common/key_table.h"
#include "hosts/common/pc_scan_codes.h"

namespace intro {

namespace {

// The USB usages this rule singles out, beside those the hosts share (usb_keys).
namespace usage {
using namespace usb_keys;
constexpr int digit_1 = 0x1E;  // 2..9 and 0 follow it
constexpr int digit_0 = 0x27;
constexpr int minus = 0x2D;
constexpr int equals = 0x2E;
constexpr int f12 = 0x45;
constexpr int keypad_1 = 0x59;  // up to the keypad's 0 and its period
constexpr int keypad_period = 0x63;
}  // namespace usage

// Keys that never type a character: the function keys and the cursor block.
bool is_function_key(int usb_usage) {
    return (usb_usage >= usage::f1 && usb_usage <= usage::f12) ||
           (usb_usage >= usage::insert && usb_usage <= usage::up);
}

bool is_keypad_digit(int usb_usage) {
    return usb_usage >= usage::keypad_1 && usb_usage <= usage::keypad_period;
}

// The scan codes the keyboard buffer gave Alt with the top row's digits, - and =.
std::uint8_t alt_scan_code(int usb_usage, std::uint8_t scan) {
    if (usb_usage >= usage::digit_1 && usb_usage <= usage::digit_0)
        return static_cast<std::uint8_t>(0x78 + (usb_usage - usage::digit_1));
    if (usb_usage == usage::minus)
        return 0x82;
    if (usb_usage == usage::equals)
        return 0x83;
    return scan;
}

// The letter a..z that a key's text is, in either case; 0 for any other text.
char letter_of(std::string_view text) {
    if (text.size() != 1)
        return 0;
    const char c = text[0];
    if (c >= 'a' && c <= 'z')
        return c;
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return 0;
}

}  // namespace

PressResult key_of_press(const PressedKey& press) {
    const std::uint8_t scan = pc_scan_code_of_usb_usage(press.usb_usage);
    // ESC, Enter, Backspace and Tab: their codes are the key table's, whatever the layout.
    if (const NamedKey* named = named_key_of_usb_usage(press.usb_usage))
        return {Key{named_key_code(*named, press.ctrl, press.shift), scan}};
    // A key the PC keyboard did not have may still type a character.
    if (scan == 0)
        return {std::nullopt, true, 0};
    if (is_function_key(press.usb_usage) || (is_keypad_digit(press.usb_usage) && !press.num_lock))
        return {Key{0, scan}};
    if (press.ctrl && press.letter >= 'a' && press.letter <= 'z')
        return {Key{static_cast<std::uint8_t>(press.letter - 'a' + 1), scan}};
    if (press.alt && !press.ctrl)
        return {Key{0, alt_scan_code(press.usb_usage, scan)}};
    return {std::nullopt, true, scan};
}

std::optional<Key> key_of_typed(std::uint32_t code_point, std::uint8_t scan) {
    const std::uint8_t code = cp437_from_unicode(code_point);
    if (code == 0)
        return std::nullopt;
    return Key{code, scan};
}

std::optional<Key> key_of_web_key_down(const WebKeyDown& down) {
    const PressResult result = key_of_press({usb_usage_of_web_code(down.code), letter_of(down.key),
                                             down.ctrl, down.shift, down.alt, down.num_lock});
    // A control combination types no character (the browser still names one).
    if (result.key || !result.awaits_text || down.ctrl || down.key.empty())
        return result.key;
    // The key's text is its character when it is one character; else the key's name.
    const Utf8Char c = next_utf8_char(down.key);
    if (c.length != down.key.size())
        return std::nullopt;
    return key_of_typed(c.code_point, result.scan);
}

}  // namespace intro
