// SPDX-License-Identifier: MIT
// The looks a picture can be shown in, and the one a size gives: a person who asks for the
// CRT look gets as much of it as the size can show, as they would set it by eye.
#pragma once

#include <optional>
#include <string_view>

namespace intro {

// What the person asks for.
enum class LookChoice {
    crisp,  // square-edged screen pixels
    sharp,  // every screen pixel the same size, its edges blended over one device pixel
    crt,    // the VGA monitor: scanlines, shadow mask, glow
};

// What a picture of a given height shows for that choice.
enum class ShownLook {
    crisp,
    sharp,
    crt_light,  // 2 device pixels or more a scanline: softer lines, a finer mask
    crt_full,   // 3 or more: the whole look
};

// The 200 rows double-scanned: the picture's height holds 400 scanlines.
inline constexpr int scanlines = 400;
// The heights where the CRT look begins to show (2 device pixels a scanline) and is whole (3).
inline constexpr int crt_light_height = 2 * scanlines;
inline constexpr int crt_full_height = 3 * scanlines;

// The look a picture `height` device pixels tall shows for `look`.
constexpr ShownLook shown_look(LookChoice look, int height) {
    switch (look) {
        case LookChoice::crisp:
            return ShownLook::crisp;
        case LookChoice::sharp:
            return ShownLook::sharp;
        case LookChoice::crt:
            break;
    }
    if (height >= crt_full_height)
        return ShownLook::crt_full;
    if (height >= crt_light_height)
        return ShownLook::crt_light;
    return ShownLook::sharp;
}

// "crisp", "sharp", "crt": the names on command lines and in settings files.
std::optional<LookChoice> parse_look_choice(std::string_view name);
std::string_view look_choice_name(LookChoice look);
std::string_view shown_look_name(ShownLook look);

}  // namespace intro
