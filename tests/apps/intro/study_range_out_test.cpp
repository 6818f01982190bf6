// SPDX-License-Identifier: MIT
// A range of the run taken out of study mode: the PNGs it writes are the capture's for the
// same range, byte for byte, whatever the frame shown; stopped halfway it leaves whole files
// only; a folder it cannot write stops it with a word. As a video it is the capture's video of
// the same range, and stopped it leaves no file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/intro-capture/capture_run.h"
#include "apps/intro/study_range_out.h"
#include "hosts/os/file_system.h"
#include "hosts/os/program_search.h"
#include "hosts/os/system_info.h"

namespace intro {
namespace {

// Runs a StudyRangeOut to its end or partway, then checks the files, counts and texts it leaves,
// for finished ranges against run_capture given the same start and range. The tests call step in a
// loop until it returns false, then read done and error to tell a finished range from a failed
// one. Each test has its own folder, with one subfolder for the study's output and one for the
// capture's, so that the two can be listed and compared by name.
class StudyRangeOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("intro-range-test-" + std::to_string(process_id()) + "-" + test->name());
        // A run that ended before TearDown can leave a folder under a process id that is later
        // used again; clearing it keeps old files out of the listings.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "study");
        std::filesystem::create_directories(root_ / "capture");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    static std::vector<std::string> names(const std::filesystem::path& dir) {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            out.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no set order; sorting makes front() the lowest frame
        // and lets two listings be compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string contents(const std::filesystem::path& path) {
        // A file that cannot be opened reads as an empty string, so check that both files exist or
        // are not empty before comparing them.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path root_;
};

TEST_F(StudyRangeOutTest, ThePngsAreTheCapturesForTheSameRange) {
    StudySettings settings;
    settings.start = {23, 59, 58, 0};  // across midnight
    const std::string study = (root_ / "study").generic_string();
    StudyRangeOut out(settings, 96, 104, study);
    int calls = 0;
    while (out.step(4))
        ++calls;
    EXPECT_TRUE(out.done());
    EXPECT_TRUE(out.error().empty()) << out.error();
    // Reaching frame 104 at four frames a call takes 26 calls, and the one that returns false is
    // not counted, which leaves 25. The nine saved frames alone would need only three.
    EXPECT_GE(calls, 25) << "a few frames a call";
    // Both ends of the range count: 104 - 96 + 1 = 9.
    EXPECT_EQ(out.saved(), 9);
    EXPECT_EQ(out.percent(), 100);
    EXPECT_EQ(out.command(),
              "intro-capture --start 23:59:58.00 --from 96 --frames 104 --png " + study);
    EXPECT_EQ(out.report().back(), "  the same frames: " + out.command());

    CaptureOptions capture;
    capture.start = settings.start;
    capture.from = 96;
    // The number of the last frame, not a count.
    capture.frames = 104;
    capture.png_dir = (root_ / "capture").generic_string();
    capture.quiet = true;
    ASSERT_EQ(run_capture(capture), 0);
    const std::vector<std::string> written = names(root_ / "study");
    ASSERT_EQ(written, names(root_ / "capture"));
    ASSERT_EQ(written.size(), 9u);
    EXPECT_EQ(written.front(), "frame-000096.png");
    for (const std::string& name : written)
        EXPECT_EQ(contents(root_ / "study" / name), contents(root_ / "capture" / name)) << name;
}

TEST_F(StudyRangeOutTest, StoppedItLeavesWholeFilesAndAFolderItCannotWriteStopsIt) {
    StudyRangeOut out(StudySettings{}, 10, 30, (root_ / "study").generic_string());
    // The range begins at frame 10, so early steps save nothing; the loop therefore watches saved
    // instead of counting calls.
    while (out.saved() < 5)
        ASSERT_TRUE(out.step(1));
    EXPECT_FALSE(out.done());
    EXPECT_EQ(out.report().front(), "stopped saving frames 10..30: 5 saved");
    const std::vector<std::string> written = names(root_ / "study");
    EXPECT_EQ(written,
              (std::vector<std::string>{"frame-000010.png", "frame-000011.png", "frame-000012.png",
                                        "frame-000013.png", "frame-000014.png"}));

    // SetUp makes only study and capture, so this folder is missing. The loop still ends, because
    // step returns false on an error too.
    StudyRangeOut nowhere(StudySettings{}, 2, 3, (root_ / "no-such-folder").generic_string());
    while (nowhere.step(2)) {
    }
    EXPECT_FALSE(nowhere.done());
    EXPECT_FALSE(nowhere.error().empty());
    EXPECT_TRUE(nowhere.report().front().starts_with("frames 2..3 not all saved (0): "));
}

TEST_F(StudyRangeOutTest, TheVideoIsTheCapturesForTheSameRangeAndStoppedLeavesNoFile) {
    if (find_program("ffmpeg", environment_variable("PATH")).empty())
        GTEST_SKIP() << "no ffmpeg on PATH";
    StudySettings settings;
    settings.start = {23, 59, 59, 50};  // across midnight
    const std::string study = (root_ / "study").generic_string();
    StudyRangeOut out(settings, 40, 52, study, RangeOutForm::video);
    while (out.step(4)) {
    }
    ASSERT_TRUE(out.error().empty()) << out.error();
    ASSERT_TRUE(out.done());
    const std::string video = study + "/range-000040-000052.mp4";
    EXPECT_EQ(out.video_path(), video);
    EXPECT_EQ(out.command(),
              "intro-capture --start 23:59:59.50 --from 40 --frames 52 --video " + video);
    EXPECT_EQ(out.report().back(), "  the same video: " + out.command());
    EXPECT_EQ(names(root_ / "study"), std::vector<std::string>{"range-000040-000052.mp4"})
        << "the sound track is gone";

    CaptureOptions capture;
    capture.start = settings.start;
    capture.from = 40;
    capture.frames = 52;
    capture.video = (root_ / "capture" / "same.mp4").generic_string();
    capture.quiet = true;
    ASSERT_EQ(run_capture(capture), 0);
    const std::string ours = contents(video);
    // Two unreadable files would both be empty and compare equal.
    ASSERT_FALSE(ours.empty());
    EXPECT_TRUE(ours == contents(capture.video)) << "the video differs from the capture's";

    // The stopped run below has the same range and so the same file name; this one must go first
    // or the last check would find it.
    std::filesystem::remove(video);
    {
        // The inner scope destroys the stopped object before the folder is listed, so its
        // destructor has run by then.
        StudyRangeOut stopped(settings, 40, 52, study, RangeOutForm::video);
        ASSERT_TRUE(stopped.step(3));
        EXPECT_EQ(stopped.report().front(), "stopped the video of frames 40..52: no file written");
    }
    EXPECT_TRUE(names(root_ / "study").empty()) << "neither the video nor its sound track stays";
}

}  // namespace
}  // namespace intro
