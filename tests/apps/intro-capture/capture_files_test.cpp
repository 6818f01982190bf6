// SPDX-License-Identifier: MIT
// Outputs that appear whole or not at all, ffmpeg's command line and the progress texts.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/intro-capture/capture_stretch.h"
#include "apps/intro-capture/progress_line.h"
#include "capture/output_file.h"
#include "capture/video_encoder.h"

namespace intro {
namespace {

// Gives a test an empty directory of its own and lets it check which names and bytes an OutputFile
// leaves there. An output is written under a temporary name, takes its real name in publish(), and
// vanishes if it is destroyed before that, so the tests close a block before they look. The rest
// of the code needs no directory: it checks the arguments handed to ffmpeg, the container chosen
// from a file name, the rounding of sample counts and the progress texts.
class ScratchDir : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps test programs running at the same time apart, and the test's
        // name keeps the tests of one program apart.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() /
            ("intro-capture-test-" + std::to_string(process_id()) + "-" + test->name());
        // A run that was killed may have left a directory of the same name; create_directory would
        // then return false and the assertion below would stop the test.
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(std::filesystem::create_directory(dir));
        // Forward slashes on every system, so that a path made with dir_ + "/..." is spelt the
        // same way throughout.
        dir_ = dir.generic_string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Hidden names are listed too, which is how a leftover temporary file is noticed.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            out.push_back(entry.path().filename().string());
        // The iterator gives entries in no particular order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
    // not an error.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

using OutputFileTest = ScratchDir;

TEST_F(OutputFileTest, TheNameAppearsOnlyWhenPublished) {
    const std::string path = dir_ + "/out.bin";
    {
        OutputFile file(path);
        file.write("abc", 3);
        // Has to stop the test when it fails, since the next line reads names()[0].
        ASSERT_EQ(names().size(), 1u);
        EXPECT_EQ(names()[0].front(), '.') << "written under a hidden temporary name";
        EXPECT_FALSE(std::filesystem::exists(path));
        // The position counts from the start of the file: "abc" with X written at 1 becomes "aXc",
        // so a part already written can be replaced before publishing.
        file.seek(1);
        file.write("X", 1);
        file.publish();
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out.bin"});
    EXPECT_EQ(contents(path), "aXc");
}

TEST_F(OutputFileTest, AnUnpublishedOutputLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir_ + "/out.bin";
    // The stream is a temporary that ends with this statement, so "old" is flushed and closed
    // before OutputFile looks at the path.
    std::ofstream(path) << "old";
    {
        OutputFile file(path);
        file.write("new", 3);
    }  // dropped, as when a later write fails
    EXPECT_EQ(names(), std::vector<std::string>{"out.bin"});
    EXPECT_EQ(contents(path), "old");
}

TEST_F(OutputFileTest, ErrorsNameTheFileAndTheReason) {
    try {
        OutputFile file(dir_ + "/missing/out.bin");
        FAIL() << "opened a file in a missing directory";
    } catch (const OutputError& error) {
        // The message carries the path that was asked for, not the temporary name that could not
        // be created.
        EXPECT_EQ(std::string(error.what()), dir_ + "/missing/out.bin: No such file or directory");
    }
}

TEST_F(OutputFileTest, AFullDeviceFailsWhenTheDataGoesOut) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full, a device that is always full";
    // A device is written as it is; a full disk shows when the data goes out.
    OutputFile full("/dev/full");
    // Outside the try on purpose: one byte stays in the buffer, so a throw here would be an error
    // in the wrong place and fails the test.
    full.write("x", 1);
    try {
        // Publishing flushes the buffer, and that is where the device answers that it is full. A
        // caller that did not publish would not learn of it.
        full.publish();
        FAIL() << "wrote to /dev/full";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()), "/dev/full: No space left on device");
    }
    EXPECT_TRUE(names().empty());
}

#ifndef _WIN32
// A program a person works in writes only to a new file or a regular one (a link to one
// too); a pipe or a device is refused before it is opened, since opening a pipe waits for a
// reader. The pipe here has a reader, so that a wrong open would not wait but write into it.
TEST_F(OutputFileTest, FilesOnlyWritesNewAndRegularFilesAndNeverOpensAPipeOrADevice) {
    const std::string pipe = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer, and none is meant to come.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::ofstream(dir_ + "/regular") << "old";
    // A relative target is resolved from the link's own directory, so the bare name is enough.
    std::filesystem::create_symlink("regular", dir_ + "/to-regular");
    std::filesystem::create_symlink("pipe", dir_ + "/to-pipe");
    struct Case {
        std::string name;
        bool written;
    };
    const Case cases[] = {
        {dir_ + "/new", true}, {dir_ + "/regular", true},  {dir_ + "/to-regular", true},
        {pipe, false},         {dir_ + "/to-pipe", false}, {"/dev/null", false},
    };
    for (const Case& c : cases) {
        // The constructor, the write and the publishing share one try, so a refusal counts
        // wherever it is thrown; the expectation after publish() catches a target that should have
        // been refused but was not.
        try {
            OutputFile file(c.name, OutputKinds::files_only);
            file.write("new", 3);
            file.publish();
            EXPECT_TRUE(c.written) << c.name << " was written";
            EXPECT_EQ(contents(c.name), "new") << c.name;
        } catch (const OutputError& error) {
            EXPECT_FALSE(c.written) << c.name << ": " << error.what();
            EXPECT_EQ(std::string(error.what()),
                      c.name +
                          ": neither a regular file nor a new one (a pipe or a device could "
                          "keep the save waiting): left as it is");
        }
    }
    char byte = 0;
    // With no writer the read returns 0, and with a writer that wrote nothing it returns -1
    // because of O_NONBLOCK. Only a byte that did arrive gives 1.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the pipe";
    ::close(reader);
    // Publishing through a link must replace the file it points to; renaming the temporary over
    // the link itself would turn it into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/to-regular"));
    EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"new", "pipe", "regular", "to-pipe", "to-regular"}))
        << "no temporary file is left behind";
}
#endif

// Each argument is followed by a space, so searching for "-crf 10 " finds the whole value and
// would not accept 100.
std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args)
        out += a + " ";
    return out;
}

TEST(FfmpegArguments, FollowTheContainerAndTheQuality) {
    struct Case {
        VideoContainer container;
        bool lossless;
        int crf;
        FrameLayout layout;
        std::vector<std::string> has;
        std::vector<std::string> lacks;
    };
    // The pixel shape makes both layouts 4:3. Without aspect the 320x200 picture keeps its size
    // and is marked 5/6, since 320 * 5/6 / 200 = 4/3; with aspect the rows grow by 6/5, so scale 4
    // gives 1280x960 with square pixels.
    const Case cases[] = {
        {VideoContainer::mp4,
         false,
         default_crf,
         {1, false},
         {"-video_size 320x200 ", "-framerate 35 ", "-pix_fmt rgb24 -video_size", "-c:v libx264 ",
          "-crf 10 ", "-pix_fmt yuv420p ", "-colorspace bt709 ", "-c:a aac ", "-f mp4 out ",
          "out_range=tv,setsar=5/6 "},
         {"ffv1", "flac", "yuv444p"}},
        {VideoContainer::mp4,
         false,
         0,
         {4, true},
         {"-video_size 1280x960 ", "-crf 0 ", "-pix_fmt yuv444p ", "setsar=1 "},
         {"yuv420p"}},
        {VideoContainer::mkv,
         false,
         23,
         {2, false},
         {"-video_size 640x400 ", "-c:v libx264 ", "-crf 23 ", "-c:a flac ", "-f matroska out "},
         {"aac"}},
        {VideoContainer::mkv,
         true,
         default_crf,
         {1, true},
         {"-video_size 320x240 ", "-c:v ffv1 ", "-pix_fmt bgr0 ", "-c:a flac ", "-f matroska ",
          "-vf setsar=1 -fflags +bitexact "},
         {"libx264", "-crf", "yuv4"}},
    };
    for (const Case& c : cases) {
        VideoSettings settings;
        settings.container = c.container;
        settings.lossless = c.lossless;
        settings.crf = c.crf;
        settings.layout = c.layout;
        const std::string line = joined(ffmpeg_arguments(settings, "sound.wav", "out")) + " ";
        // The numbers in -map follow the order of the inputs: the pipe is input 0 and gives the
        // picture, the sound file is input 1. Swapping the inputs without the maps would break
        // both.
        EXPECT_NE(line.find("-i pipe:0 -i sound.wav -map 0:v:0 -map 1:a:0 "), std::string::npos)
            << line;
        for (const std::string& part : c.has)
            EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
        for (const std::string& part : c.lacks)
            EXPECT_EQ(line.find(part), std::string::npos) << part << " in " << line;
    }
}

TEST(FfmpegArguments, AnUploadSendsTheScreenAndFfmpegMakesTheWholeBlocks) {
    // With aspect a screen pixel becomes a block 5 wide and 6 high at scale 5, hence 1600x1200,
    // and 10 by 12 at scale 10, hence 3200x2400.
    for (const auto& [scale, blocks] : {std::pair{5, "scale=1600:1200:flags=neighbor,"},
                                        std::pair{10, "scale=3200:2400:flags=neighbor,"}}) {
        VideoSettings settings;
        settings.layout = FrameLayout{scale, true};
        settings.upload = true;
        // The pipe carries 64000 pixels a frame where the finished 1600x1200 picture has 1920000,
        // a thirtieth of the amount.
        EXPECT_EQ(piped_layout(settings).width(), 320);
        EXPECT_EQ(piped_layout(settings).height(), 200);
        const std::string line = joined(ffmpeg_arguments(settings, "sound.wav", "out")) + " ";
        // The colours at the screen's size, the blocks, then 4:2:0 from each 2x2's mean.
        const std::string parts[] = {
            "-video_size 320x200 ",
            std::string("-vf scale=out_color_matrix=bt709:out_range=tv,format=yuv444p,") + blocks +
                "scale=flags=area,format=yuv420p,setsar=1 ",
            "-preset superfast ",
            "-color_primaries bt709 ",
            "-movflags +faststart ",
        };
        for (const std::string& part : parts)
            EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    }
    // The CRT look is painted at the upload's size, its own colours, and only converted.
    VideoSettings crt;
    crt.layout = FrameLayout{5, true, LookChoice::crt};
    crt.upload = true;
    // Here the frames are already at full size when they enter the pipe, so the filter chain below
    // has no step that enlarges them.
    EXPECT_EQ(piped_layout(crt).width(), 1600);
    const std::string line = joined(ffmpeg_arguments(crt, "sound.wav", "out")) + " ";
    EXPECT_NE(line.find("-video_size 1600x1200 "), std::string::npos) << line;
    EXPECT_NE(line.find("-vf scale=out_color_matrix=bt709:out_range=tv:flags=area,format=yuv420p,"
                        "setsar=1 "),
              std::string::npos)
        << line;
}

TEST(VideoContainer, ComesFromTheExtension) {
    VideoContainer c{};
    EXPECT_TRUE(video_container_of("a/b.mp4", c));
    EXPECT_EQ(c, VideoContainer::mp4);
    EXPECT_TRUE(video_container_of("B.MkV", c));
    EXPECT_EQ(c, VideoContainer::mkv);
    // Only the last extension counts, and the next line shows that a name without a dot has none.
    EXPECT_FALSE(video_container_of("b.mp4.part", c));
    EXPECT_FALSE(video_container_of("mkv", c));
}

TEST(CaptureStretch, SamplesBeforeATimeAreRoundedUp) {
    EXPECT_EQ(samples_before(0, 48000), 0);
    // 35 frames are one second: 48000 samples whatever the phase.
    EXPECT_EQ(samples_before(35 * units_per_frame, 48000), 48000);
    // A stretch's sound is the difference of two rounded counts. For one second from frame 1 to 36
    // that is 49372 - 1372 = 48000, so the rounding cancels out.
    EXPECT_EQ(samples_before(36 * units_per_frame, 48000) - samples_before(units_per_frame, 48000),
              48000);
    EXPECT_EQ(samples_before(units_per_frame, 48000), 1372);  // 1371.43 samples
    // Sample 0 lies at time 0, so even the shortest time after it has one sample before it.
    EXPECT_EQ(samples_before(1, 48000), 1);
}

TEST(ProgressText, SaysFramesRateAndTimeLeft) {
    // No time has passed, so there is no rate to divide by, and both the rate and the time left
    // are dropped.
    EXPECT_EQ(progress_text(0, 350, 0.0), "frame 0/350");
    // 100 frames in 0.5 s are 200 a second; the 250 left take 1.25 s, shown as 1.2.
    EXPECT_EQ(progress_text(100, 350, 0.5), "frame 100/350, 200 frames/s, 1.2 s left");
    // 34990 frames at 10 a second take 3499 s, which is 58 minutes and 19 seconds.
    EXPECT_EQ(progress_text(10, 35000, 1.0), "frame 10/35000, 10 frames/s, 58:19 min left");
    EXPECT_EQ(summary_text(3500, 4.0), "3500 frames in 4.0 s, 875 frames/s");
    EXPECT_EQ(summary_text(1, 0.5), "1 frame in 0.5 s, 2 frames/s");
    EXPECT_EQ(summary_text(0, 0.0), "0 frames in 0.0 s");
}

}  // namespace
}  // namespace intro
