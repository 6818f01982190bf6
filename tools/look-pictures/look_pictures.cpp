// SPDX-License-Identifier: MIT
// The pictures of docs/display.md: one frame of the scene in each look (crisp, sharp, crt)
// at the 4:3 picture of a 1080p and a 2160p display (1440x1080, 2880x2160), each cut to the
// same part of the screen so that the files stay small. The CRT picture is the CPU
// reference's, as intro-capture writes it.
// Usage: look_pictures DIR [FRAME]   (default frame 300: fire, a face and stars)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/frame_image.h"
#include "capture/output_file.h"
#include "capture/png_writer.h"
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/picture/crt_look.h"
#include "hosts/picture/sharp_scale.h"

namespace {

using namespace intro;

// The part of the screen shown: the fire's left edge, the left face's eye and stars.
constexpr int cut_left = 108;
constexpr int cut_top = 80;
constexpr int cut_width = 48;
constexpr int cut_height = 36;

std::vector<std::uint8_t> nearest(const std::vector<std::uint8_t>& screen_rgb, int width,
                                  int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const int row = (2 * y + 1) * screen_height / (2 * height);
        for (int x = 0; x < width; ++x) {
            const int column = (2 * x + 1) * screen_width / (2 * width);
            for (int c = 0; c < 3; ++c)
                out[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    screen_rgb[(static_cast<std::size_t>(row) * screen_width + column) * 3 + c];
        }
    }
    return out;
}

void write_cut(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
               int height) {
    const int left = cut_left * width / screen_width;
    const int top = cut_top * height / screen_height;
    const int w = cut_width * width / screen_width;
    const int h = cut_height * height / screen_height;
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            cut[static_cast<std::size_t>(y) * w * 3 + x] =
                rgb[(static_cast<std::size_t>(top + y) * width + left) * 3 + x];
    OutputFile file(path);
    write_png_rgb(file, w, h, cut);
    file.publish();
    std::printf("%s: %dx%d of the %dx%d picture\n", path.c_str(), w, h, width, height);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: look_pictures DIR [FRAME]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long wanted = argc > 2 ? std::atol(argv[2]) : 300;
    HeadlessOptions options;
    options.escape_after_frames = wanted;
    HeadlessHost host(options);
    VideoState shown;
    host.on_frame = [&](long frame, const VideoState& video) {
        if (frame == wanted)
            shown = video;
    };
    run_program(host);
    std::vector<std::uint8_t> screen_rgb;
    frame_rgb(FrameLayout{}, shown, screen_rgb);
    const PaletteRgb palette = display_palette_rgb(shown);
    struct Size {
        const char* name;
        int width;
        int height;
    };
    for (const Size size : {Size{"1080p", 1440, 1080}, Size{"2160p", 2880, 2160}}) {
        const std::string suffix = std::string("-") + size.name + ".png";
        write_cut(dir + "/look-crisp" + suffix, nearest(screen_rgb, size.width, size.height),
                  size.width, size.height);
        write_cut(
            dir + "/look-sharp" + suffix,
            scale_sharp(screen_rgb, screen_width, screen_height, size.width, size.height).bytes,
            size.width, size.height);
        CrtLook look(size.width, size.height, shown_look(LookChoice::crt, size.height));
        std::vector<std::uint8_t> crt(static_cast<std::size_t>(size.width) * size.height * 3);
        look.render(shown.screen.data(), palette.data(), crt.data());
        write_cut(dir + "/look-crt" + suffix, crt, size.width, size.height);
    }
    return 0;
}
