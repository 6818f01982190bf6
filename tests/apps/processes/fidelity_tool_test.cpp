// SPDX-License-Identifier: MIT
// terminal-fidelity as a process: what it cannot read or write is one line and exit code 1
// (never an abort, never 0), and a rectangle off the screen is a bad command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"

namespace intro::test {
namespace {

#ifdef INTRO_FIDELITY_PATH
TEST(FidelityTool, WhatCannotBeReadOrWrittenIsAFailureInOneLine) {
    const ScratchDirectory dir;
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string says;
    };
    std::vector<Case> cases = {
        {{"stream", dir / "folder"}, 1, "cannot read " + dir / "folder" + ": Is a directory"},
        {{"stream", dir / "missing"}, 1, "cannot read " + dir / "missing" + ": No such file"},
        {{"ours", "--count", "1", "--rect", "100,30,30,20"},
         2,
         "--rect 100,30,30,20 reaches beyond the screen of 120x40 cells"},
        {{"ours", "--count", "1", "--rect", "1,1,80,24", "--size", "80x23"},
         2,
         "reaches beyond the screen of 80x23 cells"},
    };
    if (std::filesystem::exists("/dev/full")) {
        cases.push_back(
            {{"ours", "--count", "2", "--save", "/dev/full"}, 1, "cannot write /dev/full"});
        cases.push_back(
            {{"ours", "--count", "1", "--picture", "/dev/full"}, 1, "cannot write /dev/full"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProcessResult r = run_process(INTRO_FIDELITY_PATH, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_TRUE(r.err.starts_with("terminal-fidelity: ")) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The rectangle that fits, at the screen's edge, is measured.
    const ProcessResult fits =
        run_process(INTRO_FIDELITY_PATH, {"ours", "--count", "1", "--rect", "41,1,80,40"});
    EXPECT_EQ(fits.exit_code, 0) << fits.err;
    EXPECT_NE(fits.out.find("picture 80x40 cells"), std::string::npos) << fits.out;
}
#endif

}  // namespace
}  // namespace intro::test
