// SPDX-License-Identifier: MIT
// The PC keyboard's scan codes (set 1, as its keyboard buffer reported them) by the physical
// key's USB usage (keyboard page), the numbering that both SDL's scancodes and the browser's
// KeyboardEvent.code follow. One table for every host.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace intro {

// The USB usages of the keys the hosts name, for the rules that single them out.
namespace usb_keys {
constexpr int enter = 0x28;
constexpr int escape = 0x29;
constexpr int backspace = 0x2A;
constexpr int tab = 0x2B;
constexpr int f1 = 0x3A;   // F1..F10 follow one another
constexpr int f4 = 0x3D;   // the CRT look
constexpr int f5 = 0x3E;   // study mode
constexpr int f6 = 0x3F;   // the scaling
constexpr int f7 = 0x40;   // the sound keys F7..F10
constexpr int f11 = 0x44;  // fullscreen
constexpr int insert = 0x49;
constexpr int home = 0x4A;
constexpr int page_up = 0x4B;
constexpr int delete_key = 0x4C;
constexpr int end = 0x4D;
constexpr int page_down = 0x4E;
constexpr int right = 0x4F;
constexpr int left = 0x50;
constexpr int down = 0x51;
constexpr int up = 0x52;
constexpr int keypad_enter = 0x58;
}  // namespace usb_keys

struct PcKey {
    std::uint16_t usb_usage = 0;  // keyboard page usage ID
    std::uint8_t scan = 0;        // PC scan code
    // The key's KeyboardEvent.code; empty for a usage the browser names after another key.
    std::string_view web_code;
};

// Every key the PC keyboard had, in usage order (a usage may appear once only).
std::span<const PcKey> pc_keys();

// The scan code of a physical key, 0 for keys the keyboard buffer never saw (modifiers,
// lock keys, keys the PC keyboard did not have).
std::uint8_t pc_scan_code_of_usb_usage(int usb_usage);
// The USB usage of the key the browser names `web_code`, 0 for a name the table lacks.
int usb_usage_of_web_code(std::string_view web_code);

}  // namespace intro
