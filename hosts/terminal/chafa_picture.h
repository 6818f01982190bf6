// SPDX-License-Identifier: MIT
// The emulated display's frame converted for the terminal by the converter library: the
// screen through the display palette as 24-bit RGB (black while blanked), scaled to the
// cells it is given (a 4:3 block, so the 320x200 picture is shown as the old monitors
// showed it), as block-symbol cells in the chosen colours or as a sixel or kitty image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/output_choice.h"
#include "hosts/terminal/picture_fit.h"
#include "platform/video_state.h"

struct ChafaCanvas;
struct ChafaTermInfo;

namespace intro {

// What the converter's terminal database knows of the terminal of this environment.
void read_terminal_database(TerminalFacts& facts);

// The display's frame as RGB bytes, three per pixel, row after row.
using RgbFrame = std::array<std::uint8_t, screen_bytes * 3>;
void rgb_frame(const VideoState& video, RgbFrame& out);

class ChafaPicture {
  public:
    explicit ChafaPicture(const OutputChoice& choice);
    ~ChafaPicture();
    ChafaPicture(const ChafaPicture&) = delete;
    ChafaPicture& operator=(const ChafaPicture&) = delete;

    // The picture's size in cells and the cells' size in pixels; a new size makes a new
    // canvas.
    void set_size(const CellRect& place, const CellPixels& cell);
    // The frame printed for the terminal: rows of cells separated by '\n' in symbol mode,
    // one image otherwise.
    std::string print(const RgbFrame& frame);

  private:
    OutputChoice choice_;
    ChafaTermInfo* term_info_ = nullptr;
    ChafaCanvas* canvas_ = nullptr;
    CellRect place_;
    CellPixels cell_;
};

}  // namespace intro
