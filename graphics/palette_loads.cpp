// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <cstddef>

#include "graphics/graphics_kit.h"

namespace intro {

namespace {

bool entries_valid(std::span<const std::uint8_t> image, int first, int last) {
    // An image too short for the entries asked for is refused rather than read beyond.
    return 0 <= first && first <= last && last <= 255 &&
           image.size() >= static_cast<std::size_t>(3 * (last + 1));
}

// Loads `values` into the display palette from entry `first` on, in two parts: the first
// half (rounded up) of the values, then the rest, each after one vertical retrace. A host
// that presents at every retrace shows the half-loaded palette for one refresh.
void load_palette(GraphicsKit& kit, int first, std::span<const std::uint8_t> values) {
    const std::size_t start = static_cast<std::size_t>(first) * 3;
    const std::size_t first_part = (values.size() + 1) / 2;
    kit.platform.wait_retrace();
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(first_part),
              kit.video.palette.begin() + static_cast<std::ptrdiff_t>(start));
    kit.platform.wait_retrace();
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(first_part), values.end(),
              kit.video.palette.begin() + static_cast<std::ptrdiff_t>(start + first_part));
}

}  // namespace

int set_palette(GraphicsKit& kit, std::span<const std::uint8_t> image, int first, int last) {
    if (!entries_valid(image, first, last))
        return 0;
    const auto start = static_cast<std::size_t>(first) * 3;
    const auto count = static_cast<std::size_t>(last - first + 1) * 3;
    load_palette(kit, first, image.subspan(start, count));
    return 1;
}

int dim_palette(GraphicsKit& kit, std::span<const std::uint8_t> image, int first, int last,
                int amount) {
    if (!entries_valid(image, first, last) || amount < 0 || amount > 256)
        return 0;
    const auto start = static_cast<std::size_t>(first) * 3;
    const auto count = static_cast<std::size_t>(last - first + 1) * 3;
    std::array<std::uint8_t, palette_bytes> dimmed{};
    for (std::size_t i = 0; i < count; ++i)
        dimmed[i] = static_cast<std::uint8_t>(image[start + i] * (256 - amount) / 256);
    load_palette(kit, first, std::span<const std::uint8_t>(dimmed.data(), count));
    return 1;
}

}  // namespace intro
