// SPDX-License-Identifier: MIT
// What changed since the previous frame: every pixel whose index is not the one the frame
// before left there, with the effect that drew it now (or erased, where it went back to the
// background), and what the pulse did to the palette. Read from two frames of the run; the
// machine shown is never moved for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "study/study_layers.h"
#include "study/study_machine.h"

namespace intro {

// A pixel of the difference: unchanged, drawn now by an effect, or erased to the background.
inline constexpr std::uint8_t difference_unchanged = 0xFF;
inline constexpr std::uint8_t difference_erased = 0xFE;

struct DifferenceView {
    long frame = 0;  // the frame compared with the one before it
    // Per pixel: difference_unchanged, difference_erased, or the Layer that drew it now.
    std::array<std::uint8_t, screen_bytes> pixel{};
    int changed = 0;
    std::array<int, layer_count> by_layer{};
    int erased = 0;
    int palette_entries_changed = 0;  // entries loaded differently (the pulse)
};

// The difference between `before` (the frame before) and the machine's frame.
DifferenceView difference_view(const StudyMachine& machine, const VideoState& before);

}  // namespace intro
