// SPDX-License-Identifier: MIT
// The whole way from a frame of the emulated display to the bytes that update the terminal
// to show it: where the picture goes for the terminal's size, the picture in the chosen
// form, and only what differs from what the terminal shows already. Symbol cells are made
// and sent here (symbol_cells.h, cell_writer.h); images come from the converter. The
// terminal host runs it on the frame writer's thread; benchmarks and tests run it on
// recorded frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hosts/terminal/cell_writer.h"
#include "hosts/terminal/chafa_picture.h"
#include "hosts/terminal/changed_rows.h"
#include "hosts/terminal/output_choice.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/symbol_cells.h"
#include "platform/video_state.h"

namespace intro {

// Deletes every kitty image on the screen.
inline constexpr std::string_view kitty_delete_images = "\x1b_Ga=d\x1b\\";

class PictureStream {
  public:
    explicit PictureStream(const OutputChoice& choice);

    // The bytes that turn what the terminal shows into `frame` (black while blanked) on a
    // terminal of `size`; empty when the terminal would show the same as it does.
    std::string update(const VideoState& frame, const TerminalSize& size);
    // The screen was cleared (entered again): the next update draws the whole picture.
    void forget_drawn();

  private:
    std::string update_symbols(const VideoState& frame, const TerminalSize& size);

    OutputChoice choice_;
    ChafaPicture picture_;
    std::unique_ptr<RgbFrame> rgb_;
    DrawnRows drawn_;
    SymbolCells cells_;
    ShownCells shown_cells_;
};

}  // namespace intro
