/*
 * Turns a palette-indexed screen into RGB bytes and writes RGB bytes as a PNG through libpng. The
 * two steps share no state: the first returns a plain buffer, which the second takes with its
 * width and height. A failed write may leave a partial file under the path.
 */
#include "apps/capture/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

std::vector<std::uint8_t> frame_to_rgb(const VideoState& video) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(screen_bytes) * 3);
    for (int i = 0; i < screen_bytes; ++i) {
        const int entry = video.screen[static_cast<std::size_t>(i)];
        for (int c = 0; c < 3; ++c) {
            // Each palette entry is three bytes, so entry 5 starts at byte 15. The mask keeps six
            // bits, the range the widening step takes.
            const std::uint8_t v = video.palette[static_cast<std::size_t>(entry * 3 + c)] & 63;
            rgb[static_cast<std::size_t>(i * 3 + c)] = six_bit_to_eight(v);
        }
    }
    return rgb;
}

bool write_png_rgb(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "out of memory";
        return false;
    }
    // libpng reports an error by jumping back to this point, so the calls that write must come
    // after it. The file and both structs are set before it and not changed until the clean-up, so
    // their values still hold after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // A row starts at y * width * 3: at width 320, row 2 begins at byte 1920.
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(file) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) {
        error = std::strerror(flushed ? errno : flush_errno);
        return false;
    }
    return true;
}

}  // namespace intro
