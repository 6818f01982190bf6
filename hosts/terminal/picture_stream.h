// SPDX-License-Identifier: MIT
// The whole way from a frame of the emulated display to the bytes that update the terminal
// to show it: where the picture goes for the terminal's size, the picture in the chosen
// form, and only what differs from what the terminal shows already. Symbol cells are made
// and sent by symbol_cells.h and cell_writer.h, sixel and kitty images by their own
// encoders. The terminal host runs it on the frame writer's thread; benchmarks and tests
// run it on recorded frames.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "hosts/terminal/cell_writer.h"
#include "hosts/terminal/image_frame.h"
#include "hosts/terminal/kitty_picture.h"
#include "hosts/terminal/output_choice.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/sixel_picture.h"
#include "hosts/terminal/symbol_cells.h"
#include "platform/video_state.h"

namespace intro {

class PictureStream {
  public:
    explicit PictureStream(const OutputChoice& choice);

    // The bytes that turn what the terminal shows into `frame` (black while blanked) on a
    // terminal of `size`; empty when the terminal would show the same as it does.
    std::string update(const VideoState& frame, const TerminalSize& size);
    // The screen was cleared (entered again): the next update draws the whole picture.
    void forget_drawn();

  private:
    // A picture of `cells` cells is to be made: after one of more than twice as many, what
    // the larger one kept is given back (a window made huge and then small again).
    void fit_memory_to(std::size_t cells);

    OutputChoice choice_;
    std::size_t held_cells_ = 0;
    SymbolCells cells_;
    ShownCells shown_cells_;
    std::unique_ptr<IndexedFrame> indexed_ = std::make_unique<IndexedFrame>();
    SixelPicture sixel_;
    KittyPicture kitty_;
};

}  // namespace intro
