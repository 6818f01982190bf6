// SPDX-License-Identifier: MIT
// Writing a frame as a PNG with its palette: 8-bit colour indices and the 256 colours the
// display showed, which is exact and a third of the size of RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/frame_image.h"
#include "capture/output_file.h"

namespace intro {

// Encodes `indices` (the layout's width * height bytes) with `palette` into `file`, which is
// open. A picture not stretched to 4:3 says its pixels are 5 wide to 6 high (pHYs), so that a
// viewer that reads it shows it at 4:3. Throws OutputError.
void write_png_indexed(OutputFile& file, const FrameLayout& layout,
                       const std::vector<std::uint8_t>& indices, const PaletteRgb& palette);
// Encodes `rgb` (width * height * 3 bytes) as a truecolour PNG: a picture with more colours
// than the palette's, such as the CRT look's.
void write_png_rgb(OutputFile& file, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace intro
