// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error_trap.h"
#include "runtime/text_console.h"
#include "tests/runtime/fake_platform.h"

namespace intro {
namespace {

// Taking an error needs an armed trap that isn't already handling one. The first success sets
// handling_error, which makes the next attempt fail.
TEST(ErrorTrap, TakesOneErrorWhileArmed) {
    ErrorTrap trap;
    EXPECT_FALSE(trap_takes_error(trap));  // no resume point yet: fatal
    arm_error_trap(trap);
    EXPECT_TRUE(trap_takes_error(trap));
    EXPECT_TRUE(trap.handling_error);
    EXPECT_FALSE(trap_takes_error(trap));  // a second error while handling: fatal
}

TEST(ErrorTrap, DisarmedTrapTakesNothing) {
    ErrorTrap trap;
    arm_error_trap(trap);
    disarm_error_trap(trap);
    EXPECT_FALSE(trap.armed);
    EXPECT_FALSE(trap_takes_error(trap));
    // A refused error must not mark the trap as handling one.
    EXPECT_FALSE(trap.handling_error);
}

// The handled error is passed to the disarming call, which throws it again, so it isn't lost when
// the trap goes away.
TEST(ErrorTrap, DisarmingWhileHandlingRaisesTheHandledError) {
    ErrorTrap trap;
    arm_error_trap(trap);
    // Disarming throws only in the handling state, so the test stops here if that state wasn't
    // reached.
    ASSERT_TRUE(trap_takes_error(trap));
    const RuntimeError handled(ErrorCode::out_of_memory);
    try {
        disarm_error_trap(trap, &handled);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::out_of_memory);
    }
}

// Gives each test a console that already holds a line of text, to show that the report goes below
// it and doesn't replace it.
class FatalReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_text_screen(console);
        clear_console(console);
        print_text(console, "closing", false);
    }
    TextConsole console;
    testing::FakePlatform platform;
};

TEST_F(FatalReportTest, AtAnInteractiveConsolePromptsAndWaits) {
    platform.interactive = true;
    report_fatal_error(RuntimeError(ErrorCode::illegal_function_call), console, platform);
    // The order matters: the console is shown before the wait, so the prompt is visible while the
    // key is awaited.
    const std::vector<std::string> calls = {"show_text_console", "wait_for_key"};
    EXPECT_EQ(platform.calls, calls);
    const std::vector<std::string> shown = {
        "closing",
        "Illegal function call in module DEMO at address 0000:1A2B",
        "",
        "Hit any key to return to system",
    };
    ASSERT_EQ(platform.shown.size(), 1u);
    // The platform stored a copy of the console when it was shown, so this is the text as it stood
    // before the key.
    EXPECT_EQ(console_plain_lines(platform.shown[0]), shown);
    // The line break after the key.
    EXPECT_EQ(console.cursor_row, 5);
    // With four lines on the screen, the break puts the cursor at the start of the fifth.
    EXPECT_EQ(console.cursor_column, 1);
}

// The fake platform isn't interactive unless a test sets it, so this one takes the redirected
// path.
TEST_F(FatalReportTest, RedirectedLeavesOutThePromptAndTheWait) {
    report_fatal_error(RuntimeError(ErrorCode::overflow), console, platform);
    EXPECT_TRUE(platform.calls.empty());  // end_program shows the console
    const std::vector<std::string> lines = {
        "closing",
        "Overflow in module DEMO at address 0000:1A2B",
    };
    // Nothing was shown, so the text is read from the console itself.
    EXPECT_EQ(console_plain_lines(console), lines);
}

}  // namespace
}  // namespace intro
