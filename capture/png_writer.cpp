// SPDX-License-Identifier: MIT
#include "capture/png_writer.h"

#include <png.h>

#include <exception>
#include <string>

#include "hosts/picture/picture_shape.h"

namespace intro {

namespace {

struct PngWriteState {
    OutputFile* file;
    std::exception_ptr error;  // an OutputError from the file, carried past libpng
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    try {
        state->file->write(data, length);
    } catch (...) {
        state->error = std::current_exception();
    }
    // Outside the handler: png_error leaves by longjmp.
    if (state->error)
        png_error(png, "write failed");
}

void flush_nothing(png_structp) {}

void report_error(png_structp png, png_const_charp message) {
    (void)message;
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// One PNG of `height` rows: `info` sets the header and what goes before the rows, `row(y)`
// gives row y. What libpng needs unwinding is set up and torn down here alone.
template <typename Info, typename Row>
void write_png(OutputFile& file, int height, Info&& info_of, Row&& row) {
    PngWriteState state{&file, nullptr};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, report_error, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw OutputError(file.path(), "out of memory");
    }
    // Rows are handed over one by one below; nothing that needs unwinding lives across them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (state.error)
            std::rethrow_exception(state.error);
        throw OutputError(file.path(), "PNG encoding failed");
    }
    png_set_write_fn(png, &state, write_bytes, flush_nothing);
    info_of(png, info);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace

void write_png_indexed(OutputFile& file, const FrameLayout& layout,
                       const std::vector<std::uint8_t>& indices, const PaletteRgb& palette) {
    const int width = layout.width();
    const int height = layout.height();
    auto header = [&](png_structp png, png_infop info) {
        // Fast and still small: zlib's fastest level with no row filter (the plain filter
        // suits colour indices) was both quicker and smaller here than run-length matching.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i].red = palette[static_cast<std::size_t>(i * 3)];
            colours[i].green = palette[static_cast<std::size_t>(i * 3 + 1)];
            colours[i].blue = palette[static_cast<std::size_t>(i * 3 + 2)];
        }
        png_set_PLTE(png, info, colours, 256);
        if (!layout.aspect) {
            // Pixels per unit across and down: 6 to 5, each pixel 5 wide to 6 high.
            png_set_pHYs(png, info, pixel_aspect_height, pixel_aspect_width,
                         PNG_RESOLUTION_UNKNOWN);
        }
    };
    write_png(file, height, header, [&](int y) {
        return const_cast<png_bytep>(indices.data() + static_cast<std::size_t>(y) * width);
    });
}

void write_png_rgb(OutputFile& file, int width, int height, const std::vector<std::uint8_t>& rgb) {
    auto header = [&](png_structp png, png_infop info) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    };
    write_png(file, height, header, [&](int y) {
        return const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3);
    });
}

}  // namespace intro
