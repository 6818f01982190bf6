// SPDX-License-Identifier: MIT
#include "data/generator/picture_source.h"

#include <array>
#include <optional>

#include "data/generator/source_error.h"
#include "data/generator/source_text.h"

namespace intro {
namespace {

// Large enough for any picture the screen can show, small enough to keep a wrong size cheap.
constexpr int max_side = 4096;

// Accepts 0x21 to 0x7E. Where char is signed, bytes from 0x80 up are negative and fail the first
// test; where it is unsigned they fail the second. An accepted character is therefore a valid
// index into the 128-entry legend.
bool is_legend_character(char c) {
    return c > ' ' && c < 0x7F;
}

}  // namespace

// One index i runs through three loops, for the header, the rows and the trailing lines, each
// starting where the one before stopped. The first fault throws, so no partly filled picture is
// returned.
PictureSource parse_picture(std::string_view text, const std::string& file) {
    PictureSource picture;
    picture.file = file;
    std::array<std::optional<std::uint8_t>, 128> legend{};
    const auto lines = split_lines(text);
    std::size_t i = 0;
    bool pixels_follow = false;
    // Setting pixels_follow ends the loop only after ++i has run, so i then stands on the first
    // row, not on the "pixels" line.
    for (; i < lines.size() && !pixels_follow; ++i) {
        const int line_number = static_cast<int>(i + 1);
        const std::string_view line = lines[i];
        // Only a '#' in the first column makes a comment; after a blank it counts as a word and is
        // rejected below.
        if (!line.empty() && line.front() == '#')
            continue;
        const auto words = split_words(line);
        if (words.empty())
            continue;
        if (words[0] == "size") {
            // Lines count from 1, so a size_line of 0 means that no size has been read yet.
            if (picture.size_line != 0)
                throw SourceError(file, line_number, "a second \"size\"");
            // With a wrong word count both values stay empty and words[1] and words[2] are not
            // touched; one check then covers count, digits and range.
            const auto width =
                words.size() == 3 ? parse_whole_number(words[1], 1, max_side) : std::nullopt;
            const auto height =
                words.size() == 3 ? parse_whole_number(words[2], 1, max_side) : std::nullopt;
            if (!width || !height)
                throw SourceError(
                    file, line_number,
                    "\"size W H\" with W and H 1.." + std::to_string(max_side) + " expected");
            picture.width = *width;
            picture.height = *height;
            picture.size_line = line_number;
        } else if (words[0] == "legend") {
            if (words.size() != 3 || words[1].size() != 1 || !is_legend_character(words[1][0]))
                throw SourceError(file, line_number,
                                  "\"legend C N\" with C one printable character expected");
            const auto index = parse_whole_number(words[2], 0, 255);
            if (!index)
                throw SourceError(file, line_number,
                                  "\"" + std::string(words[2]) + "\" is not a colour index 0..255");
            // An optional keeps colour index 0 apart from a character with no entry.
            auto& entry = legend[static_cast<unsigned char>(words[1][0])];
            if (entry)
                throw SourceError(file, line_number,
                                  "\"" + std::string(words[1]) + "\" is in the legend twice");
            entry = static_cast<std::uint8_t>(*index);
        } else if (words[0] == "pixels") {
            if (words.size() != 1)
                throw SourceError(file, line_number, "\"pixels\" stands alone on its line");
            // The rows can be measured only against a known size. Legend lines may stand before or
            // after the size.
            if (picture.size_line == 0)
                throw SourceError(file, line_number, "\"size\" must come before \"pixels\"");
            pixels_follow = true;
        } else {
            throw SourceError(file, line_number,
                              "\"size\", \"legend\" or \"pixels\" expected, found \"" +
                                  std::string(words[0]) + "\"");
        }
    }
    if (!pixels_follow)
        throw SourceError(file, static_cast<int>(lines.size()), "no \"pixels\" line");

    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int row = 0; row < picture.height; ++row, ++i) {
        if (i >= lines.size())
            throw SourceError(file, static_cast<int>(lines.size()),
                              std::to_string(picture.height) + " rows expected, " +
                                  std::to_string(row) + " found");
        const int line_number = static_cast<int>(i + 1);
        const std::string_view line = lines[i];
        // Trailing blanks count: with W 3, "ab" and a space pass here, but the space fails below
        // at column 2, as a blank cannot be in the legend.
        if (line.size() != static_cast<std::size_t>(picture.width))
            throw SourceError(file, line_number,
                              "row " + std::to_string(row) + " has " + std::to_string(line.size()) +
                                  " characters, " + std::to_string(picture.width) + " expected");
        for (std::size_t x = 0; x < line.size(); ++x) {
            const auto c = static_cast<unsigned char>(line[x]);
            // The bound is tested first, as bytes 128 to 255 would index past the table.
            if (c >= legend.size() || !legend[c])
                throw SourceError(file, line_number,
                                  "column " + std::to_string(x) + ": character \"" +
                                      std::string(1, line[x]) + "\" is not in the legend");
            picture.pixels.push_back(*legend[c]);
        }
    }
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // The word test comes first, so front() is not called on an empty line.
        if (!split_words(line).empty() && line.front() != '#')
            throw SourceError(file, static_cast<int>(i + 1), "text after the last row");
    }
    return picture;
}

}  // namespace intro
