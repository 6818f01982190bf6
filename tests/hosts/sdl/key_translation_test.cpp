// SPDX-License-Identifier: MIT
// Key events and text events of the window turned into the keyboard buffer's keys.
#include "hosts/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace intro {
namespace {

// One event of a pump: a key going down, or text typed.
struct Event {
    // Selects the member that counts: `text` when true, `press` when false. The other one stays
    // empty.
    bool is_text = false;
    KeyPress press{};
    std::string text;
};

// A key going down carries no character. A test that wants one adds a text event after it, as the
// window system does.
Event down(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE) {
    return {false, {scancode, symbol, modifiers}, {}};
}
// The text is UTF-8, so one character can be several bytes: "\xC3\xA9" is a single é.
Event text(std::string typed) {
    return {true, {}, std::move(typed)};
}

using Pump = std::vector<Event>;

// Runs the pumps in order and returns what the buffer then holds.
std::vector<Key> keys_after(const std::vector<Pump>& pumps) {
    // One state and one buffer serve all the pumps, so whatever a pump leaves behind can affect
    // the next.
    KeyTranslation state;
    KeyBuffer buffer;
    for (const Pump& pump : pumps) {
        for (const Event& event : pump) {
            if (event.is_text)
                translate_text(state, event.text, buffer);
            else
                translate_key_down(state, event.press, buffer);
        }
        // Ends the wait for text: a key whose text has not come by the end of its pump is
        // forgotten. A down in one pump and "a" in the next therefore give {97, 0}, without the
        // scan code 0x1E.
        finish_key_events(state);
    }
    std::vector<Key> keys;
    Key key;
    // Keys come out oldest first, so their order is checked too, and the buffer is empty
    // afterwards.
    while (buffer.pop(key))
        keys.push_back(key);
    return keys;
}

struct Case {
    // Printed when the case fails, as all the cases share one test.
    const char* name;
    std::vector<Pump> pumps;
    std::vector<Key> expected;
};

// The left-hand modifiers. For Alt the side matters: the left one makes a key without a character,
// while the right one is AltGr and types text.
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t alt = KMOD_LALT;
constexpr std::uint16_t num = KMOD_NUM;

// Both numbers are printed in decimal, so {97, 0x1E} reads as "{97, 30}" in a failure message.
std::string describe(const std::vector<Key>& keys) {
    std::string s;
    for (const Key& k : keys)
        s += "{" + std::to_string(k.code) + ", " + std::to_string(k.scan) + "} ";
    return s.empty() ? "(none)" : s;
}

// A key is a character code and a PC scan code, and the two can come from different events. For a
// letter the key down gives the scan code 0x1E and the text gives the 97; the pair enters the
// buffer once. Keys that type no text, such as Enter or F1, go in on the key down alone, with code
// 0 if they have no character.
TEST(KeyTranslation, KeysBecomeWhatTheKeyboardBufferHeld) {
    // The middle braces hold pumps and the inner ones the events of a pump: {{down, text}} is one
    // pump, {{down}, {text}} is two. Ctrl+letter gives the letter's place in the alphabet, so c is
    // 3 and z is 26. Characters outside ASCII are turned into the code page: é becomes 0x82 and ü
    // 0x81, while the euro sign has no place there and gives no key at all. When one text holds
    // two characters, only the first takes the scan code.
    const std::vector<Case> cases = {
        {"letter", {{down(SDL_SCANCODE_A, SDLK_a), text("a")}}, {{97, 0x1E}}},
        {"shifted letter", {{down(SDL_SCANCODE_A, SDLK_a, shift), text("A")}}, {{65, 0x1E}}},
        {"symbol", {{down(SDL_SCANCODE_SLASH, SDLK_SLASH, shift), text("?")}}, {{63, 0x35}}},
        {"space", {{down(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" ")}}, {{32, 0x39}}},
        {"escape", {{down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}}, {escape_key}},
        {"enter", {{down(SDL_SCANCODE_RETURN, SDLK_RETURN)}}, {{13, 0x1C}}},
        {"keypad enter", {{down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}}, {{13, 0x1C}}},
        {"backspace", {{down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}}, {{8, 0x0E}}},
        {"tab", {{down(SDL_SCANCODE_TAB, SDLK_TAB)}}, {{9, 0x0F}}},
        {"shift tab", {{down(SDL_SCANCODE_TAB, SDLK_TAB, shift)}}, {{0, 0x0F}}},
        {"F1", {{down(SDL_SCANCODE_F1, SDLK_F1)}}, {{0, 0x3B}}},
        {"F10", {{down(SDL_SCANCODE_F10, SDLK_F10)}}, {{0, 0x44}}},
        {"F11", {{down(SDL_SCANCODE_F11, SDLK_F11)}}, {{0, 0x85}}},
        {"F12", {{down(SDL_SCANCODE_F12, SDLK_F12)}}, {{0, 0x86}}},
        {"cursor block",
         {{down(SDL_SCANCODE_UP, SDLK_UP), down(SDL_SCANCODE_DOWN, SDLK_DOWN),
           down(SDL_SCANCODE_LEFT, SDLK_LEFT), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT),
           down(SDL_SCANCODE_HOME, SDLK_HOME), down(SDL_SCANCODE_END, SDLK_END),
           down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
           down(SDL_SCANCODE_INSERT, SDLK_INSERT), down(SDL_SCANCODE_DELETE, SDLK_DELETE)}},
         {{0, 0x48},
          {0, 0x50},
          {0, 0x4B},
          {0, 0x4D},
          {0, 0x47},
          {0, 0x4F},
          {0, 0x49},
          {0, 0x51},
          {0, 0x52},
          {0, 0x53}}},
        {"ctrl letter", {{down(SDL_SCANCODE_C, SDLK_c, ctrl)}}, {{3, 0x2E}}},
        // Ctrl+letter goes by the layout's letter, the scan code by the physical key.
        {"ctrl z where y is", {{down(SDL_SCANCODE_Y, SDLK_z, ctrl)}}, {{26, 0x15}}},
        {"ctrl enter", {{down(SDL_SCANCODE_RETURN, SDLK_RETURN, ctrl)}}, {{10, 0x1C}}},
        // Alt+letter has no character; the text the window system still sends is dropped.
        {"alt letter", {{down(SDL_SCANCODE_X, SDLK_x, alt), text("x")}}, {{0, 0x2D}}},
        {"alt digit", {{down(SDL_SCANCODE_1, SDLK_1, alt), text("1")}}, {{0, 0x78}}},
        // The right Alt types the layout's third characters (AltGr).
        {"altgr", {{down(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")}}, {{64, 0x10}}},
        {"keypad digit, num lock on",
         {{down(SDL_SCANCODE_KP_8, SDLK_KP_8, num), text("8")}},
         {{56, 0x48}}},
        {"keypad digit, num lock off", {{down(SDL_SCANCODE_KP_8, SDLK_KP_8)}}, {{0, 0x48}}},
        {"keypad operator", {{down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), text("+")}}, {{43, 0x4E}}},
        {"modifier alone", {{down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift)}}, {}},
        {"caps lock", {{down(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK)}}, {}},
        // A dead key types nothing itself; the next key types the composed character.
        {"dead key",
         {{down(SDL_SCANCODE_EQUALS, SDLK_EQUALS)},
          {down(SDL_SCANCODE_E, SDLK_e), text("\xC3\xA9")}},
         {{0x82, 0x12}}},
        {"text with no key", {{text("\xC3\xBC")}}, {{0x81, 0}}},
        {"character outside the code page",
         {{down(SDL_SCANCODE_E, SDLK_e), text("\xE2\x82\xAC")}},
         {}},
        {"text of two characters",
         {{down(SDL_SCANCODE_A, SDLK_a), text("ab")}},
         {{97, 0x1E}, {98, 0}}},
        {"autorepeat repeats",
         {{down(SDL_SCANCODE_A, SDLK_a), text("a"), down(SDL_SCANCODE_A, SDLK_a), text("a")}},
         {{97, 0x1E}, {97, 0x1E}}},
        {"text in the next pump has no scan code",
         {{down(SDL_SCANCODE_A, SDLK_a)}, {text("a")}},
         {{97, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<Key> keys = keys_after(c.pumps);
        // The sizes are compared first, which keeps the index within both lists; the loop then
        // stops at the first difference.
        bool same = keys.size() == c.expected.size();
        for (std::size_t i = 0; same && i < keys.size(); ++i)
            same = keys[i].code == c.expected[i].code && keys[i].scan == c.expected[i].scan;
        // EXPECT lets the remaining cases run after a failure, and the message shows both lists in
        // full.
        EXPECT_TRUE(same) << c.name << ": got " << describe(keys) << ", expected "
                          << describe(c.expected);
    }
}

TEST(KeyTranslation, ScanCodesOfKeysThePcDidNotHaveAreZero) {
    EXPECT_EQ(pc_scan_code(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(pc_scan_code(SDL_SCANCODE_AUDIOPLAY), 0);
    // SDL_NUM_SCANCODES is one past the highest scancode SDL defines, so this checks the upper
    // edge of the range. It must give 0 like any other key without a PC code.
    EXPECT_EQ(pc_scan_code(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
    EXPECT_EQ(pc_scan_code(SDL_SCANCODE_ESCAPE), 0x01);
    EXPECT_EQ(pc_scan_code(SDL_SCANCODE_M), 0x32);
}

}  // namespace
}  // namespace intro
