// SPDX-License-Identifier: MIT
// The picture as one kitty graphics image: sent once at the screen's own 320x200 pixels and
// placed over the picture's cells, which the terminal scales it to; after that each frame
// sends only rectangles of blocks of 8x8 pixels that changed, as edits of the image's root
// frame, which the terminal composes into the image it shows. Pixel data goes as 24-bit RGB,
// zlib-compressed, in base64 chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/image_frame.h"
#include "hosts/terminal/picture_fit.h"

namespace intro {

// The picture's image id: one image, replaced whenever it is sent whole.
inline constexpr int kitty_image_id = 320;
// Deletes the picture's image, its placement and its data.
inline constexpr std::string_view kitty_delete_picture = "\x1b_Ga=d,d=I,i=320,q=2\x1b\\";

// The pixels of the rectangle x, y, width x height of `frame` as RGB, row after row.
std::vector<std::uint8_t> rgb_rectangle(const IndexedFrame& frame, int x, int y, int width,
                                        int height);

// Appends one graphics command: `keys`, then `data` zlib-compressed and in base64, cut into
// chunks of 4096 characters when it is longer; the later chunks of a frame edit (keys
// starting "a=f") carry its action again.
void append_kitty_command(std::string& out, std::string_view keys,
                          const std::vector<std::uint8_t>& data);

class KittyPicture {
  public:
    // Appends what turns the picture the terminal shows into `frame` at `place`; false when
    // nothing needs sending. A new place clears the screen and sends the image whole.
    bool append_update(std::string& out, const IndexedFrame& frame, const CellRect& place);
    // The terminal shows nothing of the picture any more.
    void forget_drawn() { drawn_any_ = false; }

  private:
    std::unique_ptr<IndexedFrame> drawn_ = std::make_unique<IndexedFrame>();
    bool drawn_any_ = false;
    CellRect place_;
    PixelChange change_;
};

}  // namespace intro
