// SPDX-License-Identifier: MIT
// What intro-capture writes, run as the user runs it: PNGs at their sizes, the sound of the
// written stretch, videos as ffprobe sees them, the progress line, and the errors a user can
// act on, with no half-written file left under an output's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"

namespace intro::test {
namespace {

// Each test runs the capture program as a child process through run_capture, with its outputs in a
// ScratchDirectory that is removed afterwards, then judges the exit code, the text on standard
// error and the bytes of the files left behind. The helpers below read header fields, recognise a
// finished PNG and build the names the frames must have. The expected values are computed from the
// frame count, from 35 frames and 48000 samples a second, and from a 44-byte WAV header. Tests
// whose tools or system features are absent skip themselves, or leave out the part that needs
// them.
constexpr std::size_t frame_dump_bytes = 64000 + 768;

// Shifts the bytes in from the most significant end, as PNG stores its integers: 00 00 01 40
// becomes 0x140, a width of 320. The cast to unsigned char matters, since a negative char would be
// sign-extended and overwrite the higher bytes. Nothing checks the range, so the caller must know
// that at + 4 lies within the string.
std::uint32_t big_endian_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The same for WAV headers, whose lowest byte comes first, so the bytes are taken from the last to
// the first: 80 BB 00 00 becomes 0xBB80, which is 48000.
std::uint32_t little_endian_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The test comes before the decrement, so i runs 3, 2, 1, 0 in the body. A condition of i >= 0
    // would hold forever on an unsigned type.
    for (std::size_t i = 4; i-- > 0;)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Checks both ends of the file: the signature with the IHDR chunk at the front, and the empty IEND
// chunk with its CRC as the last 12 bytes, which a file cut short would lack. The signature (8)
// and the IHDR chunk (4 + 4 + 13 + 4) make 33 bytes. That size is tested first, so png.size() - 12
// can't wrap around. The chunks between are not examined.
bool is_whole_png(const std::string& png) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The length is given because the literal starts with zero bytes; without it the string would
    // end at the first one and be empty.
    static const std::string end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    return png.size() > 33 && png.compare(0, 8, signature) == 0 &&
           png.compare(12, 4, "IHDR") == 0 && png.compare(png.size() - 12, 12, end) == 0;
}

// Zero padding to six digits makes the sorted order of names the order of frames up to 999999,
// which the comparisons with the sorted dir.names() rely on. Frame 4 is frame-000004.png.
std::string frame_name(long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", frame);
    return name;
}

// A leading dot is what marks a temporary file here. An empty directory passes.
bool no_temporary_files(const ScratchDirectory& dir) {
    for (const std::string& name : dir.names()) {
        if (name.front() == '.')
            return false;
    }
    return true;
}

// Counts newline characters, so text after the last newline is not counted: "a\nb" gives 1.
int count_lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Both ends of the stretch are written: --from 4 with --frames 6 gives frames 4, 5 and 6. Each
// case has a directory of its own, so the list of names must match exactly.
TEST(CaptureOutputs, PngsOfTheStretchAtEveryScale) {
    struct Case {
        std::vector<std::string> options;
        std::uint32_t width;
        std::uint32_t height;
        bool five_by_six;  // the screen's own pixels, which the file says are 5:6
    };
    // --aspect stretches the height by 6/5, from 200 to 240, and --scale multiplies both sides: 4
    // * 320 by 4 * 240 is 1280 by 960. With the stretch in the pixels themselves the file must no
    // longer claim 5:6 ones.
    const Case cases[] = {
        {{}, 320, 200, true},
        {{"--scale", "4"}, 1280, 800, true},
        {{"--aspect"}, 320, 240, false},
        {{"--scale", "4", "--aspect"}, 1280, 960, false},
        {{"--scale", "5", "--aspect"}, 1600, 1200, false},
    };
    // pHYs: 6 pixels per unit across, 5 down, the unit unknown (the shape alone).
    const std::string five_by_six("\0\0\0\x09pHYs\0\0\0\x06\0\0\0\x05\0", 17);
    for (const Case& c : cases) {
        ScratchDirectory dir;
        std::vector<std::string> args = {"--frames", "6", "--from", "4", "--png", dir.path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult r = run_capture(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(dir.names(),
                  (std::vector<std::string>{frame_name(4), frame_name(5), frame_name(6)}));
        for (const std::string& name : dir.names()) {
            const std::string png = read_file(dir / name);
            ASSERT_TRUE(is_whole_png(png)) << name;
            // The IHDR data begins at byte 16, after the 8-byte signature and the chunk's length
            // and type; the width comes first and the height follows at 20.
            EXPECT_EQ(big_endian_u32(png, 16), c.width) << name;
            EXPECT_EQ(big_endian_u32(png, 20), c.height) << name;
            EXPECT_EQ(png.find(five_by_six) != std::string::npos, c.five_by_six) << name;
            // Searched for by name as well, so that a stretched picture with a pHYs chunk of some
            // other ratio fails too.
            EXPECT_EQ(png.find("pHYs") != std::string::npos, c.five_by_six) << name;
        }
    }
}

TEST(CaptureOutputs, TheSoundLastsAsLongAsTheRunOrTheWrittenStretch) {
    ScratchDirectory dir;
    // A whole run's WAV starts with the program: 70 frames and the start-up are 71 * 2/70 s,
    // samples 0..97371. Frames 36..70 span 36 * 2/70 s .. 71 * 2/70 s: samples 49372..97371.
    const ProcessResult whole = run_capture(
        {"--frames", "70", "--wav", dir / "whole.wav", "--dump-frames", dir / "whole.bin"});
    // At 35 frames a second 2 seconds are 70 frames, so this file must equal whole.wav byte for
    // byte.
    const ProcessResult seconds = run_capture({"--seconds", "2", "--wav", dir / "seconds.wav"});
    const ProcessResult tail = run_capture({"--frames", "70", "--from", "36", "--wav",
                                            dir / "tail.wav", "--dump-frames", dir / "tail.bin"});
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    ASSERT_EQ(seconds.exit_code, 0) << seconds.err;
    ASSERT_EQ(tail.exit_code, 0) << tail.err;

    const std::string a = read_file(dir / "whole.wav");
    const std::string b = read_file(dir / "tail.wav");
    // 97372 and 48000 are the sample counts of the ranges above, at 2 bytes a sample after the
    // 44-byte header. These checks are ASSERTs because the fixed offsets and substr calls below
    // need the bytes to be there.
    ASSERT_EQ(a.size(), 44u + 97372u * 2);
    ASSERT_EQ(b.size(), 44u + 48000u * 2);
    EXPECT_EQ(a.compare(0, 4, "RIFF"), 0);
    // The RIFF size leaves out its own 8 leading bytes, hence 36 and not 44 plus the data. The
    // sample rate is at 24 and the data size at 40.
    EXPECT_EQ(little_endian_u32(a, 4), 36u + 97372u * 2);
    EXPECT_EQ(little_endian_u32(a, 24), 48000u);
    EXPECT_EQ(little_endian_u32(a, 40), 97372u * 2);
    EXPECT_EQ(little_endian_u32(b, 40), 48000u * 2);
    // Compared inside EXPECT_TRUE, here and for other large contents, because EXPECT_EQ would
    // print both strings on a failure.
    EXPECT_TRUE(a == read_file(dir / "seconds.wav")) << "--seconds 2 is --frames 70";
    // Sample 49372 of the whole run is the first of frame 36, so cutting there and dropping the
    // tail's own header leaves the same 48000 samples.
    EXPECT_TRUE(a.substr(44 + 49372 * 2) == b.substr(44)) << "the stretch is the run's tail";
    EXPECT_NE(a.find_first_not_of('\0', 44), std::string::npos) << "the music plays";

    const std::string frames = read_file(dir / "whole.bin");
    ASSERT_EQ(frames.size(), 70 * frame_dump_bytes);
    // The dump holds equal records one after another, so skipping 35 of them leaves frames 36 to
    // 70.
    EXPECT_TRUE(frames.substr(35 * frame_dump_bytes) == read_file(dir / "tail.bin"));
}

TEST(CaptureOutputs, TheSoundTakesItsVoiceAndVolume) {
    ScratchDirectory dir;
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    // default.wav has to come first: the loop compares the size of every later file with its entry
    // in the map, which would be created empty if it weren't filled yet.
    const Case cases[] = {
        {"default.wav", {}},
        {"speaker.wav", {"--sound", "speaker", "--volume", "100"}},
        {"clean.wav", {"--sound", "clean"}},
        {"quiet.wav", {"--volume", "40"}},
        {"silent.wav", {"--volume", "0"}},
    };
    std::map<std::string, std::string> wav;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--frames", "35", "--wav", dir / c.name};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult run = run_capture(args);
        ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
        wav[c.name] = read_file(dir / c.name);
        ASSERT_EQ(wav[c.name].size(), wav["default.wav"].size()) << c.name;
    }
    EXPECT_TRUE(wav["default.wav"] == wav["speaker.wav"]) << "the speaker at full volume";
    EXPECT_FALSE(wav["default.wav"] == wav["clean.wav"]);
    EXPECT_FALSE(wav["default.wav"] == wav["quiet.wav"]);
    EXPECT_NE(wav["quiet.wav"].find_first_not_of('\0', 44), std::string::npos);
    // Volume 0 still writes a file of full length, with nothing but zero bytes after the header;
    // the quiet one above must have some other byte.
    EXPECT_EQ(wav["silent.wav"].find_first_not_of('\0', 44), std::string::npos);
}

class CaptureVideo : public ::testing::Test {
  protected:
    // The program under test needs ffmpeg to write a video, and probe() needs ffprobe to read it
    // back. A skip here keeps the test body from running.
    void SetUp() override {
        ffprobe_ = program_on_path("ffprobe");
        if (program_on_path("ffmpeg").empty() || ffprobe_.empty())
            GTEST_SKIP() << "ffmpeg and ffprobe (Debian package ffmpeg) are not installed";
    }

    // "stream.key" -> value for every stream, keyed "<index>.<key>".
    std::map<std::string, std::string> probe(const std::string& video) const {
        // -count_frames makes ffprobe decode the streams, so nb_read_frames is what can really be
        // read and not what a header claims. The csv options drop the section name and keep the
        // keys, giving lines such as index=0,codec_name=h264. If ffprobe prints nothing the map is
        // empty, and looking up a key in it gives an empty string.
        const ProcessResult r =
            run_process(ffprobe_, {"-v", "error", "-show_entries",
                                   "stream=index,codec_type,codec_name,profile,width,height,"
                                   "pix_fmt,r_frame_rate,nb_read_frames,sample_rate,duration",
                                   "-count_frames", "-of", "csv=p=0:nk=0", video});
        std::map<std::string, std::string> info;
        std::size_t line_start = 0;
        while (line_start < r.out.size()) {
            const std::size_t line_end = r.out.find('\n', line_start);
            const std::string line = r.out.substr(line_start, line_end - line_start);
            std::string index;
            std::size_t field_start = 0;
            // The bound is <= because field_start may equal the line's length when the last field
            // is empty. After the last field it is one past the length, which ends the loop.
            while (field_start <= line.size()) {
                std::size_t field_end = line.find(',', field_start);
                if (field_end == std::string::npos)
                    field_end = line.size();
                const std::string field = line.substr(field_start, field_end - field_start);
                const std::size_t eq = field.find('=');
                if (eq != std::string::npos) {
                    // The index has to come before the stream's other fields, since it is the
                    // prefix of their keys: index=0,codec_name=h264 is stored as "0.codec_name" ->
                    // "h264".
                    if (field.substr(0, eq) == "index")
                        index = field.substr(eq + 1);
                    else
                        info[index + "." + field.substr(0, eq)] = field.substr(eq + 1);
                }
                field_start = field_end + 1;
            }
            // A last line without a newline ends the parse here; npos + 1 would wrap to 0 and
            // start again from the first line.
            if (line_end == std::string::npos)
                break;
            line_start = line_end + 1;
        }
        return info;
    }

    std::string ffprobe_;
};

// Scale 2 with --aspect makes 2 * 320 by 2 * 240, and 70 frames at 35 a second last 2 seconds. The
// directory is listed before probing, so a leftover from the encoding shows up as an extra name.
TEST_F(CaptureVideo, Mp4ForPlayersRunsAtThirtyFiveFramesWithItsSound) {
    ScratchDirectory dir;
    const std::string video = dir / "intro.mp4";
    const ProcessResult r =
        run_capture({"--frames", "70", "--video", video, "--scale", "2", "--aspect"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"intro.mp4"}) << "no temporary files";
    auto info = probe(video);
    EXPECT_EQ(info["0.codec_type"], "video");
    EXPECT_EQ(info["0.codec_name"], "h264");
    EXPECT_EQ(info["0.profile"], "High") << "the profile every player decodes";
    EXPECT_EQ(info["0.pix_fmt"], "yuv420p");
    EXPECT_EQ(info["0.width"], "640");
    EXPECT_EQ(info["0.height"], "480");
    EXPECT_EQ(info["0.r_frame_rate"], "35/1");
    EXPECT_EQ(info["0.nb_read_frames"], "70");
    EXPECT_EQ(info["1.codec_type"], "audio");
    EXPECT_EQ(info["1.codec_name"], "aac");
    EXPECT_EQ(info["1.sample_rate"], "48000");
    // AAC is coded in blocks of 1024 samples, about 0.021 s at 48000 a second, so the length need
    // not come out at exactly 2 seconds. The tolerance is a little more than one block.
    EXPECT_NEAR(std::stod(info["1.duration"]), 2.0, 0.03);
}

// Writes the same stretch three ways in one run, video, PNGs and WAV, and compares them after
// decoding. Frames 8 to 12 are five.
TEST_F(CaptureVideo, LosslessMkvHoldsTheFramesOfThePngsExactly) {
    ScratchDirectory dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir / "png"));
    const std::string video = dir / "intro.mkv";
    const ProcessResult r =
        run_capture({"--frames", "12", "--from", "8", "--video", video, "--lossless", "--png",
                     dir / "png", "--aspect", "--wav", dir / "intro.wav"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto info = probe(video);
    EXPECT_EQ(info["0.codec_name"], "ffv1");
    EXPECT_EQ(info["0.width"], "320");
    EXPECT_EQ(info["0.height"], "240");
    EXPECT_EQ(info["0.nb_read_frames"], "5");
    EXPECT_EQ(info["1.codec_name"], "flac");

    // Both decoded to RGB by ffmpeg: the video's frames are the PNGs, in order.
    const std::string ffmpeg = program_on_path("ffmpeg");
    const ProcessResult from_video = run_process(
        ffmpeg,
        {"-v", "error", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", dir / "video.rgb"});
    // The sequence begins at frame-000008.png, and ffmpeg by itself looks for a first number only
    // from 0 to 4, so the start must be given.
    const ProcessResult from_pngs =
        run_process(ffmpeg, {"-v", "error", "-start_number", "8", "-i", dir / "png/frame-%06d.png",
                             "-f", "rawvideo", "-pix_fmt", "rgb24", dir / "pngs.rgb"});
    ASSERT_EQ(from_video.exit_code, 0) << from_video.err;
    ASSERT_EQ(from_pngs.exit_code, 0) << from_pngs.err;
    const std::string a = read_file(dir / "video.rgb");
    // Five frames of 320 by 240 at 3 bytes a pixel. Without this check two empty or equally short
    // decodes would compare equal below.
    ASSERT_EQ(a.size(), 5u * 320 * 240 * 3);
    EXPECT_TRUE(a == read_file(dir / "pngs.rgb"));

    // The sound track is the WAV written beside it.
    const ProcessResult sound = run_process(
        ffmpeg, {"-v", "error", "-i", video, "-map", "0:a", "-f", "s16le", dir / "video.pcm"});
    ASSERT_EQ(sound.exit_code, 0) << sound.err;
    // s16le is bare samples without a header, so the WAV's first 44 bytes are cut off before
    // comparing.
    EXPECT_TRUE(read_file(dir / "video.pcm") == read_file(dir / "intro.wav").substr(44));
}

// The child's PATH names a directory that does not exist, so ffmpeg can't be found even where it
// is installed. The exit code is 2, unlike the 1 expected when an output fails, and neither output
// nor file may appear.
TEST(CaptureErrors, WithoutFfmpegAVideoSaysWhichPackageToInstall) {
    ScratchDirectory dir;
    const ProcessResult r = run_capture({"--frames", "5", "--video", dir / "v.mp4"},
                                        CaptureConditions{.path_env = "/nonexistent-bin"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(count_lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
#ifdef _WIN32
    EXPECT_NE(r.err.find("holds ffmpeg.exe on PATH"), std::string::npos) << r.err;
#else
    EXPECT_NE(r.err.find("Debian package \"ffmpeg\""), std::string::npos) << r.err;
#endif
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_TRUE(dir.names().empty());
}

TEST(CaptureErrors, AnFfmpegThatStopsEarlyIsABrokenPipeNamingTheVideo) {
    ScratchDirectory dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir / "bin"));
    const std::string fake = INTRO_FAKE_FFMPEG_PATH;
    // Keeps the .exe ending where the built program has one, so that the copy can be found and run
    // under the name ffmpeg there.
    const std::string suffix =
        fake.size() > 4 && fake.substr(fake.size() - 4) == ".exe" ? ".exe" : "";
    std::filesystem::copy_file(fake, dir / ("bin/ffmpeg" + suffix));
    ASSERT_TRUE(std::filesystem::create_directory(dir / "out"));
    const std::string video = dir / "out/v.mp4";
    const ProcessResult r = run_capture({"--frames", "70", "--video", video},
                                        CaptureConditions{.path_env = dir / "bin"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(count_lines(r.err), 1) << r.err;
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the program's name and the video's path.
    EXPECT_EQ(r.err.rfind("intro-capture: " + video + ": ffmpeg stopped", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("encoder gave up"), std::string::npos) << r.err;
    EXPECT_EQ(directory_names(dir / "out"), std::vector<std::string>{}) << "nothing left behind";
}

// In each case args holds the option and then its path, which also labels a failure. The whole of
// standard error must be the one message, so a summary line beside it would fail the test.
TEST(CaptureErrors, UnwritableAndFullOutputsNameTheFileAndTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    std::vector<Case> cases = {
        {{"--wav", "/nonexistent-dir/s.wav"}, "/nonexistent-dir/s.wav: No such file or directory"},
#ifdef _WIN32
        {{"--png", "NUL"}, "NUL: not a directory"},
#else
        {{"--png", "/dev/null"}, "/dev/null: not a directory"},
#endif
        {{"--dump-notes", "/nonexistent-dir/n.txt"},
         "/nonexistent-dir/n.txt: No such file or directory"},
        {{"--dump-stream", "/nonexistent-dir/s.bin"},
         "/nonexistent-dir/s.bin: No such file or directory"},
    };
    // A device that is always full: a full disk without filling one.
    if (std::filesystem::exists("/dev/full")) {
        // --png is not among these, as it takes a folder and not a file.
        for (const char* option : {"--wav", "--dump-frames", "--dump-notes", "--dump-stream"})
            cases.push_back({{option, "/dev/full"}, "/dev/full: No space left on device"});
    }
    // Without ffmpeg this case would end with the message about the missing program and exit code
    // 2 instead.
    if (!program_on_path("ffmpeg").empty()) {
        cases.push_back({{"--video", "/nonexistent-dir/v.mp4"},
                         "/nonexistent-dir/v.mp4: No such file or directory"});
    }
    for (const Case& c : cases) {
        // The stream is written alone: a run's length would do nothing beside it.
        std::vector<std::string> args;
        if (c.args[0] != "--dump-stream")
            args = {"--frames", "40"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run_capture(args);
        EXPECT_EQ(r.exit_code, 1) << c.args[1];
        EXPECT_EQ(r.err, "intro-capture: " + c.says + "\n") << c.args[1];
    }
}

TEST(CaptureOutputs, ThePngFolderIsMadeWithItsParentsUnlessAFileIsInTheWay) {
    ScratchDirectory dir;
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before the program runs.
    std::ofstream(dir / "notes.txt") << "kept";
    struct Case {
        std::string png_dir;
        std::string says;  // on standard error; empty: exit 0 and 35 PNGs written there
    };
    // The first two cases need folders made, the second with two missing parents and a trailing
    // slash. The last two meet a file, as the target itself and as its parent. ScratchDirectory's
    // / only joins text, so it can build the expected message together with the path.
    const Case cases[] = {
        {dir / "frames", ""},
        {dir / "new/deeper/frames/", ""},
        {dir / "notes.txt", dir / "notes.txt: not a directory"},
        {dir / "notes.txt/frames", dir / "notes.txt/frames: not a directory"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = run_capture({"--frames", "35", "--png", c.png_dir});
        if (c.says.empty()) {
            EXPECT_EQ(r.exit_code, 0) << c.png_dir << ": " << r.err;
            EXPECT_EQ(directory_names(c.png_dir).size(), 35u) << c.png_dir;
        } else {
            EXPECT_EQ(r.exit_code, 1) << c.png_dir;
            EXPECT_EQ(r.err, "intro-capture: " + c.says + "\n") << c.png_dir;
        }
    }
    EXPECT_EQ(read_file(dir / "notes.txt"), "kept");
}

// Three outputs are run against a file size limit: PNGs, where the finished frames stay; a WAV,
// where the earlier file of that name must survive; and a video, which must leave nothing.
TEST(CaptureErrors, AFullDiskLeavesNoHalfWrittenFile) {
    if (!can_limit_file_size())
        GTEST_SKIP()
            << "this system has no limit on a process's file sizes to stand for a full disk";
    // The PNGs of a run without a limit, then with files limited to one byte less than the
    // largest of them: the first frame that outgrows the limit fails, as on a full disk.
    ScratchDirectory whole;
    ASSERT_EQ(run_capture({"--frames", "70", "--png", whole.path}).exit_code, 0);
    std::vector<std::size_t> sizes;
    for (const std::string& name : whole.names())
        sizes.push_back(read_file(whole / name).size());
    ASSERT_EQ(sizes.size(), 70u);
    // One byte below the largest size, so at least one frame is sure to fail. With sizes 900,
    // 1200, 1000, 1200 the limit is 1199 and the first frame above it is the second, so only frame
    // 1 may remain. The + 1 below turns the index into a frame number, which counts from 1.
    const std::size_t limit = *std::max_element(sizes.begin(), sizes.end()) - 1;
    const auto first_too_large = static_cast<long>(
        std::find_if(sizes.begin(), sizes.end(), [&](std::size_t n) { return n > limit; }) -
        sizes.begin() + 1);

    ScratchDirectory dir;
    const ProcessResult pngs =
        run_capture({"--frames", "70", "--png", dir.path},
                    CaptureConditions{.file_size_limit = static_cast<long>(limit)});
    EXPECT_EQ(pngs.exit_code, 1);
    // The / binds tighter than the +, so the path is joined before the message is put together.
    EXPECT_EQ(pngs.err,
              "intro-capture: " + dir / frame_name(first_too_large) + ": File too large\n");
    EXPECT_TRUE(no_temporary_files(dir));
    // The frames before it are there and whole, none after it.
    std::vector<std::string> expected;
    for (long frame = 1; frame < first_too_large; ++frame)
        expected.push_back(frame_name(frame));
    EXPECT_EQ(dir.names(), expected);
    // The limited run must produce the same bytes as the unlimited one, so a truncated frame under
    // a final name is caught here.
    for (const std::string& name : dir.names())
        EXPECT_TRUE(read_file(dir / name) == read_file(whole / name)) << name;

    // The sound of 70 frames takes 44 + 97372 * 2 = 194788 bytes, far above this limit, so the WAV
    // can't be completed.
    const CaptureConditions small_disk{.file_size_limit = 20000};
    ScratchDirectory wav_dir;
    const std::string wav = wav_dir / "s.wav";
    std::ofstream(wav) << "the old file";
    const ProcessResult sound = run_capture({"--frames", "70", "--wav", wav}, small_disk);
    EXPECT_EQ(sound.exit_code, 1);
    EXPECT_EQ(sound.err, "intro-capture: " + wav + ": File too large\n");
    // The old contents must still be there, so the program may not truncate or replace the file
    // under its final name before the new one is whole.
    EXPECT_EQ(read_file(wav), "the old file");
    EXPECT_EQ(wav_dir.names(), std::vector<std::string>{"s.wav"});

    if (!program_on_path("ffmpeg").empty()) {
        // The sound track fits, the lossless video at scale 4 does not.
        ScratchDirectory video_dir;
        const std::string video = video_dir / "v.mkv";
        // Twenty frames of 16-bit sound are less than 60000 bytes, well under 300000, so it is the
        // picture that meets the limit.
        const ProcessResult r =
            run_capture({"--frames", "20", "--video", video, "--lossless", "--scale", "4"},
                        CaptureConditions{.file_size_limit = 300000});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("intro-capture: " + video + ": ", 0), 0u) << r.err;
        EXPECT_TRUE(video_dir.names().empty());
    }
}

// The signal is sent once frame 3 exists under its final name, so at least three frames are
// finished by then. The run is 3000 frames long to be still going when the signal arrives; fewer
// than 3000 names at the end show that it was cut short.
TEST(CaptureErrors, AStoppedCaptureRemovesWhatWasNotWhole) {
    if (!can_signal_a_child())
        GTEST_SKIP() << "this system has no signal to send a running capture";
    ScratchDirectory dir;
    std::vector<std::string> args = {"--frames", "3000", "--png", dir.path};
    if (!program_on_path("ffmpeg").empty())
        args.insert(args.end(), {"--video", dir / "v.mkv", "--lossless"});
    CaptureConditions conditions;
    conditions.signal_when_exists = dir / frame_name(3);
    conditions.signal = SIGTERM;
    const ProcessResult r = run_capture(args, conditions);
    // A signal ends the program with 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(r.exit_code, 128 + SIGTERM);
    EXPECT_EQ(r.err, "intro-capture: stopped by signal 15; outputs not yet whole removed\n");
    EXPECT_TRUE(no_temporary_files(dir));
    const std::vector<std::string> names = dir.names();
    ASSERT_GE(names.size(), 3u);
    ASSERT_LT(names.size(), 3000u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Comparing every name in order also finds a video left behind: v.mkv sorts after the
        // frames and would stand where a frame name is expected.
        ASSERT_EQ(names[i], frame_name(static_cast<long>(i + 1))) << "no video, frames in order";
        EXPECT_TRUE(is_whole_png(read_file(dir / names[i]))) << names[i];
    }
}

// With standard error not on a terminal there is one line that starts with the frame count and
// holds no carriage return. With -q, or when no file is written, there is nothing at all.
TEST(CaptureProgress, OneSummaryLineInALogNoneWhenQuietALiveLineOnATerminal) {
    ScratchDirectory dir;
    const ProcessResult logged = run_capture({"--frames", "20", "--wav", dir / "a.wav"});
    ASSERT_EQ(logged.exit_code, 0) << logged.err;
    EXPECT_EQ(logged.err.rfind("intro-capture: 20 frames in ", 0), 0u) << logged.err;
    EXPECT_EQ(count_lines(logged.err), 1) << logged.err;
    EXPECT_EQ(logged.err.find('\r'), std::string::npos);

    const ProcessResult quiet = run_capture({"--frames", "20", "--wav", dir / "b.wav", "-q"});
    EXPECT_EQ(quiet.err, "");
    const ProcessResult nothing = run_capture({"--frames", "20"});
    EXPECT_EQ(nothing.err, "") << "a run that writes no file reports nothing";

    // The skip stands after the checks that need no terminal, so those have run on every system by
    // this point.
    if (!can_put_stderr_on_terminal())
        GTEST_SKIP() << "the live line needs a terminal for standard error, which a test cannot "
                        "read back on this system";
    CaptureConditions terminal;
    terminal.stderr_on_terminal = true;
    const ProcessResult live = run_capture({"--frames", "100", "--wav", dir / "c.wav"}, terminal);
    ASSERT_EQ(live.exit_code, 0) << live.err;
    // The live line starts with a carriage return, which lets it be rewritten in place. The final
    // summary is searched for anywhere in the text, as the live updates come before it.
    EXPECT_EQ(live.err.rfind("\rintro-capture: frame ", 0), 0u) << live.err;
    EXPECT_NE(live.err.find("intro-capture: 100 frames in "), std::string::npos) << live.err;
}

}  // namespace
}  // namespace intro::test
