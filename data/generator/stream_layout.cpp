// SPDX-License-Identifier: MIT
#include "data/generator/stream_layout.h"

#include <string>

#include "data/generator/source_error.h"
#include "data/generator/source_text.h"

namespace intro {
namespace {

// Builds the stream image from a folder of source files in three stages: load the sources, lay
// them out as numbered blocks, encode the blocks. Palette entries and pixels are turned into text
// here, while the wire object and the score come as block texts and are checked and copied. The
// parts append to one shared list, so they must run in ascending block order, which the encoder
// enforces.
constexpr std::size_t items_per_block = 30;

struct PicturePlace {
    int width;
    int height;
    std::uint16_t first_block;
    std::uint16_t last_block;
};

// 49 * 65 = 3185 pixels and 48 fillers make 3233 items: 107 full blocks and one of 23, so the last
// is 304 + 107 = 411.
constexpr PicturePlace face_place = {49, 65, 304, 411};
constexpr PicturePlace question_place = {113, 17, 412, 476};
// 123 * 33 = 4059 pixels and one empty item make 4060: 135 full blocks and one of 10, so the last
// is 477 + 135 = 612.
constexpr PicturePlace name_place = {123, 33, 477, 612};
constexpr std::size_t items_after_face = 48;
constexpr std::uint8_t face_filler = 255;

// The picture's items 30 to a block from its first block on; the last block must come out
// as the map's.
void append_picture(std::vector<StreamBlock>& blocks, const PictureSource& picture,
                    const PicturePlace& place, std::vector<std::string> items_after) {
    // Compared side by side, not by area: a 65 x 49 face has the right number of items and would
    // pass the last-block check below.
    if (picture.width != place.width || picture.height != place.height)
        throw SourceError(picture.file, picture.size_line,
                          "the picture is " + std::to_string(picture.width) + " x " +
                              std::to_string(picture.height) + ", its place in the stream " +
                              std::to_string(place.width) + " x " + std::to_string(place.height));
    std::vector<std::string> items;
    items.reserve(picture.pixels.size() + items_after.size());
    for (const std::uint8_t pixel : picture.pixels)
        items.push_back(std::to_string(pixel));
    items.insert(items.end(), items_after.begin(), items_after.end());

    std::uint16_t number = place.first_block;
    for (std::size_t first = 0; first < items.size(); first += items_per_block, ++number) {
        std::string text = " ";
        for (std::size_t i = first; i < items.size() && i < first + items_per_block; ++i) {
            // The comma goes before each item but the first, so the empty item after the name logo
            // leaves its last block ending in a comma.
            if (i > first)
                text += ',';
            text += items[i];
        }
        blocks.push_back({number, text});
    }
    // The size already matches here, so this catches a place, an items_after count or an
    // items_per_block changed without the others.
    if (blocks.back().number != place.last_block)
        throw SourceError(picture.file, picture.size_line,
                          "the picture's items end in block " +
                              std::to_string(blocks.back().number) + ", not " +
                              std::to_string(place.last_block));
}

// The blocks first..last, each exactly once and in order.
void append_block_texts(std::vector<StreamBlock>& blocks, const BlockTextsSource& source,
                        std::uint16_t first, std::uint16_t last) {
    const std::string range = std::to_string(first) + ".." + std::to_string(last);
    for (std::size_t i = 0; i < source.blocks.size(); ++i) {
        const SourceBlock& block = source.blocks[i];
        // With first 623, index 2 must hold block 625. A gap, a repeat or a swap shows at the
        // first block out of step.
        const auto expected = static_cast<unsigned>(first + i);
        if (block.block.number != expected)
            throw SourceError(
                source.file, block.line,
                expected > last
                    ? "block " + std::to_string(block.block.number) + " is outside " + range
                    : "block " + std::to_string(expected) + " expected here, found block " +
                          std::to_string(block.block.number));
        blocks.push_back(block.block);
    }
    // Surplus blocks have already thrown in the loop, so only a list that stops early fails here.
    if (source.blocks.size() != static_cast<std::size_t>(last - first + 1))
        throw SourceError(
            source.file, source.line_count,
            "blocks " + range + " expected, the last is block " +
                (source.blocks.empty() ? std::string("missing")
                                       : std::to_string(source.blocks.back().block.number)));
}

// Each score block holds one string in double quotes; the last holds the marker "*".
void check_score(const BlockTextsSource& score) {
    for (const SourceBlock& block : score.blocks) {
        const std::string& text = block.block.text;
        // The opening quote stands at index 1 and the next quote must be the last character, so an
        // inner quote fails and an empty quoted string passes. The size test comes first to keep
        // text[1] in range.
        if (text.size() < 3 || text[1] != '"' || text.back() != '"' ||
            text.find('"', 2) != text.size() - 1)
            throw SourceError(score.file, block.line,
                              "a score block holds one string in double quotes");
    }
    // An empty score passes here and is reported by append_block_texts.
    if (!score.blocks.empty() && score.blocks.back().block.text != " \"*\"")
        throw SourceError(score.file, score.blocks.back().line,
                          "the score's last block holds the end marker \"*\"");
}

}  // namespace

StreamSources load_stream_sources(const std::filesystem::path& folder) {
    // Each source parsed from its file, its errors naming the file.
    const auto load = [&](const char* name, auto parse) {
        const std::filesystem::path path = folder / name;
        // The text is a temporary that lives until parse returns, so the result must own what it
        // keeps, as PictureSource does.
        return parse(read_source_file(path), path.string());
    };
    StreamSources sources;
    sources.palette = load("palette.txt", parse_palette);
    sources.face = load("face.txt", parse_picture);
    sources.question = load("question.txt", parse_picture);
    sources.name = load("name.txt", parse_picture);
    sources.wire_object = load("wire_object.txt", parse_block_texts);
    sources.music_score = load("music_score.txt", parse_block_texts);
    return sources;
}

std::vector<StreamBlock> stream_blocks(const StreamSources& sources) {
    std::vector<StreamBlock> blocks;
    for (std::size_t k = 0; k < sources.palette.size(); ++k) {
        const PaletteEntry& entry = sources.palette[k];
        blocks.push_back({static_cast<std::uint16_t>(48 + k),
                          " " + std::to_string(entry.red) + "," + std::to_string(entry.green) +
                              "," + std::to_string(entry.blue)});
    }
    append_picture(blocks, sources.face, face_place,
                   std::vector<std::string>(items_after_face, std::to_string(face_filler)));
    append_picture(blocks, sources.question, question_place, {});
    append_picture(blocks, sources.name, name_place, {""});  // the empty item after a comma
    append_block_texts(blocks, sources.wire_object, 623, 631);
    // Runs before the numbering check, so a badly quoted block is reported ahead of a missing one.
    check_score(sources.music_score);
    append_block_texts(blocks, sources.music_score, 632, 645);
    return blocks;
}

std::vector<std::uint8_t> generate_stream_image(const std::filesystem::path& folder) {
    return encode_stream_image(stream_blocks(load_stream_sources(folder)));
}

}  // namespace intro
