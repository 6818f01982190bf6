// SPDX-License-Identifier: MIT
#include "data/generator/block_source.h"

#include <algorithm>

#include "data/generator/source_error.h"
#include "data/generator/source_text.h"

namespace intro {

// Turns a block file into stream blocks, one per line, each kept with its line number for later
// messages. A line is appended only after its number, leading blank, characters and order have
// been checked; the first fault throws, so no partial list is returned.
BlockTextsSource parse_block_texts(std::string_view text, const std::string& file) {
    BlockTextsSource source;
    source.file = file;
    const auto lines = split_lines(text);
    source.line_count = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i + 1);
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == '#')
            continue;
        // With nothing but digits on the line the search gives npos, which min cuts to the line's
        // length: "623" leaves an empty text, refused below. 65535 is out of range because 0xFFFF
        // marks the stream's end.
        const std::size_t digits = line.find_first_not_of("0123456789");
        const auto number =
            parse_whole_number(line.substr(0, std::min(digits, line.size())), 0, 65534);
        if (!number)
            throw SourceError(file, line_number, "a line begins with a block number 0..65534");
        const std::string_view block_text = line.substr(std::min(digits, line.size()));
        if (block_text.size() < 2 || block_text[0] != ' ' || block_text[1] == ' ' ||
            block_text[1] == '\t')
            throw SourceError(file, line_number,
                              "the text after the block number begins with one blank and then "
                              "an item");
        // A zero byte would end the block's text early in the image. The unsigned cast keeps bytes
        // from 0x80 up positive, so the upper bound refuses them.
        for (const char c : block_text) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < ' ' && byte != '\t') || byte >= 0x7F)
                throw SourceError(file, line_number,
                                  "only printable characters and tabs may stand in a block");
        }
        // Equal numbers are refused too: restore_to stops at the first block numbered n or more,
        // so a repeated or smaller number could not be reached.
        if (!source.blocks.empty() && *number <= source.blocks.back().block.number)
            throw SourceError(file, line_number,
                              "block " + std::to_string(*number) + " does not follow block " +
                                  std::to_string(source.blocks.back().block.number));
        source.blocks.push_back(
            {StreamBlock{static_cast<std::uint16_t>(*number), std::string(block_text)},
             line_number});
    }
    return source;
}

}  // namespace intro
