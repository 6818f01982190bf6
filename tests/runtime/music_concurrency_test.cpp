// SPDX-License-Identifier: MIT
// The music player used as on the desktop: a second thread runs player_tick in bursts, the
// way the sound card's callback does, holding a mutex that stands in for the audio device's
// lock, while the program's thread queues strings, reads music_queue_count and waits. Run
// under ThreadSanitizer (the tsan preset) this shows whether the shared state is guarded;
// in every build it checks that no entry is lost, doubled or torn on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/quiet_platform.h"
#include "runtime/music_player.h"
#include "tests/runtime/music_test_platform.h"
#include "tests/support/music_score.h"

namespace intro {
namespace {

using namespace std::chrono_literals;

const auto& score = test::music_score;

// A host whose timer is a thread of its own: every burst it takes the lock, runs a few
// ticks and lets go, as a sound card's callback renders a buffer.
class ThreadedTimerPlatform : public QuietPlatform {
  public:
    explicit ThreadedTimerPlatform(MusicPlayer& player) : player_(player) {}
    ~ThreadedTimerPlatform() override { stop(); }

    void start(int ticks_per_burst, std::chrono::microseconds pause) {
        timer_ = std::thread([this, ticks_per_burst, pause] {
            while (!stopping_.load()) {
                {
                    std::lock_guard lock(mutex_);
                    for (int i = 0; i < ticks_per_burst; ++i) {
                        ++ticks_;
                        if (const auto entry = player_tick(player_))
                            taken_.push_back(*entry);
                    }
                }
                ticked_.notify_all();
                std::this_thread::sleep_for(pause);
            }
        });
    }
    void stop() {
        stopping_.store(true);
        if (timer_.joinable())
            timer_.join();
    }

    void lock_timer() override { mutex_.lock(); }
    void unlock_timer() override { mutex_.unlock(); }
    void wait_timer_tick() override {
        ++waits;
        std::unique_lock lock(mutex_);
        const long seen = ticks_;
        ticked_.wait(lock, [&] { return ticks_ > seen; });
    }

    // The entries the timer took, read once it has stopped or under the lock.
    std::vector<QueueEntry> taken() {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    bool player_started() { return player_.started.load(); }

    long waits = 0;  // program thread only

  private:
    MusicPlayer& player_;
    std::mutex mutex_;
    std::condition_variable ticked_;
    long ticks_ = 0;                 // under mutex_
    std::vector<QueueEntry> taken_;  // under mutex_
    std::atomic<bool> stopping_{false};
    std::thread timer_;
};

// What a player takes from these strings, played one after another on one thread.
std::vector<QueueEntry> entries_of(const std::vector<std::string>& strings) {
    MusicPlayer player;
    testing::MusicTestPlatform platform(player);
    for (const std::string& text : strings) {
        play_music(player, platform, text);
        while (player.started.load())
            platform.tick();
    }
    return platform.taken;
}

// Waits on the program's thread, through the platform, until the player has stopped.
void wait_until_drained(ThreadedTimerPlatform& platform) {
    for (int i = 0; i < 1'000'000 && platform.player_started(); ++i)
        platform.wait_timer_tick();
    ASSERT_FALSE(platform.player_started()) << "the queue never drained";
}

TEST(MusicConcurrency, FeederKeepsTheTimerThreadFedWithEveryEntryInOrder) {
    MusicPlayer player;
    ThreadedTimerPlatform platform(player);
    platform.start(6, 100us);

    // The feeder's way: poll the count as the fire pass does and hand over the next
    // string whenever fewer than 10 notes wait; three passes of these strings.
    std::vector<std::string> played;
    int most_waiting = 0;
    while (played.size() < 3 * std::size(score)) {
        const int waiting = music_queue_count(player);
        most_waiting = std::max(most_waiting, waiting);
        if (waiting < 10) {
            played.emplace_back(score[played.size() % std::size(score)]);
            play_music(player, platform, played.back());
        }
    }
    const long waits_while_feeding = platform.waits;
    wait_until_drained(platform);
    platform.stop();

    EXPECT_LE(most_waiting, 29);
    EXPECT_EQ(waits_while_feeding, 0) << "the queue always had room";
    EXPECT_EQ(platform.taken(), entries_of(played));
    EXPECT_EQ(music_queue_count(player), 0);
}

TEST(MusicConcurrency, ForegroundAndFullQueueWaitsEndAsTheTimerThreadPlays) {
    MusicPlayer player;
    ThreadedTimerPlatform platform(player);
    platform.start(4, 50us);

    // 60 short notes: the queue fills at 38 entries and the rest wait for room; foreground
    // mode then waits until at most the last note is left.
    const std::string text = "MFT255L64ML" + std::string(60, 'C');
    play_music(player, platform, text);
    EXPECT_LE(music_queue_count(player), 1);
    EXPECT_LE(player.ticks_left.load(), 1);
    EXPECT_GT(platform.waits, 0);
    wait_until_drained(platform);
    platform.stop();

    EXPECT_EQ(platform.taken(), entries_of({text}));
}

TEST(MusicConcurrency, EndingTheProgramStopsTheTimerThreadsPlaying) {
    MusicPlayer player;
    ThreadedTimerPlatform platform(player);
    platform.start(2, 50us);
    play_music(player, platform, "MBT32L1ML" + std::string(30, 'A'));
    platform.wait_timer_tick();

    // As end_program does it: the queue emptied and the speaker off under the timer lock.
    platform.lock_timer();
    stop_player(player);
    platform.unlock_timer();
    const std::size_t taken_at_end = platform.taken().size();
    for (int i = 0; i < 20; ++i)
        platform.wait_timer_tick();
    platform.stop();

    EXPECT_EQ(platform.taken().size(), taken_at_end) << "nothing plays after the end";
    EXPECT_FALSE(player.started.load());
    EXPECT_FALSE(player.tone.speaker_on);
    EXPECT_EQ(music_queue_count(player), 0);
}

}  // namespace
}  // namespace intro
