// SPDX-License-Identifier: MIT
// The pixels a kitty graphics command carries: base64, then zlib when it says o=z, then
// RGB (f=24), RGBA (f=32, the alpha left out) or PNG (f=100, with libpng).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "apps/terminal-fidelity/screen_model.h"

namespace intro::fidelity {

// The most bytes an image's data may take, sent or inflated.
inline constexpr std::size_t largest_kitty_data = std::size_t{256} << 20;

struct KittyData {
    int format = 32;       // f
    char medium = 'd';     // t: only data in the command itself is read
    char compression = 0;  // o
    int width = 0;         // s and v, for raw pixels
    int height = 0;
};

// Nothing when the data cannot be read.
std::optional<KittyImage> decode_kitty_pixels(const KittyData& data, const std::string& payload);

// base64 to bytes; characters outside the alphabet are passed over.
std::string decode_base64(std::string_view text);

}  // namespace intro::fidelity
