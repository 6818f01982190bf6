// SPDX-License-Identifier: MIT
// The two programs with a standard output that cannot be written: closed (`>&-`) or a pipe
// whose reader has gone (`| head -c 0`). The closing screen's write fails quietly and the
// program still ends with exit code 0, and nothing it writes elsewhere is touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/apps/processes/run_process.h"

namespace intro::test {
namespace {

using Output = StandardOutput;

ProcessResult run_with_output(Output output, const std::string& program,
                              const std::vector<std::string>& args,
                              const std::vector<std::string>& environment) {
    return run_process(program, args, environment, true, output);
}

// No display for intro: only the closing screen, written to the broken output.
const std::vector<std::string> no_display = {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=/nonexistent"};

TEST(StandardOutputFaults, AnUnwritableOutputIsQuietAndTheExitCodeStaysZero) {
    const struct {
        const char* what;
        std::string program;
        std::vector<std::string> args;
    } programs[] = {
        {"intro-capture", INTRO_CAPTURE_PATH, {"--frames", "10"}},
#ifndef _WIN32
        // On Windows intro always has a desktop, and its window: the smoke test runs it.
        {"intro", INTRO_PATH, {}},
#endif
    };
    for (const auto& p : programs) {
        for (const Output output : {Output::closed, Output::broken_pipe}) {
            SCOPED_TRACE(std::string(p.what) +
                         (output == Output::closed ? ", closed" : ", broken pipe"));
            const ProcessResult ended = run_with_output(output, p.program, p.args, no_display);
            EXPECT_EQ(ended.exit_code, 0) << ended.err;
            EXPECT_EQ(ended.err.find("Broken pipe"), std::string::npos) << ended.err;
            EXPECT_EQ(ended.err.find("Bad file descriptor"), std::string::npos) << ended.err;
        }
    }
}

// With standard output closed, the first file the program opens would take its number and
// receive the closing screen, unless the program keeps the standard descriptors open
// (keep_standard_descriptors_open) before it opens anything.
TEST(StandardOutputFaults, AClosedOutputLeavesTheCaptureFilesAlone) {
    const std::string notes = temp_path("fault-notes.txt");
    const ProcessResult ended = run_with_output(
        Output::closed, INTRO_CAPTURE_PATH, {"--frames", "10", "--dump-notes", notes}, no_display);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    const std::string log = read_file(notes);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("GRUMFLAX"), std::string::npos) << "the closing screen is in the file";
    EXPECT_EQ(log.find_first_not_of("0123456789 \n"), std::string::npos) << log.substr(0, 200);
    std::remove(notes.c_str());
}

}  // namespace
}  // namespace intro::test
