// SPDX-License-Identifier: MIT
// Why a pixel has its colour, against the machine's own state: for pixels of every effect
// in a few frames, the source the chain names gives the index (the heat by the fire's rule,
// the star's pace by its colours, the face picture's pixel), and the entry's colour as loaded,
// dimmed or not, gives the colour shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "demo/heat_colour.h"
#include "demo/palette_pulse.h"
#include "demo/starfield.h"
#include "study/colour_trace.h"

namespace intro {
namespace {

// Compares whole lines, so a line that merely contains the text does not count. Where the line
// stands in the list is left open.
bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// One pixel with every number written out, so that a change to any link of the chain shows here.
// Heat 1 gives index 31 - 1 = 30, the last entry the pulse dims.
TEST(ColourTrace, TheIssuesFirePixelIsFollowedToTheDimmedEntry) {
    // Frame 700 from noon: a fire pixel at heat 1 in entry 30, which the pulse dims.
    StudyMachine machine;
    machine.seek(700);
    const auto trace = trace_colour(machine, LayerSet{}, 159, 55);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->layer, Layer::heat);
    EXPECT_EQ(trace->heat, 1);
    EXPECT_EQ(trace->index, 30);
    EXPECT_EQ(trace->dim_amount, 50);
    EXPECT_EQ(trace->master, (std::array<std::uint8_t, 3>{11, 11, 11}));
    // The factor is 256 - 50 = 206, and 11 * 206 = 2266. Divided by 256 that is 8.85, and the
    // division cuts it to 8.
    EXPECT_EQ(trace->loaded, (std::array<std::uint8_t, 3>{8, 8, 8}));  // 11 * 206 / 256
    EXPECT_TRUE(trace->pulse_changes());
    const auto lines = colour_trace_lines(*trace);
    EXPECT_TRUE(has_line(lines, "index = 31 - heat 1 = 30"));
    EXPECT_TRUE(has_line(lines, "entry 30 as loaded 11,11,11 (6-bit)"));
    EXPECT_TRUE(has_line(lines, "pulse 50: x206/256 -> 8,8,8"));
    EXPECT_TRUE(has_line(lines, "shown 8,8,8 = 8-bit 32,32,32"));
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 39u) << line;  // the panel's width

    // The pulse hidden: the same pixel in its colour as loaded.
    LayerSet no_pulse;
    // A fresh set shows every layer, so one toggle hides the pulse. The machine is not moved
    // between the two traces; only the set passed in differs.
    no_pulse.toggle(Layer::pulse);
    const auto undimmed = trace_colour(machine, no_pulse, 159, 55);
    EXPECT_EQ(undimmed->shown6, undimmed->master);
    // The columns run from 0 to 319, so 320 is the first one outside and gives no trace.
    EXPECT_FALSE(trace_colour(machine, LayerSet{}, 320, 0));
}

// Takes a sample of pixels from each frame, checks the source named for each against the demo's
// own tables, then works the colour out again from the master palette.
TEST(ColourTrace, EveryEffectsPixelsAreFollowedToTheirSourceAndTheirColour) {
    StudyMachine machine;
    for (const long frame : {700L, 1500L, 2600L}) {
        machine.seek(frame);
        const Demo& demo = machine.demo();
        const SceneState& scene = machine.scene();
        const PixelOwners owners = pixel_owners(demo, scene);
        // Made anew for every frame, so both the cap below and the check after the loop count per
        // frame.
        std::map<int, int> traced;  // layer -> pixels traced
        // 320 is no multiple of 7, so the columns sampled shift from row to row: row 0 starts at
        // column 0, row 1 at column 2 (322 = 320 + 2).
        for (int at = 0; at < screen_bytes; at += 7) {
            const auto owner = owners.owner[static_cast<std::size_t>(at)];
            // Pixels that no layer owns are counted under -1, so they are traced too, with a cap
            // of their own.
            const int key = owner ? static_cast<int>(*owner) : -1;
            // At most twelve pixels an owner. Reading a key the map lacks puts it in at 0.
            if (traced[key] >= 12)
                continue;
            ++traced[key];
            const int x = at % screen_width;
            const int y = at / screen_width;
            const auto t = trace_colour(machine, LayerSet{}, x, y);
            ASSERT_TRUE(t);
            SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(x) + "," +
                         std::to_string(y));
            // Compared with the screen memory itself, not with a picture made for showing.
            EXPECT_EQ(t->index, demo.kit.video.screen[static_cast<std::size_t>(at)]);
            EXPECT_EQ(t->layer, owner);
            // Both layers take their colour from the heat grid, which is read at the screen's own
            // coordinates. The burnt flag is what tells a cube pixel from the rest of the fire.
            if (owner == Layer::heat || owner == Layer::cube) {
                ASSERT_TRUE(t->heat);
                EXPECT_EQ(*t->heat, scene.heat_grid(x, y));
                EXPECT_EQ(heat_colour(*t->heat), t->index);
                EXPECT_EQ(t->burnt, owner == Layer::cube);
            }
            if (owner == Layer::stars) {
                // Must hold before the number is used as an index: a negative one would become a
                // huge offset in the cast below.
                ASSERT_GE(t->star, 1);
                const Star& star = demo.star_table[static_cast<std::size_t>(t->star)];
                EXPECT_EQ(star.x, x);
                EXPECT_EQ(t->star_delay, star.star_delay);
                // A star has two colours, an upper and a lower, both worked out from its delay;
                // the trace says which of them this pixel has.
                EXPECT_EQ(t->index, t->star_upper ? star_upper_colour(star.star_delay)
                                                  : star_lower_colour(star.star_delay));
            }
            if (owner == Layer::faces) {
                ASSERT_EQ(t->picture, TracedPicture::face);
                const int width = 49;
                // The pixels start after four bytes, in rows of 49: column 2 of row 1 is at 4 + 49
                // + 2 = 55.
                EXPECT_EQ(demo.face_sprite[static_cast<std::size_t>(4 + t->picture_y * width +
                                                                    t->picture_x)],
                          t->index);
            }
            // The colour: the master's entry, dimmed by the pulse's rule where it dims.
            for (std::size_t c = 0; c < 3; ++c) {
                // Three bytes an entry, so entry 30 has its channels at 90, 91 and 92.
                const std::uint8_t master =
                    demo.palette_image()[static_cast<std::size_t>(t->index) * 3 + c];
                EXPECT_EQ(t->master[c], master);
                const bool dimmed = t->index >= dim_first_entry && t->index <= dim_last_entry;
                EXPECT_EQ(t->pulse_entry, dimmed);
                // The product is computed as an int, so it does not wrap at 255, and multiplying
                // before dividing keeps the precision. A dim amount of 0 gives the master back.
                EXPECT_EQ(t->loaded[c], dimmed ? master * (256 - scene.dim_amount) / 256 : master);
                // No layer is hidden here, so the colour shown has to be the one loaded.
                EXPECT_EQ(t->shown6[c], t->loaded[c]);
                EXPECT_EQ(t->shown8[c], six_bit_to_eight(t->loaded[c]));
            }
            const auto lines = colour_trace_lines(*t);
            EXPECT_TRUE(t->pulse_entry || has_line(lines, "the pulse dims 1..30 only: as loaded"));
        }
        // Without this the loop could pass having met none of these layers. A layer never met
        // reads as 0 and fails.
        for (const Layer layer : {Layer::heat, Layer::faces, Layer::stars})
            EXPECT_GT(traced[static_cast<int>(layer)], 0)
                << "frame " << frame << ": no pixel of " << layer_names[static_cast<int>(layer)];
    }
}

// Uses the fire pixel of the first test, known to be heat 1 in entry 30. Hiding its layer changes
// the colour shown but not the index reported.
TEST(ColourTrace, AHiddenLayersPixelIsShownAsTheBackground) {
    StudyMachine machine;
    machine.seek(700);
    LayerSet layers;
    layers.toggle(Layer::heat);
    const auto trace = trace_colour(machine, layers, 159, 55);
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->hidden);
    EXPECT_EQ(trace->index, 30);  // what the frame holds
    EXPECT_EQ(trace->shown8, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(ColourTrace, APaletteEntryCountsItsPixelsAndSaysWhatThePulseDoes) {
    StudyMachine machine;
    machine.seek(700);
    // Counted straight from the screen, so the number in the text is checked against an
    // independent count.
    long pixels = 0;
    for (const std::uint8_t index : machine.video().screen)
        pixels += index == 30;
    const auto dimmed = palette_entry_lines(machine, LayerSet{}, 30);
    EXPECT_EQ(dimmed.front(), "entry 30: " + std::to_string(pixels) + " pixels, lit");
    EXPECT_TRUE(has_line(dimmed, "pulse 50: x206/256 -> 8,8,8"));
    // Entry 64 lies outside 1..30, so its lines must say the pulse leaves it alone.
    const auto kept = palette_entry_lines(machine, LayerSet{}, 64);
    EXPECT_TRUE(has_line(kept, "the pulse dims 1..30 only"));
    // Entries run from 0 to 255; the first number past them gives no lines at all.
    EXPECT_TRUE(palette_entry_lines(machine, LayerSet{}, 256).empty());
}

}  // namespace
}  // namespace intro
