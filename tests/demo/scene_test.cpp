// SPDX-License-Identifier: MIT
// The whole scene on the headless host: ESC before the first frame, other keys dropped,
// the music starting in the first frame, the faces in front of the fire, the ticks past
// midnight, and one run hashed frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/fire_setup.h"
#include "demo/scene.h"
#include "runtime/seconds_since_midnight.h"
#include "scene_fixture.h"

namespace intro {
namespace {

using testing::SceneRig;

constexpr int face_width = 49, face_height = 66;
constexpr int face_xs[] = {85, 185};
constexpr int face_y = 68;

std::uint8_t face_pixel(const Demo& demo, int i, int j) {
    return demo.face_sprite[static_cast<std::size_t>(4 + j * face_width + i)];
}

// A black screen with the two faces ORed onto it.
std::array<std::uint8_t, screen_bytes> faces_only(const Demo& demo) {
    std::array<std::uint8_t, screen_bytes> screen{};
    for (int x0 : face_xs)
        for (int j = 0; j < face_height; ++j)
            for (int i = 0; i < face_width; ++i)
                if (face_pixel(demo, i, j) != 255)
                    screen[static_cast<std::size_t>((face_y + j) * screen_width + x0 + i)] =
                        face_pixel(demo, i, j);
    return screen;
}

TEST(Scene, EscapeWaitingBeforeTheFirstFrame) {
    HeadlessOptions options;
    options.escape_after_frames = 0;
    SceneRig rig(options);
    rig.prepare();
    run_scene(rig.demo);
    EXPECT_EQ(rig.host.frames_finished(), 0);
    // The first frame transformed and burnt, then read ESC: only the faces were drawn.
    EXPECT_EQ(rig.demo.kit.video.screen, faces_only(rig.demo));
    EXPECT_NE(rig.demo.kit.video.screen, decltype(rig.demo.kit.video.screen){});
    EXPECT_TRUE(std::equal(rig.demo.kit.video.palette.begin(), rig.demo.kit.video.palette.end(),
                           rig.demo.palette_image().begin()))
        << "the palette was never pulsed";
    EXPECT_EQ(music_queue_count(rig.demo.music), 0) << "the fire pass never ran";
}

TEST(Scene, OtherKeysAreTakenOnePerFrame) {
    SceneRig rig;
    rig.prepare();
    rig.host.push_key(Key{'a', 0x1E});
    rig.host.push_key(Key{0, 0x3B});  // a function key: code 0 and a scan code
    rig.host.push_key(Key{'q', 0x10});
    rig.host.push_key(escape_key);
    run_scene(rig.demo);
    EXPECT_EQ(rig.host.frames_finished(), 3);
}

TEST(Scene, FirstFrameQueuesTheScoresFirstString) {
    SceneRig rig;
    rig.prepare();
    set_up_scene(rig.demo, rig.scene);
    DataStream look_ahead = rig.demo.stream;
    std::string next;
    read_string(look_ahead, next);
    const std::string first = "MBmlt255l32o4o1Ao4Eo2A>Eo1Ao4Eo0N0N0>Ao4Eo2A>Eo1A<N0o2Ao0N0";
    EXPECT_EQ(next, first) << "the set-up leaves the cursor on the score";

    ASSERT_TRUE(run_frame(rig.demo, rig.scene));
    // 16 notes waited after the first cell, so no other string followed in this frame.
    EXPECT_EQ(rig.scene.music_string, first);
    EXPECT_EQ(rig.scene.angle_a, 351);
    EXPECT_EQ(rig.host.frames_finished(), 1);
    release_scene(rig.scene);
    EXPECT_FALSE(rig.scene.heat_grid.exists);
    EXPECT_TRUE(rig.scene.scroll_text.empty());
}

TEST(Scene, FacesStayInFrontOfTheFire) {
    SceneRig rig;
    rig.prepare();
    set_up_scene(rig.demo, rig.scene);
    for (int frame = 0; frame < 200; ++frame)
        ASSERT_TRUE(run_frame(rig.demo, rig.scene));
    int cells_under_faces = 0;
    for (int x0 : face_xs) {
        for (int j = 0; j < face_height; ++j) {
            for (int i = 0; i < face_width; ++i) {
                const int x = x0 + i, y = face_y + j;
                const std::uint8_t own = face_pixel(rig.demo, i, j);
                if (own == 255 || own == 0)
                    continue;
                ASSERT_EQ(rig.pixel(x, y), own) << x << "," << y;
                if (x >= fire_left && x <= fire_right) {
                    ASSERT_EQ(rig.scene.heat_grid(x, y), 0) << x << "," << y;
                    ++cells_under_faces;
                }
            }
        }
    }
    EXPECT_GT(cells_under_faces, 500);
}

// Seconds on a clock that does not fall back at midnight.
double continuous_seconds(float reading) {
    return reading < 43200 ? reading + 86400.0 : reading;
}

TEST(Scene, TicksGoOnPastMidnight) {
    HeadlessOptions options;
    options.start = TimeOfDay{23, 59, 58, 0};
    SceneRig rig(options);
    rig.prepare();
    set_up_scene(rig.demo, rig.scene);

    std::vector<double> ticks;
    std::vector<int> amounts_after_midnight;
    float last_tick = rig.scene.tick_time;
    const double first_tick = continuous_seconds(last_tick);
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_TRUE(run_frame(rig.demo, rig.scene));
        if (rig.scene.tick_time != last_tick) {
            last_tick = rig.scene.tick_time;
            ticks.push_back(continuous_seconds(last_tick));
            if (last_tick < 43200)
                amounts_after_midnight.push_back(rig.scene.dim_amount);
        }
    }
    const float end = seconds_since_midnight(rig.host.time_of_day());
    ASSERT_LT(end, 10.0f) << "the run passed midnight";
    ASSERT_GT(end, 5.0f);

    // Ticks every 0.1 to 0.2 s from start to end, across midnight too.
    ASSERT_GT(ticks.size(), 60u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GT(ticks[i] - ticks[i - 1], 0.1) << i;
        EXPECT_LT(ticks[i] - ticks[i - 1], 0.2) << i;
    }
    EXPECT_GT(ticks.back(), 86400.0 + 5.0);
    // dim_amount keeps cycling and the logo keeps moving at 32 pixels a second.
    ASSERT_GT(amounts_after_midnight.size(), 40u);
    for (std::size_t i = 1; i < amounts_after_midnight.size(); ++i)
        EXPECT_EQ(std::abs(amounts_after_midnight[i] - amounts_after_midnight[i - 1]), 10) << i;
    const double travelled = 320.0 - rig.scene.logo_x;
    EXPECT_NEAR(travelled, 32.0 * (ticks.back() - first_tick), 0.5);
}

// Every frame of a run from noon, screen and palette, hashed in order. A change to this
// number is a change of what the intro shows: say in the commit message why it changed.
TEST(Scene, GoldenRunFromNoon) {
    HeadlessOptions options;
    options.start = TimeOfDay{12, 0, 0, 0};
    options.escape_after_frames = 700;
    HeadlessHost host(options);
    testing::Fnv1a hash;
    host.on_frame = [&](long, const VideoState& video) {
        hash.add(video.screen);
        hash.add(video.palette);
    };
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.frames_finished(), 700);
    EXPECT_EQ(hash.value, 0xde218499f707b2cfULL);
}

}  // namespace
}  // namespace intro
