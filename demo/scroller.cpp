// SPDX-License-Identifier: MIT
#include "demo/scroller.h"

#include <string_view>

#include "runtime/byte_strings.h"
#include "runtime/numbers.h"

namespace intro {

namespace {

// The group's home page, at a reserved domain; its length fixes every position after it.
constexpr std::string_view home_page = "http://www.grumflax.example/";
static_assert(home_page.size() == 28);

void add_spaces(std::string& text, int count) {
    text.append(static_cast<std::size_t>(count), ' ');
}

}  // namespace

std::string build_scroll_text() {
    std::string text;
    // Only the first 40 characters of the window show, so the first letter, at position 80, enters
    // at the right edge once scroll_pos reaches 41.
    add_spaces(text, 79);
    text +=
        "God damn, Grumflax is here with a brand new demo. The PC-demoscene will never be "
        "the same again. Put your hands in the air and say: Fendo the king of cheese! ";
    text +=
        "We have a problem and I know you understand us. From the beginning, many years "
        "from now, ";
    text += "the evil force ruled the earth. No man ever noticed the change in room and time. ";
    text +=
        "Later on, i.e. now, the lamer invasion has begun. Let us strike the general "
        "purpose error ";
    text +=
        "failure of dancing labours. Live by the new order, eat like the second gorvel, "
        "feel the rattle force of the new grumflax power.";
    add_spaces(text, 21);
    text += "So, I hope this have been a valuable lesson. ";
    // Code 34 is the double quote, here opening the quotation that the second one closes.
    text += char_from_code(34);
    text += "this vorn guy must be really nice,";
    text += " he is.";
    text += char_from_code(34);
    text += " you can get our latest releases at our homebase. ";
    text += "Fuck LAMERS and make them go to hell. WE ARE THE BEST!";
    add_spaces(text, 10);
    text += "Go to ";
    text += home_page;
    text += " if you want to get blessed by the magic snake. ";
    text += "That's a talisman from us....";
    add_spaces(text, 6);
    text += "programming/design by Zindle/Grumflax";
    add_spaces(text, 24);
    text += "advanced poetry by vorn/Grumflax";
    add_spaces(text, 14);
    text += "rare pop riffs by Krumbe/Grumflax";
    // Together these 122 spaces outnumber the 80-character window, so the last letter has left on
    // the left before draw_scroller wraps, and the restart goes from blank to blank.
    add_spaces(text, 63);
    add_spaces(text, 59);
    return text;
}

void advance_scroll(SceneState& scene, float elapsed) {
    // Adds to whatever is still due: 0.25 s makes 2.5 characters. A value above 0 is also what
    // lets run_frame call draw_scroller.
    scene.scroll_acc =
        static_cast<float>(static_cast<long double>(elapsed) * scroll_speed + scene.scroll_acc);
}

void draw_scroller(GraphicsKit& kit, SceneState& scene) {
    // The sum is rounded to a whole position: 5 plus 1.1 gives 6. In a text of 1226 characters
    // 1147 is the last position that fits, as 1147 + 79 = 1226; 1148 goes back to 1.
    scene.scroll_pos = round_to_int(static_cast<long double>(scene.scroll_pos) + scene.scroll_acc);
    // The 80-character window, not the 40 characters that show, decides the wrap; the
    // distance run past the end is not carried over.
    if (string_length(scene.scroll_text) < scene.scroll_pos + scroll_window_length - 1)
        scene.scroll_pos = 1;
    // After the wrap check 80 characters remain from scroll_pos on, so the window is full length.
    const std::string window = substring(scene.scroll_text, scene.scroll_pos, scroll_window_length);
    draw_text(kit, raster_set, scroller_colour, 0, window, 0, scroller_row);
    // At 0 the scroller is not drawn again until the next tick.
    scene.scroll_acc = 0;
}

}  // namespace intro
