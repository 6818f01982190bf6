// SPDX-License-Identifier: MIT
// `intro --terminal` needs a terminal on standard output: without one it says so in one line
// and exits with 2, writing nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/apps/processes/run_process.h"

namespace intro::test {
namespace {

#if INTRO_HAVE_TERMINAL
TEST(TerminalOption, WithoutATerminalOnStandardOutputItSaysSoInOneLineAndExitsWith2) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        StandardOutput output;
    } cases[] = {
        {"a pipe", {"--terminal"}, StandardOutput::captured},
        {"a closed standard output", {"--terminal"}, StandardOutput::closed},
        {"a forced form",
         {"--terminal=sixel", "--colors=256", "--no-sound"},
         StandardOutput::captured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_process(INTRO_PATH, c.args, {}, false, c.output);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("terminal"), std::string::npos) << result.err;
    }
}
#else
TEST(TerminalOption, WithoutATerminalOnStandardOutputItSaysSoInOneLineAndExitsWith2) {
    GTEST_SKIP() << "intro is built without its terminal host (libchafa missing)";
}
#endif

}  // namespace
}  // namespace intro::test
