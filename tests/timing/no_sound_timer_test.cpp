// SPDX-License-Identifier: MIT
// The music timer on a host's own clock: the ticks the clock says are due, each once, none
// while the program holds the lock, going on from the ticks run before it, without drift.
#include "timing/no_sound_timer.h"

#include <gtest/gtest.h>

#include "platform/quiet_platform.h"
#include "timing/machine_clock.h"

namespace intro {
namespace {

constexpr std::int64_t origin_ns = 5'000'000'123;

TEST(NoSoundTimer, RunsTheTicksTheClockSaysAreDue) {
    NoSoundTimer timer;
    MusicPlayer player;
    timer.run_due(&player, origin_ns);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.ticks_run(), 0) << "nothing before the start";

    timer.start(origin_ns, 100);
    EXPECT_EQ(timer.ticks_run(), 100);
    EXPECT_EQ(timer.next_tick_ns(), origin_ns + tick_time_ns(1));
    timer.run_due(&player, origin_ns + tick_time_ns(1) - 1);
    EXPECT_EQ(timer.ticks_run(), 100);
    timer.run_due(&player, origin_ns + tick_time_ns(1));
    EXPECT_EQ(timer.ticks_run(), 101) << "the first tick is due exactly at its time";
    timer.run_due(&player, origin_ns + tick_time_ns(3));
    EXPECT_EQ(timer.ticks_run(), 103);
    EXPECT_EQ(timer.next_tick_ns(), origin_ns + tick_time_ns(4));

    // An hour of looks a little over 1 ms apart: the count is the clock's, not the steps'.
    const std::int64_t hour_ns = 3600 * nanoseconds_per_second;
    for (std::int64_t t = tick_time_ns(3); t < hour_ns; t += 1'234'567)
        timer.run_due(&player, origin_ns + t);
    timer.run_due(&player, origin_ns + hour_ns);
    EXPECT_EQ(timer.ticks_run(), 100 + ticks_due(hour_ns));
}

TEST(NoSoundTimer, StoppedWhileTheSoundDeviceRunsAndStartedAgainFromItsCount) {
    NoSoundTimer timer;
    MusicPlayer player;
    timer.start(origin_ns, 0);
    timer.run_due(&player, origin_ns + tick_time_ns(10));
    timer.stop();
    EXPECT_FALSE(timer.running());
    timer.run_due(&player, origin_ns + tick_time_ns(50));
    EXPECT_EQ(timer.ticks_run(), 10) << "none while the device has the timer";

    // The device stands still again a while later: the count goes on from 10.
    const std::int64_t again_ns = origin_ns + tick_time_ns(500);
    timer.start(again_ns, timer.ticks_run());
    timer.run_due(&player, again_ns + tick_time_ns(2));
    EXPECT_EQ(timer.ticks_run(), 12);
}

TEST(NoSoundTimer, TheLockHoldsTheTicksOffUntilTheLastUnlock) {
    NoSoundTimer timer;
    MusicPlayer player;
    QuietPlatform platform;
    play_music(player, platform, "MB ML T255 L32 C D");  // two notes of 16 ticks
    timer.start(0, 0);

    timer.lock();
    timer.lock();
    timer.run_due(&player, tick_time_ns(20));
    EXPECT_EQ(timer.ticks_run(), 0);
    timer.unlock();
    timer.run_due(&player, tick_time_ns(20));
    EXPECT_EQ(timer.ticks_run(), 0) << "still held once";
    timer.unlock();
    timer.unlock();  // one too many: no harm, the next lock still holds
    timer.run_due(&player, tick_time_ns(20));
    EXPECT_EQ(timer.ticks_run(), 20) << "all that fell due meanwhile";
    EXPECT_EQ(music_queue_count(player), 0) << "the second note sounds from tick 17";

    timer.lock();
    timer.run_due(&player, tick_time_ns(40));
    EXPECT_EQ(timer.ticks_run(), 20);
    timer.unlock();
    timer.run_due(&player, tick_time_ns(40));
    EXPECT_EQ(timer.ticks_run(), 40);
    EXPECT_FALSE(player.started.load()) << "the queue ran dry and the player stopped";
}

}  // namespace
}  // namespace intro
