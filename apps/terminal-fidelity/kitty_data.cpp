// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/kitty_data.h"

#include <png.h>
#include <zlib.h>

#include <array>

namespace intro::fidelity {

namespace {

// Turns the payload of a kitty graphics command into RGB pixels. The text is decoded from base64,
// inflated when the command says it is compressed, and then read either as a PNG or as raw 3- or
// 4-byte pixels. Any step that fails gives no image, not a partial one.
constexpr int largest_side = 10000;  // pixels

std::optional<std::string> inflate_all(const std::string& in) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    std::string out;
    std::array<char, 1 << 16> buffer{};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int result = Z_OK;
    // The limit is tested between chunks of 64 KiB, so the output can pass it by less than one
    // chunk. Data that has not reached its end by then is refused below, as is input that is cut
    // short.
    while (result == Z_OK && out.size() < largest_kitty_data) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<KittyImage> decode_png(const std::string& data) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size()))
        return std::nullopt;
    // The header alone gives the size, so this check comes before memory for the pixels is
    // allocated.
    if (png.width == 0 || png.height == 0 || png.width > largest_side ||
        png.height > largest_side) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on the format; libpng converts other colour
    // types to these three bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    KittyImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    return image;
}
}  // namespace

// Characters outside the alphabet, such as line breaks, are skipped, and bits left over that do
// not fill a byte are dropped.
std::string decode_base64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned int bits = 0;
    int count = 0;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (c == '=') {
            // Padding ends a group: chunks sent one after another each end their own.
            bits = 0;
            count = 0;
        }
        if (v < 0)
            continue;
        // Six bits enter at a time and a byte leaves once eight are held: "TW" is 19 and 22,
        // together 1238 in 12 bits; shifted right by 4 that is 77, the letter M, with 4 bits kept.
        bits = (bits << 6 | static_cast<unsigned int>(v)) & 0xffffff;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return out;
}

std::optional<KittyImage> decode_kitty_pixels(const KittyData& k, const std::string& payload) {
    if (k.medium != 'd')
        return std::nullopt;  // files and shared memory are not read
    std::string data = decode_base64(payload);
    if (k.compression == 'z') {
        std::optional<std::string> inflated = inflate_all(data);
        if (!inflated)
            return std::nullopt;
        data = std::move(*inflated);
    }
    // A PNG carries its own size, so the command's width and height are not used for it.
    if (k.format == 100)
        return decode_png(data);
    const int bytes = k.format == 24 ? 3 : k.format == 32 ? 4 : 0;
    if (bytes == 0 || k.width <= 0 || k.height <= 0 || k.width > largest_side ||
        k.height > largest_side)
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(k.width) * k.height;
    // Too little data is refused and extra bytes are ignored: 2x2 pixels in format 24 need 12
    // bytes.
    if (data.size() < count * bytes)
        return std::nullopt;
    KittyImage image;
    image.width = k.width;
    image.height = k.height;
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(data.data() + i * bytes);
        // The fourth byte of format 32 is stepped over, so transparency has no effect on the
        // colour.
        image.pixels[i] = Rgb{p[0], p[1], p[2]};
    }
    return image;
}

}  // namespace intro::fidelity
