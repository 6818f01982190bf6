// SPDX-License-Identifier: MIT
// The timer's steps: every due tick once, in order, the player ticked only while started.
#include "timing/timer_ticks.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/quiet_platform.h"

namespace intro {
namespace {

TEST(TimerTicks, RunsEachDueTickOnceInOrderWhileThePlayerIsStarted) {
    MusicPlayer player;
    QuietPlatform timer;
    std::int64_t done = 0;
    std::vector<std::int64_t> ran;
    const auto record = [&](std::int64_t j, const std::optional<QueueEntry>&) { ran.push_back(j); };

    run_due_ticks(&player, done, 3, record);  // stopped: counted, not run
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(ran.empty());

    play_music(player, timer, "MB ML T255 L32 C");  // one note of 16 ticks
    run_due_ticks(&player, done, 3, record);        // nothing new is due
    run_due_ticks(&player, done, 2, record);        // nor when asked for the past
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(ran.empty());

    std::vector<bool> took;
    run_due_ticks(&player, done, 6, [&](std::int64_t j, const std::optional<QueueEntry>& taken) {
        ran.push_back(j);
        took.push_back(taken.has_value());
    });
    EXPECT_EQ(ran, (std::vector<std::int64_t>{4, 5, 6}));
    EXPECT_EQ(took, (std::vector<bool>{true, false, false}));

    // Without a player the ticks are counted only.
    run_due_ticks(nullptr, done, 10);
    EXPECT_EQ(done, 10);
}

}  // namespace
}  // namespace intro
