// SPDX-License-Identifier: MIT
#include "data/generator/palette_source.h"

#include "data/generator/source_error.h"
#include "data/generator/source_text.h"

namespace intro {

// Reads a palette of exactly 256 entries, given in index order with channels stored unscaled as
// 0..63. The running count is both the index the next entry must carry and the slot it fills, so
// gaps, repeats and swaps all throw at the line where they occur.
PaletteSource parse_palette(std::string_view text, const std::string& file) {
    PaletteSource palette{};
    const auto lines = split_lines(text);
    int count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i + 1);
        std::string_view line = lines[i];
        // Without a '#', find gives npos and the whole line stays; a line of comment alone yields
        // no words and is skipped.
        line = line.substr(0, line.find('#'));
        const auto words = split_words(line);
        if (words.empty())
            continue;
        if (words.size() != 4)
            throw SourceError(file, line_number, "an entry is \"k r g b\", four numbers");
        if (count == 256)
            throw SourceError(file, line_number, "more than 256 entries");
        const auto index = parse_whole_number(words[0], 0, 255);
        // An empty result also differs from count, so a word that is no number fails here too.
        // After entries 0 to 4, only 5 is accepted.
        if (index != count)
            throw SourceError(file, line_number,
                              "entry " + std::to_string(count) + " expected here, found \"" +
                                  std::string(words[0]) + "\"");
        std::uint8_t channels[3] = {};
        for (int c = 0; c < 3; ++c) {
            const auto value = parse_whole_number(words[1 + c], 0, 63);
            if (!value)
                throw SourceError(
                    file, line_number,
                    "\"" + std::string(words[1 + c]) + "\" is not a channel value 0..63");
            channels[c] = static_cast<std::uint8_t>(*value);
        }
        palette[static_cast<std::size_t>(count)] = {channels[0], channels[1], channels[2]};
        ++count;
    }
    // Too few entries show only once the text has ended, so the error names the last line.
    if (count != 256)
        throw SourceError(file, static_cast<int>(lines.size()),
                          "256 entries expected, " + std::to_string(count) + " found");
    return palette;
}

}  // namespace intro
