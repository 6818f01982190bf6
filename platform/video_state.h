// SPDX-License-Identifier: MIT
// What the emulated display shows: the screen memory, the display palette as loaded and
// the blanking state. The graphics kit owns and writes it; a host reads it at every
// vertical retrace to present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace intro {

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr int screen_bytes = screen_width * screen_height;  // 64000
inline constexpr int palette_bytes = 768;

enum class DisplayMode { text, graphics_320x200 };

struct VideoState {
    std::array<std::uint8_t, screen_bytes> screen{};    // position y*320 + x
    std::array<std::uint8_t, palette_bytes> palette{};  // 6-bit red, green, blue per entry
    bool blanked = false;
    DisplayMode mode = DisplayMode::text;
};

// A 6-bit palette value shown as an 8-bit channel: round(v * 255 / 63).
constexpr std::uint8_t six_bit_to_eight(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// six_bit_to_eight of every 6-bit value, for a host that looks the levels up (the page
// takes them from here instead of repeating the formula).
inline constexpr std::array<std::uint8_t, 64> six_bit_levels = [] {
    std::array<std::uint8_t, 64> levels{};
    for (std::size_t v = 0; v < levels.size(); ++v)
        levels[v] = six_bit_to_eight(static_cast<std::uint8_t>(v));
    return levels;
}();

// The 16 colours a text-mode attribute names (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 grey, and 8..15 their bright forms), as the display's DAC holds them
// in text mode: 6-bit red, green and blue, two thirds for a colour, a third more for the
// bright ones, and brown's green at a third.
inline constexpr std::array<std::array<std::uint8_t, 3>, 16> text_colours = [] {
    std::array<std::array<std::uint8_t, 3>, 16> colours{};
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const auto level = [k](std::size_t bit) {
            return static_cast<std::uint8_t>(((k >> bit) & 1) * 42 + (k >> 3) * 21);
        };
        colours[k] = {level(2), level(1), level(0)};
    }
    colours[6][1] = 21;
    return colours;
}();

}  // namespace intro
