// SPDX-License-Identifier: MIT
// The picture as sixel images, drawn pixel for pixel at the terminal's cell size, each in
// the exact colours it uses (sixel_image.h). The first frame goes whole; after it only the
// cells whose pixels show another colour, in few rectangles, each an image of its own sent
// at the cell of its top left corner.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/changed_cells.h"
#include "hosts/terminal/image_frame.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/sixel_image.h"

namespace intro {

class SixelPicture {
  public:
    // Appends what turns the picture the terminal shows into `frame` at `place`, of cells
    // of `cell` pixels; false when nothing needs sending. A new place clears the screen and
    // sends the whole picture. Cells of a size the terminal did not report (`cell_known`
    // false) may not be its own, and a part of the picture sent at a cell would land
    // elsewhere: then every frame that changed is sent whole.
    bool append_update(std::string& out, const IndexedFrame& frame, const CellRect& place,
                       const CellPixels& cell, bool cell_known = true);
    // The terminal shows nothing of the picture any more.
    void forget_drawn() { drawn_any_ = false; }

  private:
    std::unique_ptr<IndexedFrame> drawn_ = std::make_unique<IndexedFrame>();
    bool drawn_any_ = false;
    CellRect place_;
    CellPixels cell_;
    SixelScale scale_;
    // The cells each screen column and row reaches, first and last.
    std::vector<std::pair<int, int>> cell_columns_;
    std::vector<std::pair<int, int>> cell_rows_;
    PixelChange change_;
    CellGrid changed_;
};

}  // namespace intro
