// SPDX-License-Identifier: MIT
// intro-capture and intro run as the user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/command-line/command_line.h"
#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"
#include "tests/support/closing_screen.h"

namespace intro::test {
namespace {

// Starts the built programs as child processes and judges them by exit code, standard output,
// standard error and the files they leave. The codes tell the outcomes apart: 0 for a run that
// worked, 2 for a command line that makes no sense, 1 for an output that cannot be written. A run
// of frames ends by printing the closing screen, while --dump-stream and --help take other paths.
TEST(CaptureApp, DumpsTenFramesReproducibly) {
    const std::string first = temp_path("frames-1.bin");
    const std::string second = temp_path("frames-2.bin");
    const ProcessResult a =
        run_process(INTRO_CAPTURE_PATH, {"--frames", "10", "--dump-frames", first});
    const ProcessResult b =
        run_process(INTRO_CAPTURE_PATH, {"--frames", "10", "--dump-frames", second});
    EXPECT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.out, closing_screen_text);
    const std::string frames = read_file(first);
    // Ten records of 64768 bytes with nothing before or between them.
    EXPECT_EQ(frames.size(), 10u * 64768u);
    EXPECT_TRUE(frames == read_file(second)) << "two runs differ";
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(CaptureApp, DumpsTheEmbeddedStream) {
    const std::string path = temp_path("stream.bin");
    const ProcessResult r = run_process(INTRO_CAPTURE_PATH, {"--dump-stream", path});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Dumping the stream runs no frames, so no closing screen is printed either.
    EXPECT_EQ(r.out, "");
    const std::string stream = read_file(path);
    // Needed before the reads below: with fewer than 3 bytes, size() - 3 would wrap round.
    ASSERT_GE(stream.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 48);  // the first block
    EXPECT_EQ(stream.substr(stream.size() - 3), std::string("\xFF\xFF\x01", 3));
    std::remove(path.c_str());
}

TEST(CaptureApp, BadCommandLinesSayWhatIsWrong) {
    // A missing value, a word and a negative number for a count, an hour past 24, a time without
    // its seconds, an unknown option, and --png without its folder.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},         {"--frames", "ten"}, {"--frames", "-1"}, {"--start", "25:00:00.00"},
        {"--start", "12:00"}, {"--bogus"},         {"--png"},
    };
    for (const auto& args : bad) {
        const ProcessResult r = run_process(INTRO_CAPTURE_PATH, args);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        // One newline means one line of message, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ProcessResult help = run_process(INTRO_CAPTURE_PATH, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--frames"), std::string::npos);
}

TEST(CaptureApp, VersionPrintsAndExitsWithNothingRun) {
    const ScratchDirectory dir;
    // -V wins over the options after it, which by themselves would write a WAV into the folder.
    const ProcessResult r =
        run_process(INTRO_CAPTURE_PATH, {"-V", "--frames", "1", "--wav", dir / "never.wav"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, version_text("intro-capture"));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.names().empty()) << "nothing ran, nothing was written";
}

TEST(CaptureApp, UnwritableOutputIsAnErrorNamingTheFile) {
    const ProcessResult r = run_process(
        INTRO_CAPTURE_PATH, {"--frames", "1", "--dump-frames", "/nonexistent-dir/f.bin"});
    // The command line is well formed, so this is 1 and not the 2 of a bad option.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("/nonexistent-dir/f.bin"), std::string::npos) << r.err;
}

TEST(IntroApp, WithoutADisplayShowsOnlyTheClosingScreen) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program always has a desktop to show its window on";
#endif
    // HOME and APPDATA both point here, so settings or caches stay out of the user's own folder;
    // the last line removes it, and does no harm if it was never made.
    const std::string home = temp_path("intro-home-no-display");
    // The variables handed over name neither DISPLAY nor WAYLAND_DISPLAY.
    const ProcessResult r = run_process(
        INTRO_PATH, {}, {"PATH=/usr/bin:/bin", "HOME=" + home, "APPDATA=" + home}, true);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, closing_screen_text);
    EXPECT_EQ(r.err, "") << "the libraries' search for a display stays off the terminal";
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace intro::test
