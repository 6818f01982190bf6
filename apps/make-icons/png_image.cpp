// SPDX-License-Identifier: MIT
#include "apps/make-icons/png_image.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace intro {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

void report_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

}  // namespace

std::vector<std::uint8_t> png_file(const PngPicture& picture) {
    std::vector<std::uint8_t> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, report_error, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("out of memory for a PNG");
    }
    // The palette and the transparency live in plain arrays here, nothing that needs
    // unwinding across libpng's calls.
    png_color colours[256];
    png_byte alpha[256];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the PNG");
    }
    png_set_write_fn(png, &out, append_bytes, flush_nothing);
    // Small files: the icons are written once, at the build, and served and installed often.
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::size_t count = std::min<std::size_t>(picture.palette.size(), 256);
    for (std::size_t i = 0; i < count; ++i)
        colours[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
    png_set_PLTE(png, info, colours, static_cast<int>(count));
    if (picture.transparent) {
        // Alpha for the entries up to the transparent one; those after it are opaque.
        const int entries = *picture.transparent + 1;
        for (int i = 0; i < entries; ++i)
            alpha[i] = 255;
        alpha[entries - 1] = 0;
        png_set_tRNS(png, info, alpha, entries, nullptr);
    }
    png_write_info(png, info);
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace intro
