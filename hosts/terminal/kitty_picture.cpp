// SPDX-License-Identifier: MIT
#include "hosts/terminal/kitty_picture.h"

#include <zlib.h>

#include <algorithm>

#include "hosts/terminal/changed_cells.h"
#include "hosts/terminal/cursor_move.h"

namespace intro {

namespace {

// The payload's compression: zlib's default level, a quarter fewer bytes than the fastest
// for twice its time (about 1 ms a frame at 120x40); the highest costs three times more
// again for 4 % fewer bytes.
constexpr int compression_level = 6;
constexpr std::size_t chunk_characters = 4096;
// The changed pixels are gathered in blocks of 8x8 into rectangles of blocks that touch:
// in the benchmark 15 % fewer bytes than rectangles of whole rows, in half the time, and
// fewer than larger blocks or rectangles over gaps.
constexpr int block = 8;
constexpr int block_gap = 0;

constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v =
            std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        out += base64_digits[v >> 18];
        out += base64_digits[v >> 12 & 63];
        out += base64_digits[v >> 6 & 63];
        out += base64_digits[v & 63];
    }
    if (i < size) {
        const bool two = i + 1 < size;
        const std::uint32_t v =
            std::uint32_t{bytes[i]} << 16 | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
        out += base64_digits[v >> 18];
        out += base64_digits[v >> 12 & 63];
        out += two ? base64_digits[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> rgb_rectangle(const IndexedFrame& frame, int x, int y, int width,
                                        int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height) * 3);
    std::size_t at = 0;
    for (int row = y; row < y + height; ++row) {
        const std::uint8_t* index = &frame.screen[static_cast<std::size_t>(row * screen_width + x)];
        for (int column = 0; column < width; ++column) {
            const Rgb colour = frame.colours[index[column]];
            rgb[at++] = static_cast<std::uint8_t>(red_of(colour));
            rgb[at++] = static_cast<std::uint8_t>(green_of(colour));
            rgb[at++] = static_cast<std::uint8_t>(blue_of(colour));
        }
    }
    return rgb;
}

void append_kitty_command(std::string& out, std::string_view keys,
                          const std::vector<std::uint8_t>& data) {
    uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, data.data(), static_cast<uLong>(data.size()),
              compression_level);
    const std::string text = base64(packed, packed_size);
    // The first chunk carries the keys; the others say whether more follow, and the chunks
    // of a frame edit say so again: the terminal takes a chunk without an action for a
    // transmission and the edit's later chunks would be lost.
    const bool frame_edit = keys.starts_with("a=f");
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(chunk_characters, text.size() - at);
        const bool more = at + length < text.size();
        out += "\x1b_G";
        if (at == 0) {
            out += keys;
            if (more)
                out += ",m=1";
        } else {
            if (frame_edit)
                out += "a=f,";
            out += more ? "m=1" : "m=0";
        }
        out += ';';
        out.append(text, at, length);
        out += "\x1b\\";
        at += length;
    } while (at < text.size());
}

bool KittyPicture::append_update(std::string& out, const IndexedFrame& frame,
                                 const CellRect& place) {
    if (place.columns <= 0 || place.rows <= 0)
        return false;
    if (!drawn_any_ || place != place_) {
        // The image sent whole and placed at the picture's top left cell over all its cells;
        // the cursor stays where it is (C=1), so an image down to the last row scrolls nothing.
        out += kitty_delete_picture;
        out += "\x1b[0m\x1b[2J";
        append_cursor_move(out, place.top, place.left);
        std::string keys =
            "a=T,i=" + std::to_string(kitty_image_id) + ",f=24,s=" + std::to_string(screen_width) +
            ",v=" + std::to_string(screen_height) + ",c=" + std::to_string(place.columns) +
            ",r=" + std::to_string(place.rows) + ",C=1,q=2,o=z";
        append_kitty_command(out, keys, rgb_rectangle(frame, 0, 0, screen_width, screen_height));
        place_ = place;
        *drawn_ = frame;
        drawn_any_ = true;
        return true;
    }
    find_changes(*drawn_, frame, change_);
    if (!change_.any)
        return false;

    CellGrid blocks;
    blocks.columns = (screen_width + block - 1) / block;
    blocks.rows = (screen_height + block - 1) / block;
    blocks.changed.assign(static_cast<std::size_t>(blocks.columns * blocks.rows), false);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = change_.left[static_cast<std::size_t>(y)];
             x <= change_.right[static_cast<std::size_t>(y)]; ++x) {
            if (pixel_changed(*drawn_, frame, x, y))
                blocks.changed[static_cast<std::size_t>(y / block * blocks.columns + x / block)] =
                    true;
        }
    }
    *drawn_ = frame;
    for (const CellBox& box : changed_boxes(blocks, block_gap)) {
        const int left = box.left * block;
        const int top = box.top * block;
        const int width = std::min(screen_width, (box.right + 1) * block) - left;
        const int height = std::min(screen_height, (box.bottom + 1) * block) - top;
        // An edit of the root frame (r=1) in place: its pixels replace those under them (X=1).
        std::string keys = "a=f,i=" + std::to_string(kitty_image_id) + ",r=1,x=";
        keys += std::to_string(left);
        keys += ",y=";
        keys += std::to_string(top);
        keys += ",s=";
        keys += std::to_string(width);
        keys += ",v=";
        keys += std::to_string(height);
        keys += ",X=1,f=24,q=2,o=z";
        append_kitty_command(out, keys, rgb_rectangle(frame, left, top, width, height));
    }
    return true;
}

}  // namespace intro
