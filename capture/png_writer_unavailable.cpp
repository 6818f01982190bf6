// SPDX-License-Identifier: MIT
// The PNG encoder of a build without libpng: the capture refuses --png before it runs, so
// this is reached only by a caller that did not ask.
#include "capture/png_writer.h"

namespace intro {

void write_png_indexed(OutputFile& file, const FrameLayout&, const std::vector<std::uint8_t>&,
                       const PaletteRgb&) {
    throw OutputError(file.path(), "this build of intro-capture has no PNG encoder");
}

void write_png_rgb(OutputFile& file, int, int, const std::vector<std::uint8_t>&) {
    throw OutputError(file.path(), "this build of intro-capture has no PNG encoder");
}

}  // namespace intro
