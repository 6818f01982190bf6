// SPDX-License-Identifier: MIT
// The desktop host on a machine without a sound card: SDL's dummy sound driver (a device
// that plays into nothing at the sound card's pace) and a driver that does not exist (no
// device at all, the timer on the clock). Either way the host runs, and the music's queue
// drains at the player's rate, not faster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "runtime/music_player.h"
#include "tests/support/environment.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace intro {
namespace {

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr double ticks_per_second = 1193182.0 / 2048.0;

TEST(NoSound, TheQueueDrainsAtThePlayersRateWithoutASoundCard) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // what SDL's drivers keep until the process ends is theirs
#endif
    const struct {
        const char* driver;
        bool has_sound;
    } cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        test::set_environment("SDL_VIDEODRIVER", "offscreen");
        test::set_environment("SDL_AUDIODRIVER", c.driver);
        SdlHost host;
        MusicPlayer player;
        VideoState video;
        host.attach_music_player(player);
        ASSERT_TRUE(host.open_display(video));
        EXPECT_EQ(host.has_sound(), c.has_sound);

        // Twenty notes of 16 ticks: 320 ticks, about 0.55 s of music.
        const double start = monotonic_seconds();
        const std::int64_t first_tick = host.ticks_run();
        play_music(player, host, "MB ML T255 L32 O2" + std::string(20, 'A'));
        for (int i = 0; i < 100'000 && player.started.load(); ++i)
            host.wait_timer_tick();
        const double elapsed = monotonic_seconds() - start;
        const double ticks = static_cast<double>(host.ticks_run() - first_tick);

        EXPECT_FALSE(player.started.load()) << "the queue never drained";
        EXPECT_GE(ticks, 321);
        // A sound device fills a few buffers ahead of the clock (a buffer is about six
        // ticks); beyond that the ticks keep the clock's pace.
        EXPECT_LE(ticks, elapsed * ticks_per_second + 64) << elapsed << " s";
        EXPECT_EQ(music_queue_count(player), 0);
    }
    test::clear_environment("SDL_AUDIODRIVER");
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

}  // namespace
}  // namespace intro
