// SPDX-License-Identifier: MIT
// A platform for the music player's tests: no display, no clock, and a timer that runs one
// player tick whenever the player waits for one. It records the entries the ticks take and
// checks that the timer lock is used in balanced, non-nested pairs.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/quiet_platform.h"
#include "runtime/music_player.h"

namespace intro::testing {

class MusicTestPlatform : public QuietPlatform {
  public:
    explicit MusicTestPlatform(MusicPlayer& player) : player_(player) {}

    void lock_timer() override {
        EXPECT_EQ(lock_depth, 0) << "timer lock taken twice";
        ++lock_depth;
        bytes_at_lock_ = player_.bytes_used;
    }
    void unlock_timer() override {
        EXPECT_EQ(lock_depth, 1) << "timer unlocked without a lock";
        --lock_depth;
        bytes_queued_under_lock += player_.bytes_used - bytes_at_lock_;
    }
    void wait_timer_tick() override {
        EXPECT_EQ(lock_depth, 0) << "waiting for a tick with the timer held";
        if (++waits > 10'000'000)
            throw std::runtime_error("the player never got on");
        tick();
    }

    // One timer tick, as the host runs it.
    void tick() {
        if (const auto entry = player_tick(player_))
            taken.push_back(*entry);
    }

    std::vector<QueueEntry> taken;  // entries the ticks took, in order
    long waits = 0;
    int lock_depth = 0;
    int bytes_queued_under_lock = 0;

  private:
    MusicPlayer& player_;
    int bytes_at_lock_ = 0;
};

// The entries in the queue, oldest first, decoded from the ring's bytes.
inline std::vector<QueueEntry> queued_entries(const MusicPlayer& player) {
    std::vector<QueueEntry> entries;
    int at = player.read_position;
    auto next = [&] {
        const int byte = player.queue[static_cast<std::size_t>(at)];
        at = (at + 1) % MusicPlayer::queue_bytes;
        return byte;
    };
    for (int used = 0; used < player.bytes_used; used += MusicPlayer::entry_bytes) {
        QueueEntry entry;
        entry.kind = static_cast<std::uint8_t>(next());
        entry.duration_ticks = static_cast<std::uint16_t>(next());
        entry.duration_ticks = static_cast<std::uint16_t>(entry.duration_ticks | next() << 8);
        entry.divisor = static_cast<std::uint16_t>(next());
        entry.divisor = static_cast<std::uint16_t>(entry.divisor | next() << 8);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace intro::testing

// For comparing and printing entries in the tests (found by argument-dependent lookup).
namespace intro {

inline bool operator==(const QueueEntry& a, const QueueEntry& b) {
    return a.kind == b.kind && a.duration_ticks == b.duration_ticks && a.divisor == b.divisor;
}

inline void PrintTo(const QueueEntry& e, std::ostream* os) {
    *os << "{kind " << int{e.kind} << ", " << e.duration_ticks << " ticks, divisor " << e.divisor
        << "}";
}

}  // namespace intro
