// SPDX-License-Identifier: MIT
// Why a pixel has its colour, followed to the end: the effect that drew it and what it drew
// from (the fire's heat and the rule from heat to index, a star's pace, the picture's own
// pixel), the palette index, the entry's 6-bit colour as loaded at the start, what the pulse
// does to it in this frame, and the colour shown. Plain values read from the machine, and
// the same chain as lines of text for every host.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "study/study_layers.h"
#include "study/study_machine.h"

namespace intro {

enum class TracedPicture : std::uint8_t { none, face, logo_question, logo_name };

struct ColourTrace {
    int x = 0, y = 0;
    int index = 0;               // in screen memory
    std::optional<Layer> layer;  // the effect that drew it (none: the black background)
    bool hidden = false;         // its layer is hidden: shown black

    // The fire (heat and cube): the cell's heat after this frame's pass; burnt when an edge
    // of the cube set the cell to 255 this frame, before the pass.
    std::optional<int> heat;
    bool burnt = false;
    // A star: its number in the star table (1..128), its pace (frames a step, 1..8: the
    // slower, the deeper) and which of its two pixels this is.
    int star = 0;
    int star_delay = 0;
    bool star_upper = false;
    // A picture (the faces, the logos): the pixel of it, when the screen still shows it.
    TracedPicture picture = TracedPicture::none;
    int picture_x = 0, picture_y = 0;

    // The palette entry: as loaded from the master palette, 6 bits a channel ...
    std::array<std::uint8_t, 3> master{};
    // ... whether it is one of the entries the pulse dims, by how much this frame (0..100,
    // each channel times (256 - amount) / 256, rounded down), and as this frame loaded it.
    bool pulse_entry = false;
    int dim_amount = 0;
    std::array<std::uint8_t, 3> loaded{};
    // The colour shown: 6-bit (the master's when the pulse is hidden) and 8-bit.
    std::array<std::uint8_t, 3> shown6{};
    std::array<std::uint8_t, 3> shown8{};

    bool pulse_changes() const { return pulse_entry && loaded != master; }
};

// The chain for pixel (x, y) of the frame, with `layers` hidden; none outside the screen.
std::optional<ColourTrace> trace_colour(const StudyMachine& machine, const LayerSet& layers, int x,
                                        int y);

// The chain as lines of at most `width` characters, from the pixel to the colour shown.
std::vector<std::string> colour_trace_lines(const ColourTrace& trace);

// One palette entry: its colour as loaded and as this frame shows it, and the pulse's part.
std::vector<std::string> palette_entry_lines(const StudyMachine& machine, const LayerSet& layers,
                                             int entry);

}  // namespace intro
