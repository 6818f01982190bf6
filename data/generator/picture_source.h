// SPDX-License-Identifier: MIT
// A picture's source, a text drawing:
//   # comment lines, and blank lines, before the pixels
//   size W H
//   legend C N      (one line per character: C, printable and not a blank, stands for the
//                    colour index N, 0..255)
//   pixels
//   then exactly H lines of exactly W characters, each one in the legend
// After the rows only blank lines and comments may follow. The rows are taken as they stand,
// so a row may begin with '#' when '#' is in the legend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace intro {

struct PictureSource {
    std::string file;
    int width = 0;
    int height = 0;
    int size_line = 0;                 // the line of "size", for reports about the size
    std::vector<std::uint8_t> pixels;  // row by row from the top, each row left to right
};

// The picture; a SourceError naming `file` and the line at the first fault.
PictureSource parse_picture(std::string_view text, const std::string& file);

}  // namespace intro
