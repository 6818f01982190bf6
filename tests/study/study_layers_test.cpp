// SPDX-License-Identifier: MIT
// Hiding an effect's layer: the picture shown loses exactly that effect's drawing, the
// machine computes the same, and with every layer shown again the picture is the frame.
#include <gtest/gtest.h>

#include <set>

#include "demo/fire_setup.h"
#include "demo/palette_pulse.h"
#include "demo/scroller.h"
#include "study/study_layers.h"
#include "study/study_machine.h"
#include "study/study_views.h"
#include "tests/study/capture_reference.h"

namespace intro {
namespace {

// A frame with the scroller's text, a logo and the pulse part-way (frame 700 from noon).
constexpr long studied_frame = 700;

// Both edges belong to the region, so a right edge of 319 takes in the last column of the screen.
struct Region {
    int left, top, right, bottom;  // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where each layer may draw at all: hiding it must leave every pixel outside untouched.
struct LayerCase {
    Layer layer;
    Region region;
};

// The tests share one machine, sought once before the first of them. Each must leave it at the
// studied frame, or those that run after it would check another picture.
class StudyLayers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        machine = new StudyMachine();
        machine->seek(studied_frame);
    }
    static void TearDownTestSuite() { delete machine; }
    static StudyMachine* machine;
};
// The static member needs this definition outside the class; it stays null until the suite's
// set-up runs.
StudyMachine* StudyLayers::machine = nullptr;

TEST_F(StudyLayers, HidingALayerBlanksOnlyItsOwnPixelsAndLeavesTheMachineAsItWas) {
    // The pulse has no row because it changes palette entries, not pixels; a test below covers it.
    // Regions may overlap: logos and stars can both reach rows 38 to 40.
    const LayerCase cases[] = {
        {Layer::cube, {fire_left, fire_top, fire_right, fire_bottom}},
        {Layer::heat, {fire_left, fire_top, fire_right, fire_bottom}},
        {Layer::faces, {85, 68, 233, 133}},
        {Layer::stars, {0, 38, 319, 184}},
        {Layer::logos, {0, 0, 319, 40}},
        {Layer::scroller, {0, scroller_row, 319, 199}},
    };
    // Taken before any picture is made, so every later comparison is with the untouched machine.
    const std::uint64_t state = machine->state_hash();
    const VideoState& frame = machine->video();
    for (const LayerCase& c : cases) {
        // A new set each time, so exactly one layer is hidden per case.
        LayerSet layers;
        layers.toggle(c.layer);
        const VideoState shown = shown_frame(machine->demo(), machine->scene(), layers);
        int blanked = 0;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
                if (shown.screen[at] == frame.screen[at])
                    continue;
                EXPECT_TRUE(c.region.contains(x, y))
                    << layer_names[static_cast<std::size_t>(c.layer)] << " at " << x << "," << y;
                // A hidden pixel turns into index 0; it never takes on some other colour.
                EXPECT_EQ(shown.screen[at], 0);
                ++blanked;
            }
        // Guards the case itself: with no pixel blanked, the checks inside the loop would never
        // have run.
        EXPECT_GT(blanked, 0) << layer_names[static_cast<std::size_t>(c.layer)]
                              << " drew nothing to hide";
        EXPECT_EQ(shown.palette, frame.palette);
        EXPECT_EQ(machine->state_hash(), state);
    }
}

// With every layer hidden the screen must be empty. Any index left over was drawn by something the
// owners' map does not know.
TEST_F(StudyLayers, EveryDrawnPixelHasExactlyTheOwnerItsLayerHides) {
    const PixelOwners owners = pixel_owners(machine->demo(), machine->scene());
    LayerSet all;
    for (int i = 0; i < layer_count; ++i)
        all.toggle(static_cast<Layer>(i));
    const VideoState none = shown_frame(machine->demo(), machine->scene(), all);
    std::set<int> left_over;  // colours that no layer claims
    for (std::size_t at = 0; at < none.screen.size(); ++at)
        if (none.screen[at] != 0)
            left_over.insert(none.screen[at]);
    // The first element is read only when the check fails, and then the set is not empty.
    EXPECT_TRUE(left_over.empty()) << "a colour no layer owns: " << *left_over.begin();
    std::set<Layer> seen;
    for (const auto& owner : owners.owner)
        if (owner)
            seen.insert(*owner);
    // Six of the seven layers draw pixels; the pulse owns none.
    EXPECT_EQ(seen.size(), 6u) << "every drawing layer shows in this frame";
}

// The owner can be asked for one pixel or for the whole screen, and both must agree everywhere.
// The assertion stops at the first mismatch instead of reporting thousands.
TEST_F(StudyLayers, OnePixelsOwnerIsTheOneTheWholeMapGivesIt) {
    const PixelOwners owners = pixel_owners(machine->demo(), machine->scene());
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(pixel_owner(machine->demo(), machine->scene(), x, y),
                      owners.owner[static_cast<std::size_t>(y * screen_width + x)])
                << x << "," << y;
    // One step outside on the left and one below the last row: neither has an owner, though -1 and
    // 64000 could be computed as offsets.
    EXPECT_EQ(pixel_owner(machine->demo(), machine->scene(), -1, 0), std::nullopt);
    EXPECT_EQ(pixel_owner(machine->demo(), machine->scene(), 0, screen_height), std::nullopt);
}

TEST_F(StudyLayers, HidingThePulseShowsTheMasterColoursOfItsEntriesOnly) {
    LayerSet layers;
    layers.toggle(Layer::pulse);
    const VideoState shown = shown_frame(machine->demo(), machine->scene(), layers);
    const auto master = machine->demo().palette_image();
    const PaletteView palette = palette_view(*machine);
    // At a dim amount of 0 the dimmed and the master colours would be equal, and the test would
    // prove nothing.
    ASSERT_GT(palette.dim_amount, 0);
    for (int entry = 0; entry < 256; ++entry)
        for (int channel = 0; channel < 3; ++channel) {
            const std::size_t at = static_cast<std::size_t>(entry * 3 + channel);
            const bool pulsed = entry >= dim_first_entry && entry <= dim_last_entry;
            // Entries the pulse dims must go back to the master's colour; the others must stay as
            // the machine has them loaded.
            EXPECT_EQ(shown.palette[at], pulsed ? master[at] : machine->video().palette[at])
                << entry;
        }
    EXPECT_EQ(shown.screen, machine->video().screen);
    // The entries the view marks as changed are the pulse's, and some of them are.
    for (int entry = 0; entry < 256; ++entry)
        if (palette.pulsed[static_cast<std::size_t>(entry)]) {
            // Checked in one direction only: a marked entry must lie in the range, but one in the
            // range may go unmarked, since a channel of 0 is still 0 after dimming.
            EXPECT_TRUE(entry >= dim_first_entry && entry <= dim_last_entry) << entry;
        }
    // One entry that must be marked, so the loop above cannot pass on an empty view.
    EXPECT_TRUE(palette.pulsed[17]);
}

// The saved frame's name: a capture's with every layer shown, the hidden ones named after it.
TEST(ShownFrameFileName, IsACapturesNameOrNamesTheHiddenLayers) {
    // Stars are toggled before the cube, yet the expected name has the cube first: names follow
    // the layers' order, not the order of hiding.
    LayerSet some;
    some.toggle(Layer::stars);
    some.toggle(Layer::cube);
    LayerSet all_hidden;
    for (int i = 0; i < layer_count; ++i)
        all_hidden.toggle(static_cast<Layer>(i));
    // The frame number is padded to six digits and a longer one is not cut, as the eight digits of
    // 12345678 show.
    const struct {
        long frame;
        LayerSet layers;
        const char* name;
    } cases[] = {
        {700, LayerSet{}, "frame-000700.png"},
        {1, LayerSet{}, "frame-000001.png"},
        {12345678, LayerSet{}, "frame-12345678.png"},
        {700, some, "frame-000700-without-cube-stars.png"},
        {42, all_hidden, "frame-000042-without-cube-heat-faces-stars-logos-scroller-pulse.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_frame_file_name(c.frame, c.layers), c.name);
    }
}

}  // namespace
}  // namespace intro
