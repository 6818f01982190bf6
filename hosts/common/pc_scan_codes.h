// SPDX-License-Identifier: MIT
// The PC keyboard's scan codes (set 1, as its keyboard buffer reported them) by the physical
// key's USB usage (keyboard page), the numbering that both SDL's scancodes and the browser's
// KeyboardEvent.code follow. One table for every host.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace intro {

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
// The same, by the browser's name of the key (KeyboardEvent.code).
std::uint8_t pc_scan_code_of_web_code(std::string_view web_code);

}  // namespace intro
