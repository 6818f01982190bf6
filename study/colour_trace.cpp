// SPDX-License-Identifier: MIT
#include "study/colour_trace.h"

#include <cstdio>

#include "demo/burn_edges.h"
#include "demo/heat_colour.h"
#include "demo/logo_slider.h"
#include "demo/palette_pulse.h"
#include "demo/scroller.h"
#include "demo/starfield.h"
#include "runtime/numbers.h"

namespace intro {

namespace {

// Explains a pixel's or palette entry's colour as text. trace_colour reads the machine into a
// plain ColourTrace, and colour_trace_lines turns that record into lines without going back to the
// machine. Inside trace_colour the index and the owning layer come first, because trace_star and
// trace_picture compare their candidates with them, and the palette part comes last because it
// depends on whether the layer is hidden. palette_entry_lines starts from an entry instead and
// goes straight from machine to text. Lines that carry values pass through format, which cuts them
// at 95 characters.
std::string format(const char* pattern, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The pixel (px, py) of a block (its width and height first, then the pixels row by row),
// if it lies in the block.
template <std::size_t N>
std::optional<int> block_pixel(const std::array<std::uint8_t, N>& block, int px, int py) {
    // The header holds each size less one, low byte first: bytes 63 and 0 mean a width of 64.
    const int width = (block[0] | block[1] << 8) + 1;
    const int height = (block[2] | block[3] << 8) + 1;
    // This must come before the index is computed: a px past the right edge would otherwise read a
    // pixel of the next row.
    if (px < 0 || py < 0 || px >= width || py >= height)
        return std::nullopt;
    // The 4 skips the header: in a block 64 wide, pixel (2, 1) is at byte 4 + 64 + 2 = 70.
    return block[static_cast<std::size_t>(4 + py * width + px)];
}

// Which picture's pixel the screen shows at (x, y), when it still shows one: the face
// copies stay where they were put; a logo stands where the last tick put it.
void trace_picture(const Demo& demo, const SceneState& scene, ColourTrace& trace) {
    // The owner alone settles this case: unlike for the logos below, the picture's pixel is not
    // compared with the screen's index.
    if (trace.layer == Layer::faces) {
        const int left = trace.x < face_right_x ? face_left_x : face_right_x;
        trace.picture = TracedPicture::face;
        trace.picture_x = trace.x - left;
        trace.picture_y = trace.y - face_y;
        return;
    }
    if (trace.layer != Layer::logos)
        return;
    const bool question = scene.logo_select == 1;
    const int px = trace.x - round_to_int(scene.logo_x);
    const int py = trace.y - (question ? logo_question_row : logo_name_row);
    // Outside the logo the result is empty, which also differs from trace.index, so the one
    // comparison below covers both a miss and a stale position.
    const std::optional<int> pixel =
        question ? block_pixel(demo.logo_question, px, py) : block_pixel(demo.logo_name, px, py);
    // Just after the logos change turns, the one on screen is the other's last position.
    if (pixel != trace.index)
        return;
    trace.picture = question ? TracedPicture::logo_question : TracedPicture::logo_name;
    trace.picture_x = px;
    trace.picture_y = py;
}

// Finds the star by position and colour; the first match in table order wins. With no match
// trace.star stays 0, which colour_trace_lines reads as no star, so slot 0 of the table is
// skipped.
void trace_star(const Demo& demo, ColourTrace& trace) {
    for (int i = 1; i <= star_count; ++i) {
        const Star& star = demo.star_table[static_cast<std::size_t>(i)];
        // A star covers two pixels, its own row and the one above: a star at y 50 matches rows 50
        // and 49.
        if (star.x != trace.x || (star.y != trace.y && star.y - 1 != trace.y))
            continue;
        const bool upper = star.y - 1 == trace.y;
        const int colour =
            upper ? star_upper_colour(star.star_delay) : star_lower_colour(star.star_delay);
        // Stars may overlap, so the position is not enough. An upper pixel of index 142 belongs to
        // a star of delay 3 (139 + 3), and a star of another delay at the same place is passed
        // over.
        if (colour != trace.index)
            continue;
        trace.star = i;
        trace.star_delay = star.star_delay;
        trace.star_upper = upper;
        return;
    }
}

std::string triple(const std::array<std::uint8_t, 3>& c) {
    return format("%d,%d,%d", c[0], c[1], c[2]);
}

}  // namespace

// Builds the whole record for one pixel, or nothing for a position off the screen; the range test
// also keeps the screen index below within bounds.
std::optional<ColourTrace> trace_colour(const StudyMachine& machine, const LayerSet& layers, int x,
                                        int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height)
        return std::nullopt;
    const Demo& demo = machine.demo();
    const SceneState& scene = machine.scene();
    ColourTrace trace;
    trace.x = x;
    trace.y = y;
    trace.index = demo.kit.video.screen[static_cast<std::size_t>(y * screen_width + x)];
    trace.layer = pixel_owner(demo, scene, x, y);
    // The owner is empty for the background, so it is tested before it is dereferenced; the
    // background is never hidden.
    trace.hidden = trace.layer && layers.is_hidden(*trace.layer);
    // Cube and heat pixels both carry a heat value, and the grid is asked only for positions it
    // contains.
    if ((trace.layer == Layer::heat || trace.layer == Layer::cube) &&
        scene.heat_grid.contains(x, y)) {
        trace.heat = scene.heat_grid(x, y);
        trace.burnt = trace.layer == Layer::cube;
    }
    if (trace.layer == Layer::stars)
        trace_star(demo, trace);
    trace_picture(demo, scene, trace);

    // The colour: the entry shown is black when the pixel's layer is hidden.
    const int shown_index = trace.hidden ? 0 : trace.index;
    const auto master = demo.palette_image();
    const auto& loaded = demo.kit.video.palette;
    // The test uses the index shown, not the one in screen memory: a hidden star pixel is judged
    // as entry 0, which the pulse leaves alone.
    trace.pulse_entry = shown_index >= dim_first_entry && shown_index <= dim_last_entry;
    trace.dim_amount = scene.dim_amount;
    for (std::size_t c = 0; c < 3; ++c) {
        // Entries are three bytes each: channel 2 of entry 31 is byte 95.
        const std::size_t at = static_cast<std::size_t>(shown_index) * 3 + c;
        trace.master[c] = master[at];
        trace.loaded[c] = loaded[at];
        trace.shown6[c] =
            trace.pulse_entry && layers.is_hidden(Layer::pulse) ? master[at] : loaded[at];
        trace.shown8[c] = six_bit_to_eight(trace.shown6[c]);
    }
    return trace;
}

// Follows the chain from pixel to shown colour, leaving out a section whose fields still have
// their defaults. The closing lines on the entry and the shown colour are added in each case.
std::vector<std::string> colour_trace_lines(const ColourTrace& t) {
    std::vector<std::string> lines;
    if (t.layer)
        lines.push_back(
            format("(%d,%d) index %d by the %s", t.x, t.y, t.index,
                   std::string(layer_names[static_cast<std::size_t>(*t.layer)]).c_str()));
    else
        lines.push_back(format("(%d,%d) index %d, the background", t.x, t.y, t.index));
    // A burnt cell has a heat too, so this case must be tested first.
    if (t.heat && t.burnt) {
        lines.push_back("an edge burnt the cell: heat 255,");
        lines.push_back(format("the pass made it %d: index %d", *t.heat, heat_colour(*t.heat)));
    } else if (t.heat) {
        lines.push_back(format("heat %d: 5 cells' sum / 5.4, max 15", *t.heat));
        // The hottest heat needs its own line because the formula does not hold for it: 31 - 15
        // would give 16, not 15. A heat of 4 follows the formula and gives 27.
        if (*t.heat == max_heat)
            lines.push_back("heat 15, the hottest: index 15");
        else
            lines.push_back(format("index = 31 - heat %d = %d", *t.heat, heat_colour(*t.heat)));
    }
    if (t.star != 0) {
        lines.push_back(format("star %d, a step every %d frames", t.star, t.star_delay));
        lines.push_back(t.star_upper ? format("upper pixel: 139 + %d = %d", t.star_delay,
                                              star_upper_colour(t.star_delay))
                                     : format("lower pixel: 127 + %d = %d", t.star_delay,
                                              star_lower_colour(t.star_delay)));
    }
    switch (t.picture) {
        case TracedPicture::face:
            lines.push_back(format("%s face, picture pixel %d,%d",
                                   t.x < face_right_x ? "left" : "right", t.picture_x,
                                   t.picture_y));
            break;
        case TracedPicture::logo_question:
        case TracedPicture::logo_name:
            lines.push_back(format("%s logo, its pixel %d,%d",
                                   t.picture == TracedPicture::logo_question ? "question" : "name",
                                   t.picture_x, t.picture_y));
            break;
        case TracedPicture::none:
            break;
    }
    if (t.layer == Layer::scroller && t.index == scroller_colour)
        lines.push_back(format("the scroller's text colour, %d", scroller_colour));
    if (t.hidden)
        lines.push_back("its layer hidden: shown as index 0");
    // The same substitution as in trace_colour, so that the number printed fits the colours stored
    // in the record.
    const int entry = t.hidden ? 0 : t.index;
    lines.push_back(format("entry %d as loaded %s (6-bit)", entry, triple(t.master).c_str()));
    // The order of the cases matters. A hidden pulse is recognised by the shown colour equalling
    // the master while the loaded one differs, and must be caught before the changed case, which
    // would also hold. A change looks like pulse 64: x192/256, a channel of 40 becoming 30. The
    // last case is left for an amount of 0 or a black entry.
    if (!t.pulse_entry)
        lines.push_back("the pulse dims 1..30 only: as loaded");
    else if (t.shown6 == t.master && t.loaded != t.master)
        lines.push_back(format("pulse %d hidden: as loaded", t.dim_amount));
    else if (t.pulse_changes())
        lines.push_back(format("pulse %d: x%d/256 -> %s", t.dim_amount, 256 - t.dim_amount,
                               triple(t.loaded).c_str()));
    else
        lines.push_back(format("pulse %d: x%d/256, unchanged", t.dim_amount, 256 - t.dim_amount));
    lines.push_back(
        format("shown %s = 8-bit %s", triple(t.shown6).c_str(), triple(t.shown8).c_str()));
    return lines;
}

std::vector<std::string> palette_entry_lines(const StudyMachine& machine, const LayerSet& layers,
                                             int entry) {
    std::vector<std::string> lines;
    // An entry out of range gives no lines rather than an error.
    if (entry < 0 || entry > 255)
        return lines;
    const auto master = machine.demo().palette_image();
    const auto& loaded = machine.video().palette;
    std::array<std::uint8_t, 3> m{}, l{};
    for (std::size_t c = 0; c < 3; ++c) {
        m[c] = master[static_cast<std::size_t>(entry) * 3 + c];
        l[c] = loaded[static_cast<std::size_t>(entry) * 3 + c];
    }
    const bool pulsed = entry >= dim_first_entry && entry <= dim_last_entry;
    // Hiding the pulse swaps back the master colour for the entries it dims; other entries take
    // the loaded colour either way.
    const std::array<std::uint8_t, 3> shown = pulsed && layers.is_hidden(Layer::pulse) ? m : l;
    int pixels = 0;
    // Counts indices in screen memory without asking `layers`, so pixels of a hidden layer still
    // count here.
    for (const std::uint8_t index : machine.video().screen)
        pixels += index == entry;
    lines.push_back(format("entry %d: %d pixels, lit", entry, pixels));
    lines.push_back(format("as loaded %s (6-bit)", triple(m).c_str()));
    if (pulsed)
        lines.push_back(format("pulse %d: x%d/256 -> %s", machine.scene().dim_amount,
                               256 - machine.scene().dim_amount, triple(l).c_str()));
    else
        lines.push_back("the pulse dims 1..30 only");
    std::array<std::uint8_t, 3> eight{};
    for (std::size_t c = 0; c < 3; ++c)
        eight[c] = six_bit_to_eight(shown[c]);
    lines.push_back(format("shown %s = 8-bit %s", triple(shown).c_str(), triple(eight).c_str()));
    return lines;
}

}  // namespace intro
