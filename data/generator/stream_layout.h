// SPDX-License-Identifier: MIT
// The program's stream, laid out from its sources by the map of its blocks:
//   48-303   the master palette, one entry per block: " r,g,b"
//   304-411  the face, 49 x 65 pixels, then 48 items of 255
//   412-476  the question logo, 113 x 17 pixels
//   477-612  the name logo, 123 x 33 pixels, then an empty item after a final comma
//   623-631  the wire object, as its texts stand
//   632-645  the music score, as its texts stand, ending with the marker "*"
// Picture items stand 30 to a block, the last block of a picture taking the rest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "data/generator/block_source.h"
#include "data/generator/palette_source.h"
#include "data/generator/picture_source.h"
#include "data/generator/stream_image.h"

namespace intro {

struct StreamSources {
    PaletteSource palette{};
    PictureSource face;
    PictureSource question;
    PictureSource name;
    BlockTextsSource wire_object;
    BlockTextsSource music_score;
};

// Reads palette.txt, face.txt, question.txt, name.txt, wire_object.txt and music_score.txt
// from `folder`. A fault in any of them is a SourceError naming its file and line.
StreamSources load_stream_sources(const std::filesystem::path& folder);

// The 588 blocks in stream order. Sources that do not fit the map (a picture of another
// size, a block missing from the wire object or the score) are a SourceError.
std::vector<StreamBlock> stream_blocks(const StreamSources& sources);

// The stream image in the reference layout, straight from the source folder.
std::vector<std::uint8_t> generate_stream_image(const std::filesystem::path& folder);

}  // namespace intro
