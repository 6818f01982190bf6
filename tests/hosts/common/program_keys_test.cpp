// SPDX-License-Identifier: MIT
// The browser's keydowns turned into the keyboard buffer's keys by the rule the window uses
// too (the window's own events: tests/hosts/sdl/key_translation_test.cpp).
#include "hosts/common/program_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace intro {
namespace {

struct Case {
    const char* name;
    WebKeyDown down;
    std::optional<Key> expected;
};

WebKeyDown web(std::string_view code, std::string_view key) {
    return {code, key};
}
WebKeyDown with_ctrl(WebKeyDown down) {
    down.ctrl = true;
    return down;
}
WebKeyDown with_shift(WebKeyDown down) {
    down.shift = true;
    return down;
}
WebKeyDown with_alt(WebKeyDown down) {
    down.alt = true;
    return down;
}
WebKeyDown with_num_lock(WebKeyDown down) {
    down.num_lock = true;
    return down;
}

std::string describe(const std::optional<Key>& key) {
    if (!key)
        return "(none)";
    return "{" + std::to_string(key->code) + ", " + std::to_string(key->scan) + "}";
}

TEST(ProgramKeys, BrowserKeydownsBecomeWhatTheKeyboardBufferHeld) {
    const std::vector<Case> cases = {
        {"letter", web("KeyA", "a"), Key{97, 0x1E}},
        {"shifted letter", with_shift(web("KeyA", "A")), Key{65, 0x1E}},
        {"symbol", with_shift(web("Slash", "?")), Key{63, 0x35}},
        {"space", web("Space", " "), Key{32, 0x39}},
        // A character of the layout, through the code page, with the physical key's scan code.
        {"accented letter", web("Digit2", "\xC3\xA9"), Key{0x82, 0x03}},
        {"escape", web("Escape", "Escape"), escape_key},
        {"enter", web("Enter", "Enter"), Key{13, 0x1C}},
        {"keypad enter", web("NumpadEnter", "Enter"), Key{13, 0x1C}},
        {"ctrl enter", with_ctrl(web("Enter", "Enter")), Key{10, 0x1C}},
        {"ctrl backspace", with_ctrl(web("Backspace", "Backspace")), Key{127, 0x0E}},
        {"shift tab", with_shift(web("Tab", "Tab")), Key{0, 0x0F}},
        {"F1", web("F1", "F1"), Key{0, 0x3B}},
        {"cursor key", web("ArrowUp", "ArrowUp"), Key{0, 0x48}},
        {"ctrl letter", with_ctrl(web("KeyC", "c")), Key{3, 0x2E}},
        {"ctrl shift letter", with_shift(with_ctrl(web("KeyC", "C"))), Key{3, 0x2E}},
        // Ctrl+letter goes by the layout's letter, the scan code by the physical key.
        {"ctrl z where y is", with_ctrl(web("KeyY", "z")), Key{26, 0x15}},
        // A control combination without a letter types nothing, though the browser names "1".
        {"ctrl digit", with_ctrl(web("Digit1", "1")), std::nullopt},
        {"alt letter", with_alt(web("KeyX", "x")), Key{0, 0x2D}},
        {"alt digit", with_alt(web("Digit1", "1")), Key{0, 0x78}},
        {"alt equals", with_alt(web("Equal", "=")), Key{0, 0x83}},
        // AltGraph is not Alt: it types the layout's third characters.
        {"altgr", web("KeyQ", "@"), Key{64, 0x10}},
        {"keypad digit, num lock on", with_num_lock(web("Numpad8", "8")), Key{56, 0x48}},
        {"keypad digit, num lock off", web("Numpad8", "ArrowUp"), Key{0, 0x48}},
        {"keypad operator", web("NumpadAdd", "+"), Key{43, 0x4E}},
        {"modifier alone", with_shift(web("ShiftLeft", "Shift")), std::nullopt},
        {"caps lock", web("CapsLock", "CapsLock"), std::nullopt},
        {"dead key", web("Equal", "Dead"), std::nullopt},
        {"character outside the code page", web("KeyE", "\xE2\x82\xAC"), std::nullopt},
        // A phone's keyboard may name no physical key: the character, without a scan code.
        {"character of no key", web("", "\xC3\xBC"), Key{0x81, 0}},
        {"no key, no character", web("", "Unidentified"), std::nullopt},
        {"an input method at work", web("KeyA", "Process"), std::nullopt},
        {"nothing at all", web("", ""), std::nullopt},
        {"text cut inside a character", web("KeyA", "\xC3"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Key> key = key_of_web_key_down(c.down);
        const bool same =
            key.has_value() == c.expected.has_value() &&
            (!key || (key->code == c.expected->code && key->scan == c.expected->scan));
        EXPECT_TRUE(same) << c.name << ": got " << describe(key) << ", expected "
                          << describe(c.expected);
    }
}

}  // namespace
}  // namespace intro
