// SPDX-License-Identifier: MIT
// A child process with a pipe to its standard input: its arguments arrive exactly as given
// (on Windows through the command line's quoting), the input whole, its messages in the
// log, its exit code back; a child that stopped reading makes writes fail, not the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/os/child_process.h"
#include "hosts/os/file_system.h"
#include "hosts/os/standard_descriptors.h"

namespace intro {
namespace {

const std::string child_program = std::string("./") + INTRO_OS_TEST_CHILD;

std::string scratch_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("intro-os-test-" + std::to_string(process_id()) + "-" + name))
        .string();
}

std::string contents(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string read_log(std::FILE* log) {
    std::rewind(log);
    std::string text;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, log)) > 0)
        text.append(buffer, n);
    return text;
}

TEST(ChildProcess, ArgumentsInputLogAndExitCodeGoThroughExactly) {
    // Blanks, quotes, backslashes before quotes and at the end, an empty argument and
    // letters outside ASCII: what a command line must quote right.
    const std::vector<std::string> tricky = {
        "plain",  "two words", "",          "say \"hi\"", "back\\slash",
        "tail\\", "\\\"",      "tab\there", "a\\\\\"b",   "caf\xc3\xa9 \xe2\x82\xac"};
    const std::string out = scratch_file("child-out");
    std::vector<std::string> args = {out, "7"};
    args.insert(args.end(), tricky.begin(), tricky.end());

    std::FILE* log = open_temporary_log();
    ASSERT_NE(log, nullptr);
    ChildProcess child;
    ASSERT_EQ(child.start(child_program, args, log), 0);
    std::string input(200'000, '\0');
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>(i * 7 + 3);  // every byte value, '\n' and ^Z among them
    EXPECT_EQ(child.write(input.data(), input.size()), 0);
    const ChildExit exit = child.wait();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 7);
    EXPECT_FALSE(child.running());

    std::string expected;
    for (const std::string& a : tricky)
        expected += a + '\0';
    expected += input;
    EXPECT_EQ(contents(out), expected);
    EXPECT_NE(read_log(log).find("message for the log"), std::string::npos);
    std::fclose(log);
    remove_file(out);
}

TEST(ChildProcess, AMissingProgramIsAnErrorCode) {
    ChildProcess child;
    EXPECT_NE(child.start("./no-such-program-here", {}, nullptr), 0);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.write("x", 1), EPIPE);
}

TEST(ChildProcess, WritesToAChildThatEndedFailQuietly) {
    report_broken_pipes_as_errors();
    ChildProcess child;
    // Its first argument is missing: it ends at once without reading.
    ASSERT_EQ(child.start(child_program, {}, nullptr), 0);
    const std::string block(1 << 16, 'x');
    int error = 0;
    for (int i = 0; i < 64 && error == 0; ++i)
        error = child.write(block.data(), block.size());
    EXPECT_EQ(error, EPIPE);
    const ChildExit exit = child.wait();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 100);
}

TEST(ChildProcess, KillEndsAChildThatWaitsForInput) {
    const std::string out = scratch_file("killed-out");
    ChildProcess child;
    ASSERT_EQ(child.start(child_program, {out, "0"}, nullptr), 0);
    child.kill();
    EXPECT_FALSE(child.running());
    remove_file(out);
}

}  // namespace
}  // namespace intro
