// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/music_player.h"
#include "runtime/program_end.h"
#include "runtime/text_console.h"
#include "tests/runtime/fake_platform.h"

namespace intro {
namespace {

// Ends a program while music is sounding and checks that the player is silenced and emptied and
// that the console text reaches the platform.
TEST(ProgramEnd, SilencesTheMusicThenShowsTheConsoleAndShutsDown) {
    MusicPlayer music;
    music.started = true;
    // The state is set by hand to agree with itself: three notes without gaps take 3 * 5 = 15
    // bytes.
    music.notes_waiting = 3;
    music.bytes_used = 15;
    music.tone = ToneState{true, 2711};
    TextConsole console;
    reset_text_screen(console);
    print_text(console, "closing", true);
    testing::FakePlatform platform;

    end_program(music, console, platform);

    EXPECT_FALSE(music.tone.speaker_on);
    EXPECT_EQ(music_queue_count(music), 0);
    EXPECT_EQ(music.bytes_used, 0);
    // Comparing the whole list fixes the order too: the timer is released before the console is
    // shown, and shutdown comes last.
    const std::vector<std::string> calls = {"lock_timer", "unlock_timer", "show_text_console",
                                            "shutdown"};
    EXPECT_EQ(platform.calls, calls);
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(console_plain_lines(platform.shown[0]), std::vector<std::string>{"closing"});
}

}  // namespace
}  // namespace intro
