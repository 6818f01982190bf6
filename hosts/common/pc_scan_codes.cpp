// SPDX-License-Identifier: MIT
#include "hosts/common/pc_scan_codes.h"

#include <array>

namespace intro {

namespace {

// USB usages of the keyboard page, with the PC scan code and the browser's name.
constexpr PcKey keys[] = {
    {0x04, 0x1E, "KeyA"},
    {0x05, 0x30, "KeyB"},
    {0x06, 0x2E, "KeyC"},
    {0x07, 0x20, "KeyD"},
    {0x08, 0x12, "KeyE"},
    {0x09, 0x21, "KeyF"},
    {0x0A, 0x22, "KeyG"},
    {0x0B, 0x23, "KeyH"},
    {0x0C, 0x17, "KeyI"},
    {0x0D, 0x24, "KeyJ"},
    {0x0E, 0x25, "KeyK"},
    {0x0F, 0x26, "KeyL"},
    {0x10, 0x32, "KeyM"},
    {0x11, 0x31, "KeyN"},
    {0x12, 0x18, "KeyO"},
    {0x13, 0x19, "KeyP"},
    {0x14, 0x10, "KeyQ"},
    {0x15, 0x13, "KeyR"},
    {0x16, 0x1F, "KeyS"},
    {0x17, 0x14, "KeyT"},
    {0x18, 0x16, "KeyU"},
    {0x19, 0x2F, "KeyV"},
    {0x1A, 0x11, "KeyW"},
    {0x1B, 0x2D, "KeyX"},
    {0x1C, 0x15, "KeyY"},
    {0x1D, 0x2C, "KeyZ"},
    {0x1E, 0x02, "Digit1"},
    {0x1F, 0x03, "Digit2"},
    {0x20, 0x04, "Digit3"},
    {0x21, 0x05, "Digit4"},
    {0x22, 0x06, "Digit5"},
    {0x23, 0x07, "Digit6"},
    {0x24, 0x08, "Digit7"},
    {0x25, 0x09, "Digit8"},
    {0x26, 0x0A, "Digit9"},
    {0x27, 0x0B, "Digit0"},
    {0x28, 0x1C, "Enter"},
    {0x29, 0x01, "Escape"},
    {0x2A, 0x0E, "Backspace"},
    {0x2B, 0x0F, "Tab"},
    {0x2C, 0x39, "Space"},
    {0x2D, 0x0C, "Minus"},
    {0x2E, 0x0D, "Equal"},
    {0x2F, 0x1A, "BracketLeft"},
    {0x30, 0x1B, "BracketRight"},
    {0x31, 0x2B, "Backslash"},
    {0x32, 0x2B, ""},  // the key left of Enter on ISO boards: the browser calls it Backslash
    {0x33, 0x27, "Semicolon"},
    {0x34, 0x28, "Quote"},
    {0x35, 0x29, "Backquote"},
    {0x36, 0x33, "Comma"},
    {0x37, 0x34, "Period"},
    {0x38, 0x35, "Slash"},
    {0x3A, 0x3B, "F1"},
    {0x3B, 0x3C, "F2"},
    {0x3C, 0x3D, "F3"},
    {0x3D, 0x3E, "F4"},
    {0x3E, 0x3F, "F5"},
    {0x3F, 0x40, "F6"},
    {0x40, 0x41, "F7"},
    {0x41, 0x42, "F8"},
    {0x42, 0x43, "F9"},
    {0x43, 0x44, "F10"},
    // F11 and F12 came with the enhanced keyboard; its buffer reported them as these.
    {0x44, 0x85, "F11"},
    {0x45, 0x86, "F12"},
    {0x49, 0x52, "Insert"},
    {0x4A, 0x47, "Home"},
    {0x4B, 0x49, "PageUp"},
    {0x4C, 0x53, "Delete"},
    {0x4D, 0x4F, "End"},
    {0x4E, 0x51, "PageDown"},
    {0x4F, 0x4D, "ArrowRight"},
    {0x50, 0x4B, "ArrowLeft"},
    {0x51, 0x50, "ArrowDown"},
    {0x52, 0x48, "ArrowUp"},
    {0x54, 0x35, "NumpadDivide"},
    {0x55, 0x37, "NumpadMultiply"},
    {0x56, 0x4A, "NumpadSubtract"},
    {0x57, 0x4E, "NumpadAdd"},
    {0x58, 0x1C, "NumpadEnter"},
    {0x59, 0x4F, "Numpad1"},
    {0x5A, 0x50, "Numpad2"},
    {0x5B, 0x51, "Numpad3"},
    {0x5C, 0x4B, "Numpad4"},
    {0x5D, 0x4C, "Numpad5"},
    {0x5E, 0x4D, "Numpad6"},
    {0x5F, 0x47, "Numpad7"},
    {0x60, 0x48, "Numpad8"},
    {0x61, 0x49, "Numpad9"},
    {0x62, 0x52, "Numpad0"},
    {0x63, 0x53, "NumpadDecimal"},
    {0x64, 0x56, "IntlBackslash"},
};

// One more than the highest usage in the table, 0x64. A row with a higher usage needs this raised,
// or the compile-time fill below indexes past the array and does not compile.
constexpr std::size_t usage_count = 0x65;

// Turns the rows into an array indexed by usage, so that a lookup needs no search. Usages without
// a row, such as 0x39, keep the initial 0, which means no scan code. If two rows shared a usage,
// the later one would silently win; two usages may share a scan code, as both Enter keys do with
// 0x1C.
constexpr std::array<std::uint8_t, usage_count> make_scan_by_usage() {
    std::array<std::uint8_t, usage_count> scans{};
    for (const PcKey& key : keys)
        scans[key.usb_usage] = key.scan;
    return scans;
}

constexpr std::array<std::uint8_t, usage_count> scan_by_usage = make_scan_by_usage();

}  // namespace

// The view refers to the constant table itself, so it stays valid for the whole run.
std::span<const PcKey> pc_keys() {
    return keys;
}

std::uint8_t pc_scan_code_of_usb_usage(int usb_usage) {
    // Hosts may pass a usage beyond the array: the modifiers, for example, start at 0xE0. These
    // get 0, the same answer as a gap inside it.
    if (usb_usage < 0 || static_cast<std::size_t>(usb_usage) >= usage_count)
        return 0;
    return scan_by_usage[static_cast<std::size_t>(usb_usage)];
}

int usb_usage_of_web_code(std::string_view web_code) {
    // The row for usage 0x32 has an empty name, so without this test an empty name would match it
    // and come back as a real key.
    if (web_code.empty())
        return 0;
    // Names are compared exactly, case included, and the first match is returned. The search runs
    // over the rows because the array above is indexed by usage only.
    for (const PcKey& key : keys) {
        if (key.web_code == web_code)
            return key.usb_usage;
    }
    // No row has usage 0, so callers can take it as no key; passed on to
    // pc_scan_code_of_usb_usage, it gives scan code 0.
    return 0;
}

}  // namespace intro
