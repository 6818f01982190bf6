// SPDX-License-Identifier: MIT
// What the desktop smoke test needs beside xdotool and xwd:
//   desktop_probe close WINDOW_ID         asks the window to close, as a window manager does
//                                         when its close button is pressed (WM_DELETE_WINDOW)
//   desktop_probe picture FILE.xwd [W H]  checks a screenshot of the intro's window: the
//                                         picture at 4:3, centred on black, the faces' flesh
//                                         colours on both sides, the fire's greys between
//   desktop_probe even FILE.xwd SCALING   checks that a fullscreen screenshot's picture keeps
//                                         every screen pixel the same size: sharp, each screen
//                                         pixel's device pixels alike but on its edges, and an
//                                         edge's device pixel the blend of the two sides by the
//                                         share it covers; crisp, whole multiples alike, no blend
//   desktop_probe crt FILE.xwd            checks that a 1920x1080 screenshot's picture is the
//                                         CRT look's (the CPU reference's, 1440x1080): the
//                                         left face, which stays where it is, within 2 levels
//                                         on most of its device pixels (stars pass over it)
//   desktop_probe windows                 prints "watching", then the id of each top-level
//                                         window of at least 320x240 made, until it is ended
//   desktop_probe tones FILE.raw HZ...    checks that the first notes of a recording (16-bit
//                                         mono at 48 kHz) have these pitches
// Exit 0 when all is as expected; otherwise 1, with what differs on standard error.
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/picture/crt_look.h"
#include "platform/video_state.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "desktop_probe: %s\n", message.c_str());
    return 1;
}

std::vector<unsigned char> read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- close --------------------------------------------------------------------------------

int close_window(const char* id_text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return fail("cannot open the display");
    const Window window = std::strtoul(id_text, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// --- windows ------------------------------------------------------------------------------

// Each top-level window made from now on that is at least 320x240 (the least the intro's
// window is; helpers such as an OpenGL library's probe are smaller), by its creation
// event: a window destroyed at once is counted too.
int watch_windows() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return fail("cannot open the display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("watching\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        const XCreateWindowEvent& made = event.xcreatewindow;
        if (event.type == CreateNotify && made.width >= 320 && made.height >= 240) {
            std::printf("%lu\n", made.window);
            std::fflush(stdout);
        }
    }
}

// --- picture ------------------------------------------------------------------------------

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

int shift_of(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// An xwd file of a true-colour window, 32 bits a pixel.
bool read_xwd(const char* path, Image& image, std::string& error) {
    const std::vector<unsigned char> file = read_bytes(path);
    if (file.size() < 100) {
        error = "not an xwd file";
        return false;
    }
    std::uint32_t field[25];
    for (int i = 0; i < 25; ++i)
        field[i] = big_endian(&file[static_cast<std::size_t>(4 * i)]);
    const std::uint32_t header_size = field[0], format = field[2], byte_order = field[7],
                        bits_per_pixel = field[11], bytes_per_line = field[12],
                        red_mask = field[14], green_mask = field[15], blue_mask = field[16],
                        colours = field[19];
    image.width = static_cast<int>(field[4]);
    image.height = static_cast<int>(field[5]);
    if (format != 2 || bits_per_pixel != 32) {
        error = "only 32-bit ZPixmap xwd files are read";
        return false;
    }
    const std::size_t start = header_size + colours * 12;
    if (file.size() < start + static_cast<std::size_t>(image.height) * bytes_per_line) {
        error = "xwd file cut short";
        return false;
    }
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = &file[start + y * bytes_per_line + 4 * x];
            const std::uint32_t v = byte_order == 0
                                        ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                           std::uint32_t{p[1]} << 8 | p[0])
                                        : big_endian(p);
            Rgb& px = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            px.r = static_cast<int>((v & red_mask) >> shift_of(red_mask));
            px.g = static_cast<int>((v & green_mask) >> shift_of(green_mask));
            px.b = static_cast<int>((v & blue_mask) >> shift_of(blue_mask));
        }
    }
    return true;
}

bool is_flesh(const Rgb& c) {
    return c.r > c.g && c.g > c.b && c.r - c.b >= 40 && c.r >= 60;
}
bool is_grey(const Rgb& c) {
    return std::abs(c.r - c.g) <= 6 && std::abs(c.g - c.b) <= 6 && c.r >= 24;
}

int check_picture(const char* path, int want_width, int want_height) {
    Image image;
    std::string error;
    if (!read_xwd(path, image, error))
        return fail(std::string(path) + ": " + error);
    std::printf("window %dx%d\n", image.width, image.height);
    int failures = 0;
    if (want_width > 0 && (image.width != want_width || image.height != want_height)) {
        std::fprintf(stderr, "desktop_probe: the window is %dx%d, not %dx%d\n", image.width,
                     image.height, want_width, want_height);
        ++failures;
    }
    // Where a 4:3 picture as large as fits, centred, stands.
    int pw = image.width;
    int ph = image.width * 3 / 4;
    if (ph > image.height) {
        ph = image.height;
        pw = image.height * 4 / 3;
    }
    const int x0 = (image.width - pw) / 2;
    const int y0 = (image.height - ph) / 2;
    std::printf("picture %dx%d at (%d, %d)\n", pw, ph, x0, y0);

    long lit_outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool inside = x >= x0 && x < x0 + pw && y >= y0 && y < y0 + ph;
            const Rgb& c = image.at(x, y);
            if (!inside && (c.r | c.g | c.b) != 0)
                ++lit_outside;
        }
    }
    if (lit_outside != 0) {
        std::fprintf(stderr, "desktop_probe: %ld pixels outside the 4:3 picture are not black\n",
                     lit_outside);
        ++failures;
    }

    // A screen pixel's colour in the window: the centre of its scaled cell.
    const auto screen = [&](int sx, int sy) -> const Rgb& {
        const int x = x0 + static_cast<int>((sx + 0.5) * pw / 320);
        const int y = y0 + static_cast<int>((sy + 0.5) * ph / 200);
        return image.at(x, y);
    };
    const auto share = [&](int sx1, int sy1, int sx2, int sy2, bool (*test)(const Rgb&)) {
        int hits = 0;
        int all = 0;
        for (int sy = sy1; sy <= sy2; ++sy) {
            for (int sx = sx1; sx <= sx2; ++sx) {
                hits += test(screen(sx, sy)) ? 1 : 0;
                ++all;
            }
        }
        return static_cast<double>(hits) / all;
    };
    // The faces: 49x66 at (85, 68) and (185, 68); the fire's square between and behind them.
    const double left_face = share(85, 68, 133, 133, is_flesh);
    const double right_face = share(185, 68, 233, 133, is_flesh);
    const double fire = share(134, 50, 184, 150, is_grey);
    std::printf("flesh left %.2f right %.2f, fire greys %.2f\n", left_face, right_face, fire);
    if (left_face < 0.4 || right_face < 0.4) {
        std::fprintf(stderr, "desktop_probe: the faces are not both there\n");
        ++failures;
    }
    if (fire < 0.05) {
        std::fprintf(stderr, "desktop_probe: no fire between the faces\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// --- even ---------------------------------------------------------------------------------

// Along one axis of `source` screen pixels over `target` device pixels: the screen pixel a
// device pixel lies wholly inside, or -1 for one over an edge (then `right` is the screen
// pixel right of the edge and `share` how much of the device pixel it covers).
struct AxisPlace {
    int inside = -1;
    int right = 0;
    double share = 0;
};

std::vector<AxisPlace> axis_places(int source, int target) {
    std::vector<AxisPlace> places(static_cast<std::size_t>(target));
    for (int d = 0; d < target; ++d) {
        const long begin = static_cast<long>(d) * source;  // in 1/target of a screen pixel
        const long end = begin + source;
        AxisPlace& place = places[static_cast<std::size_t>(d)];
        if (begin / target == (end - 1) / target) {
            place.inside = static_cast<int>(begin / target);
        } else {
            place.right = static_cast<int>(end / target);
            place.share =
                static_cast<double>(end - static_cast<long>(place.right) * target) / source;
        }
    }
    return places;
}

int check_even(const char* path, const std::string& scaling) {
    Image image;
    std::string error;
    if (!read_xwd(path, image, error))
        return fail(std::string(path) + ": " + error);
    const bool crisp = scaling == "crisp";
    // Where the picture stands: 4:3 as large as fits (sharp), or whole multiples of a screen
    // pixel, 5/6 as many across as down, as many rows as fit (crisp).
    int pw = image.width;
    int ph = image.width * 3 / 4;
    if (ph > image.height) {
        ph = image.height;
        pw = image.height * 4 / 3;
    }
    if (crisp) {
        const int down = std::max(1, image.height / 200);
        const int across = std::max(1, (10 * down + 6) / 12);
        pw = 320 * across;
        ph = 200 * down;
    }
    const int x0 = (image.width - pw) / 2;
    const int y0 = (image.height - ph) / 2;
    std::printf("%s picture %dx%d at (%d, %d)\n", scaling.c_str(), pw, ph, x0, y0);
    const std::vector<AxisPlace> across = axis_places(320, pw);
    const std::vector<AxisPlace> down = axis_places(200, ph);
    // Every screen pixel's colour, from the first device pixel wholly inside it; each of the
    // others wholly inside it must be the same.
    std::vector<Rgb> screen(320 * 200);
    std::vector<bool> seen(320 * 200, false);
    long unlike = 0;
    long lit_outside = 0;
    long lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.at(x, y);
            if (x < x0 || x >= x0 + pw || y < y0 || y >= y0 + ph) {
                lit_outside += (c.r | c.g | c.b) != 0 ? 1 : 0;
                continue;
            }
            lit += (c.r | c.g | c.b) != 0 ? 1 : 0;
            const AxisPlace& a = across[static_cast<std::size_t>(x - x0)];
            const AxisPlace& d = down[static_cast<std::size_t>(y - y0)];
            if (a.inside < 0 || d.inside < 0)
                continue;
            const std::size_t i = static_cast<std::size_t>(d.inside * 320 + a.inside);
            if (!seen[i]) {
                screen[i] = c;
                seen[i] = true;
            } else if (c.r != screen[i].r || c.g != screen[i].g || c.b != screen[i].b) {
                ++unlike;
            }
        }
    }
    int failures = 0;
    // The scene, not the black before it: its faces alone light a tenth of the picture.
    if (lit * 10 < static_cast<long>(pw) * ph) {
        std::fprintf(stderr, "desktop_probe: the scene is not there yet\n");
        ++failures;
    }
    if (lit_outside != 0) {
        std::fprintf(stderr, "desktop_probe: %ld pixels outside the picture are not black\n",
                     lit_outside);
        ++failures;
    }
    if (unlike != 0) {
        std::fprintf(
            stderr,
            "desktop_probe: %ld device pixels differ from the others of their screen pixel\n",
            unlike);
        ++failures;
    }
    if (std::count(seen.begin(), seen.end(), false) != 0) {
        std::fprintf(stderr, "desktop_probe: a screen pixel has no device pixel of its own\n");
        ++failures;
    }
    // An edge's device pixel: the two sides blended by the share each covers (a row's edge
    // alike, by rows); within a few levels for the graphics card's filter.
    long off = 0;
    long blended = 0;
    const auto near = [](double want, int got) { return std::abs(want - got) <= 3.0; };
    for (int y = y0; y < y0 + ph && failures == 0; ++y) {
        for (int x = x0; x < x0 + pw; ++x) {
            const AxisPlace& a = across[static_cast<std::size_t>(x - x0)];
            const AxisPlace& d = down[static_cast<std::size_t>(y - y0)];
            if ((a.inside < 0) == (d.inside < 0))
                continue;  // inside both, or a corner of four
            const Rgb& c = image.at(x, y);
            const bool column_edge = a.inside < 0;
            const int right = column_edge ? a.right : d.right;
            const double share = column_edge ? a.share : d.share;
            const int row = column_edge ? d.inside : 0;
            const int col = column_edge ? 0 : a.inside;
            const Rgb& before = column_edge
                                    ? screen[static_cast<std::size_t>(row * 320 + right - 1)]
                                    : screen[static_cast<std::size_t>((right - 1) * 320 + col)];
            const Rgb& after = column_edge ? screen[static_cast<std::size_t>(row * 320 + right)]
                                           : screen[static_cast<std::size_t>(right * 320 + col)];
            const double w = crisp ? 0 : share;
            const bool ok = near(before.r * (1 - w) + after.r * w, c.r) &&
                            near(before.g * (1 - w) + after.g * w, c.g) &&
                            near(before.b * (1 - w) + after.b * w, c.b);
            off += ok ? 0 : 1;
            const bool differs = before.r != after.r || before.g != after.g || before.b != after.b;
            blended += differs && (c.r != before.r || c.g != before.g || c.b != before.b) &&
                               (c.r != after.r || c.g != after.g || c.b != after.b)
                           ? 1
                           : 0;
        }
    }
    std::printf("edges: %ld device pixels off the blend, %ld blended\n", off, blended);
    if (off != 0) {
        std::fprintf(stderr,
                     "desktop_probe: %ld device pixels on edges are not the blend of their sides\n",
                     off);
        ++failures;
    }
    if (!crisp && blended == 0) {
        std::fprintf(stderr, "desktop_probe: no edge blends: not the sharp scale\n");
        ++failures;
    }
    if (crisp && blended != 0) {
        std::fprintf(stderr, "desktop_probe: a crisp picture blends\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// --- tones --------------------------------------------------------------------------------

constexpr int rate = 48000;
constexpr double samples_per_step = 16.0 * 2048.0 * rate / 1193182.0;  // 16 timer ticks

// The strongest frequency from 100 Hz to 3 kHz in samples [from, to).
double peak_hz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double best_hz = 0;
    double best = -1;
    for (double hz = 100; hz <= 3000; hz += 1) {
        double re = 0;
        double im = 0;
        const double w = 2 * M_PI * hz / rate;
        for (std::size_t n = from; n < to; ++n) {
            re += s[n] * std::cos(w * static_cast<double>(n));
            im += s[n] * std::sin(w * static_cast<double>(n));
        }
        const double power = re * re + im * im;
        if (power > best) {
            best = power;
            best_hz = hz;
        }
    }
    return best_hz;
}

int check_tones(const char* path, const std::vector<double>& expected) {
    const std::vector<unsigned char> bytes = read_bytes(path);
    std::vector<std::int16_t> s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    std::size_t start = 0;
    while (start < s.size() && std::abs(s[start]) < 1000)
        ++start;
    if (start == s.size())
        return fail(std::string(path) + ": no sound in " + std::to_string(s.size()) + " samples");
    std::printf("sound from sample %zu\n", start);
    int failures = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto from = start + static_cast<std::size_t>(i * samples_per_step) + 150;
        const auto to = start + static_cast<std::size_t>((i + 1) * samples_per_step) - 150;
        if (to > s.size())
            return fail("the recording ends before note " + std::to_string(i + 1));
        const double hz = peak_hz(s, from, to);
        const bool ok = std::abs(hz - expected[i]) <= expected[i] * 0.02;
        std::printf("note %zu: %.0f Hz (expected %.0f)%s\n", i + 1, hz, expected[i],
                    ok ? "" : " WRONG");
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

// The left face's screen pixels that no other part of the scene lights or covers but a
// star: x 87..104 (the fire's glow reaches no nearer), y 72..128.
int check_crt(const char* path) {
    Image image;
    std::string error;
    if (!read_xwd(path, image, error))
        return fail(std::string(path) + ": " + error);
    if (image.width != 1920 || image.height != 1080)
        return fail("the window is " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ", not 1920x1080");
    constexpr int width = 1440;
    constexpr int height = 1080;
    constexpr int left = (1920 - width) / 2;
    intro::HeadlessOptions options;
    options.escape_after_frames = 40;
    intro::HeadlessHost host(options);
    intro::VideoState shown;
    host.on_frame = [&](long, const intro::VideoState& video) { shown = video; };
    intro::run_program(host);
    std::vector<std::uint8_t> palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = intro::six_bit_to_eight(shown.palette[i] & 63);
    intro::CrtLook look(width, height, intro::shown_look(intro::LookChoice::crt, height));
    std::vector<std::uint8_t> reference(static_cast<std::size_t>(width) * height * 3);
    look.render(shown.screen.data(), palette.data(), reference.data());
    long pixels = 0;
    long near = 0;
    for (int y = 72 * height / 200; y < 129 * height / 200; ++y) {
        for (int x = 87 * width / 320; x < 105 * width / 320; ++x) {
            const std::uint8_t* want = &reference[(static_cast<std::size_t>(y) * width + x) * 3];
            const Rgb& got = image.at(left + x, y);
            ++pixels;
            near += std::abs(got.r - want[0]) <= 2 && std::abs(got.g - want[1]) <= 2 &&
                            std::abs(got.b - want[2]) <= 2
                        ? 1
                        : 0;
        }
    }
    std::printf("crt: %ld of %ld pixels of the face within 2 levels of the CPU reference\n", near,
                pixels);
    // The stars that pass differ from the reference's frame; any other picture (sharp, crisp,
    // a look that went wrong) is near it almost nowhere, its scanlines being elsewhere.
    if (near * 2 < pixels)
        return fail("the picture is not the CRT look's");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "close" && argc == 3)
        return close_window(argv[2]);
    if (command == "picture" && (argc == 3 || argc == 5)) {
        return check_picture(argv[2], argc == 5 ? std::atoi(argv[3]) : 0,
                             argc == 5 ? std::atoi(argv[4]) : 0);
    }
    if (command == "even" && argc == 4)
        return check_even(argv[2], argv[3]);
    if (command == "crt" && argc == 3)
        return check_crt(argv[2]);
    if (command == "windows" && argc == 2)
        return watch_windows();
    if (command == "tones" && argc > 3) {
        std::vector<double> expected;
        for (int i = 3; i < argc; ++i)
            expected.push_back(std::atof(argv[i]));
        return check_tones(argv[2], expected);
    }
    std::fprintf(stderr,
                 "usage: desktop_probe close WINDOW_ID | picture FILE.xwd [W H] | "
                 "even FILE.xwd sharp|crisp | crt FILE.xwd | "
                 "windows | tones FILE.raw HZ...\n");
    return 2;
}
