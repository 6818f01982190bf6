// SPDX-License-Identifier: MIT
// Block texts as they stand in the stream: one block per line, its number and right after it
// its text, which begins with one blank: "623 9" is block 623 with the text " 9". The text is
// kept exactly, trailing blanks included. Blank lines and lines beginning with '#' are
// comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/generator/stream_image.h"

namespace intro {

struct SourceBlock {
    StreamBlock block;
    int line = 0;
};

struct BlockTextsSource {
    std::string file;
    std::vector<SourceBlock> blocks;  // numbers strictly ascending
    int line_count = 0;
};

// The blocks; a SourceError naming `file` and the line at the first fault.
BlockTextsSource parse_block_texts(std::string_view text, const std::string& file);

}  // namespace intro
