// SPDX-License-Identifier: MIT
#include "hosts/picture/crt_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/picture/light_levels.h"
#include "platform/video_state.h"

namespace intro {
namespace {

struct Frame {
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(screen_bytes, 0);
    std::array<std::uint8_t, 768> palette{};
};

Frame flat(int level) {
    Frame frame;
    for (int c = 0; c < 3; ++c)
        frame.palette[c] = static_cast<std::uint8_t>(level);
    return frame;
}

// A screen of every colour in a scatter, with a palette of 6-bit levels as the display
// shows them.
Frame scattered() {
    Frame frame;
    std::uint32_t seed = 12345;
    for (auto& pixel : frame.screen) {
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>(seed >> 24);
    }
    for (std::size_t i = 0; i < frame.palette.size(); ++i)
        frame.palette[i] = six_bit_to_eight(static_cast<std::uint8_t>((i * 37 + i / 3) % 64));
    return frame;
}

std::vector<std::uint8_t> render(CrtLook& look, const Frame& frame) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(look.width()) * look.height() * 3);
    look.render(frame.screen.data(), frame.palette.data(), rgb.data());
    return rgb;
}

CrtParameters only(ShownLook level, bool beam, bool mask, bool glow) {
    CrtParameters p = crt_parameters(level);
    p.beam = beam;
    p.mask = mask;
    p.glow = glow;
    return p;
}

struct Size {
    int width;
    int height;
};

// The capture's sizes where the look shows (4:3 and 16:10 at its scales), and windows'.
constexpr Size look_sizes[] = {{1280, 960},  {1600, 1200}, {1920, 1440}, {2560, 1920}, {1280, 800},
                               {1920, 1200}, {2560, 1600}, {1440, 1080}, {1066, 800},  {1707, 1280},
                               {2880, 2160}, {3200, 2400}, {1000, 1000}};

TEST(LightLevels, EveryLevelComesBackFromItsLight) {
    for (int level = 0; level < 256; ++level) {
        if (level == 1)
            continue;  // the light of level 1 rounds to black's
        EXPECT_EQ(level_from_light(light_from_level(level)), level) << level;
    }
    // Between two levels' lights, the nearer level.
    for (int level = 2; level < 256; ++level) {
        const int below = light_from_level(level - 1);
        const int light = light_from_level(level);
        if (light - below >= 2) {
            EXPECT_EQ(level_from_light(below + (light - below) / 2 - 1 + (light - below) % 2),
                      level - 1)
                << level;
            EXPECT_EQ(level_from_light(below + (light - below + 1) / 2), level) << level;
        }
    }
}

TEST(CrtLook, ChosenByTheDevicePixelsEachScanlineGets) {
    struct Case {
        int height;
        ShownLook shown;
    };
    for (const Case& c :
         {Case{200, ShownLook::sharp}, Case{720, ShownLook::sharp}, Case{799, ShownLook::sharp},
          Case{800, ShownLook::crt_light}, Case{1080, ShownLook::crt_light},
          Case{1199, ShownLook::crt_light}, Case{1200, ShownLook::crt_full},
          Case{1440, ShownLook::crt_full}, Case{2160, ShownLook::crt_full}}) {
        EXPECT_EQ(shown_look(LookChoice::crt, c.height), c.shown) << c.height;
        EXPECT_EQ(shown_look(LookChoice::crisp, c.height), ShownLook::crisp);
        EXPECT_EQ(shown_look(LookChoice::sharp, c.height), ShownLook::sharp);
    }
}

// With the beam, the mask and the glow off only the curve there and back is left: the crisp
// picture comes back to the byte, at whole and at uneven sizes.
TEST(CrtLook, WithBeamMaskAndGlowOffGivesTheCrispPicture) {
    const Frame frame = scattered();
    for (const Size size :
         {Size{320, 200}, Size{1280, 960}, Size{1440, 1080}, Size{1920, 1440}, Size{1000, 777}}) {
        for (const ShownLook level : {ShownLook::crt_light, ShownLook::crt_full}) {
            CrtLook look(size.width, size.height, level, only(level, false, false, false));
            const std::vector<std::uint8_t> rgb = render(look, frame);
            int wrong = 0;
            for (int y = 0; y < size.height; ++y) {
                const int row = (2 * y + 1) * screen_height / (2 * size.height);
                for (int x = 0; x < size.width; ++x) {
                    const int column = (2 * x + 1) * screen_width / (2 * size.width);
                    const std::uint8_t index = frame.screen[row * screen_width + column];
                    for (int c = 0; c < 3; ++c) {
                        if (rgb[(static_cast<std::size_t>(y) * size.width + x) * 3 + c] !=
                            frame.palette[index * 3u + c])
                            ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << size.width << "x" << size.height;
        }
    }
}

// Down one column of a flat grey field, the beam's light rises and falls once a scanline.
TEST(CrtLook, DrawsFourHundredScanlinesAtEverySize) {
    for (const Size size : look_sizes) {
        const ShownLook level = shown_look(LookChoice::crt, size.height);
        ASSERT_NE(level, ShownLook::sharp);
        for (const int grey : {40, 120, 200}) {
            CrtLook look(size.width, size.height, level, only(level, true, false, false));
            const std::vector<std::uint8_t> rgb = render(look, flat(grey));
            const int x = size.width / 2;
            std::vector<int> column;
            for (int y = 0; y < size.height; ++y) {
                const int value = rgb[(static_cast<std::size_t>(y) * size.width + x) * 3 + 1];
                if (column.empty() || column.back() != value)
                    column.push_back(value);  // a run of equal rows counts once
            }
            int peaks = 0;
            for (std::size_t i = 0; i < column.size(); ++i) {
                const bool above_before = i == 0 || column[i] > column[i - 1];
                const bool above_after = i + 1 == column.size() || column[i] > column[i + 1];
                peaks += above_before && above_after ? 1 : 0;
            }
            EXPECT_EQ(peaks, scanlines) << size.width << "x" << size.height << " grey " << grey;
        }
    }
}

// With the beam and glow off a flat field shows the mask alone: its tile repeats exactly,
// and no shorter step along either axis repeats it.
TEST(CrtLook, TheMaskRepeatsAtItsPitch) {
    struct Case {
        Size size;
        int across;  // device pixels
        int down;
    };
    for (const Case& c :
         {Case{{1920, 1440}, 6, 4}, Case{{1600, 1200}, 6, 4}, Case{{2880, 2160}, 12, 8},
          Case{{3840, 2880}, 18, 12}, Case{{1440, 1080}, 2, 1}, Case{{1280, 960}, 2, 1}}) {
        const ShownLook level = shown_look(LookChoice::crt, c.size.height);
        CrtLook look(c.size.width, c.size.height, level, only(level, false, true, false));
        const std::vector<std::uint8_t> rgb = render(look, flat(150));
        const int w = c.size.width;
        auto at = [&](int x, int y) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
        };
        auto repeats = [&](int dx, int dy) {
            for (int y = 0; y + dy < 64; ++y)
                for (int x = 0; x + dx < 96; ++x)
                    if (at(x, y) != at(x + dx, y + dy))
                        return false;
            return true;
        };
        EXPECT_TRUE(repeats(c.across, 0)) << w;
        EXPECT_TRUE(repeats(0, c.down)) << w;
        for (int step = 1; step < c.across; ++step)
            EXPECT_FALSE(repeats(step, 0)) << w << " across " << step;
        for (int step = 1; step < c.down; ++step)
            EXPECT_FALSE(repeats(0, step)) << w << " down " << step;
    }
}

// One white pixel on black: its light reaches no device pixel farther than the glow's
// radius, the beam's edge and the bilinear step from its own square, and it does reach the
// dark pixels two screen pixels away (which the beam alone leaves black).
TEST(CrtLook, TheGlowReachesNoFartherThanItsRadius) {
    Frame frame;
    const int px = 160;
    const int py = 100;
    frame.screen[py * screen_width + px] = 1;
    for (int c = 0; c < 3; ++c)
        frame.palette[3 + c] = 255;
    for (const Size size : {Size{1920, 1440}, Size{1440, 1080}}) {
        const ShownLook level = shown_look(LookChoice::crt, size.height);
        for (const bool glow : {false, true}) {
            CrtLook look(size.width, size.height, level, only(level, true, true, glow));
            const std::vector<std::uint8_t> rgb = render(look, frame);
            const int reach = glow ? glow_radius + 1 : 1;
            bool lit_two_away = false;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    // The device pixel's centre in screen pixels, and its distance from the
                    // lit pixel's square.
                    const double sx = (x + 0.5) * screen_width / size.width;
                    const double sy = (y + 0.5) * screen_height / size.height;
                    const double dx = std::max({px - sx, sx - (px + 1), 0.0});
                    const double dy = std::max({py - sy, sy - (py + 1), 0.0});
                    const std::uint8_t* p =
                        &rgb[(static_cast<std::size_t>(y) * size.width + x) * 3];
                    const bool lit = p[0] + p[1] + p[2] > 0;
                    if (std::max(dx, dy) > reach) {
                        ASSERT_FALSE(lit) << x << "," << y << " glow " << glow;
                    }
                    if (lit && dx > 1.5 && dx < 2.5 && dy == 0)
                        lit_two_away = true;
                }
            }
            EXPECT_EQ(lit_two_away, glow) << size.height;
        }
    }
}

// A flat field keeps the light it has in the crisp picture: the beam and the mask are
// scaled to give it back and the glow is a share of it; only full white loses some, where
// the mask's own phosphors are cut at full light.
TEST(CrtLook, KeepsTheLightOfAFlatFieldNearTheCrispPicture) {
    for (const Size size : {Size{1920, 1440}, Size{1440, 1080}, Size{2880, 2160}}) {
        const ShownLook level = shown_look(LookChoice::crt, size.height);
        for (const int grey : {60, 128, 190, 255}) {
            CrtLook look(size.width, size.height, level);
            const std::vector<std::uint8_t> rgb = render(look, flat(grey));
            double light = 0;
            for (const std::uint8_t v : rgb)
                light += light_from_level(v);
            light /= static_cast<double>(rgb.size());
            const double kept = light / light_from_level(grey);
            if (grey < 255)
                EXPECT_NEAR(kept, 1.0, 0.02) << size.height << " grey " << grey;
            else
                EXPECT_GT(kept, 0.8) << size.height;
        }
    }
}

// The look is whole numbers only: the same bytes on every build. A change of this hash is a
// change of the look (look at the pictures before and after, and say why in the commit).
TEST(CrtLook, TheSameBytesAsEver) {
    const Frame frame = scattered();
    struct Case {
        Size size;
        std::uint64_t hash;
    };
    for (const Case& c : {Case{{1920, 1440}, 11026419334108057473ull},
                          Case{{1440, 1080}, 8954205252090195399ull}}) {
        CrtLook look(c.size.width, c.size.height, shown_look(LookChoice::crt, c.size.height));
        std::uint64_t hash = 14695981039346656037ull;
        for (const std::uint8_t v : render(look, frame))
            hash = (hash ^ v) * 1099511628211ull;
        EXPECT_EQ(hash, c.hash) << c.size.height;
    }
}

}  // namespace
}  // namespace intro
