// Writing a frame as an RGB PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_state.h"

namespace intro {

// The screen through the display palette as 320x200 RGB bytes.
std::vector<std::uint8_t> frame_to_rgb(const VideoState& video);

// Writes `rgb` (width * height * 3 bytes) to `path`. On failure returns false and sets
// `error` to the reason.
bool write_png_rgb(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace intro
