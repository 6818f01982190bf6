// SPDX-License-Identifier: MIT
#include "data/generator/image_source_file.h"

#include <cstdint>
#include <vector>

namespace intro {
namespace {

constexpr std::size_t bytes_per_line = 16;

void append_bytes(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += "0x";
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
        out += ',';
        out += (i + 1) % bytes_per_line == 0 || i + 1 == bytes.size() ? '\n' : ' ';
    }
}

}  // namespace

std::string image_source_file(std::span<const StreamBlock> blocks) {
    const std::vector<std::uint8_t> image = encode_stream_image(blocks);  // checks the blocks
    std::string out = "// SPDX-License-Identifier: MIT\n";
    out += "// The data stream in its reference layout, " + std::to_string(blocks.size()) +
           " blocks, " + std::to_string(image.size()) + " bytes.\n";
    out +=
        "// Written by make-stream from data/sources/: do not edit; change the sources and build\n"
        "// the target regenerate-stream.\n";
    for (const StreamBlock& block : blocks) {
        out += "// block " + std::to_string(block.number) + "\n";
        append_bytes(out, encode_block(block));
    }
    out += "// end mark\n";
    append_bytes(out, end_mark_bytes);
    return out;
}

}  // namespace intro
