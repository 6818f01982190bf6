// SPDX-License-Identifier: MIT
// The intro's tune, played string after string the way the music feeder hands it over, and
// checked step by step against its bars.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/music_player.h"
#include "tests/runtime/music_test_platform.h"
#include "tests/support/music_score.h"

namespace intro {
namespace {

using testing::MusicTestPlatform;

const auto& score = test::music_score;

// The bars of the tune: pitch and octave per step, "-" for a rest.
const char* const bars[] = {
    "A1 E4 A2 E3 A1 E4 - - A1 E4 A2 E3 A1 - A2 -", "A1 E4 A2 E3 A1 E4 A2 - A1 E5 A2 E3 A1 - - -",
    "A1 E4 A2 E3 A1 - - - A1 E5 A2 E3 A1 - A2 -",  "A1 E4 A2 E3 A1 E4 - - A1 C4 A2 E3 A1 C4 A2 -",
    "C2 G4 C3 G3 C2 - - - C2 G4 C3 G3 C2 - C3 -",  "C2 - C3 G3 C2 - - - C2 E4 C3 G3 C2 - C3 -",
    "C2 E4 C3 G3 C2 - - - C2 C4 C3 G3 C2 - C3 -",  "C2 C4 C3 G3 C2 - - - C2 - C3 G3 C2 - C3 -",
    "D2 F4 D3 A3 D2 - - - D2 F4 D3 A3 D2 - D3 -",  "D2 F4 D3 A3 D2 - - - D2 - D3 A3 D2 - D3 -",
    "D2 F4 D3 A3 D2 - - - D2 - D3 A3 D2 - D3 -",   "D2 F4 D3 A3 D2 - - - D2 F4 D3 A3 D2 - D3 -",
    "F1 F4 F2 F2 F1 - - - F1 F4 F2 F2 F1 - F2 -",  "F1 F4 F2 F2 F1 - - - F1 F4 F2 F2 F1 - F2 -",
    "E1 E4 E2 E2 E1 - - - E1 E4 E2 E2 E1 - E2 -",  "E1 E4 E2 E2 E1 - - - E1 E4 E2 E2 E1 - E2 -",
};

const std::map<std::string, int> pitch_hz = {
    {"E1", 165}, {"F1", 175},  {"A1", 220},  {"C2", 262},  {"D2", 294},  {"E2", 330},
    {"F2", 349}, {"A2", 440},  {"C3", 523},  {"D3", 587},  {"E3", 659},  {"G3", 784},
    {"A3", 880}, {"C4", 1047}, {"E4", 1319}, {"F4", 1397}, {"G4", 1568}, {"E5", 2637},
};

std::vector<std::uint16_t> expected_divisors() {
    std::vector<std::uint16_t> divisors;
    for (const char* bar : bars) {
        std::istringstream steps(bar);
        std::string step;
        while (steps >> step)
            divisors.push_back(step == "-"
                                   ? silent_divisor
                                   : static_cast<std::uint16_t>(1193180 / pitch_hz.at(step)));
    }
    return divisors;
}

// Plays the score `passes` times from the start settings, topping the queue up whenever
// fewer than 10 notes wait, and returns every entry the player took.
std::vector<QueueEntry> play_score(int passes, long& waits_in_play) {
    MusicPlayer player;
    MusicTestPlatform platform(player);
    waits_in_play = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const char* text : score) {
            const long before = platform.waits;
            play_music(player, platform, text);
            waits_in_play += platform.waits - before;
            while (music_queue_count(player) >= 10)
                platform.tick();
        }
    }
    while (player.started)
        platform.tick();
    return platform.taken;
}

TEST(MusicScore, EveryStepIsOneSixteenTickEntryOfItsBar) {
    long waits = 0;
    const std::vector<QueueEntry> taken = play_score(2, waits);
    const std::vector<std::uint16_t> divisors = expected_divisors();
    ASSERT_EQ(divisors.size(), 256u);
    ASSERT_EQ(taken.size(), 2 * divisors.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i % 256) + " of pass " + std::to_string(i / 256));
        EXPECT_EQ(taken[i].kind, 1);  // legato: no gaps
        EXPECT_EQ(taken[i].duration_ticks, 16);
        EXPECT_EQ(taken[i].divisor, divisors[i % 256]);
    }
    // Topped up below 10 notes, the queue never fills: the strings never wait.
    EXPECT_EQ(waits, 0);
}

TEST(MusicScore, ItsStringsHoldSixteenThenTwentySteps) {
    MusicPlayer player;
    MusicTestPlatform platform(player);
    for (std::size_t i = 0; i < std::size(score); ++i) {
        const int before = music_queue_count(player);
        play_music(player, platform, score[i]);
        EXPECT_EQ(music_queue_count(player) - before, i == 0 ? 16 : 20) << "string " << i;
        while (player.started)
            platform.tick();
    }
    EXPECT_EQ(player.settings.octave, 0);
}

}  // namespace
}  // namespace intro
