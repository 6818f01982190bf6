// SPDX-License-Identifier: MIT
// --preset archive and --verify, run as a keeper runs them: the master holds exactly the
// frames and the sound of the run, players see it at 4:3, the manifest's digests are what
// sha256sum and ffmpeg say, and a copy that is not exact fails, naming its first frame.
#include <gtest/gtest.h>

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

// Runs the capture program as a separate process and judges its output with ffmpeg and ffprobe,
// tools that share none of its code paths for reading a file back. The picture is compared as
// rgb24 bytes: decoded gets them out of a video, and dump_as_rgb works out the same bytes from the
// raw frame dump. probe gives a file's stream properties as a map of strings. Each test writes
// into a scratch directory, and a manifest is checked by passing it to --verify, whose exit code
// is 0 for an exact copy, 1 for one that differs and 2 for a manifest that cannot be used.
constexpr std::size_t screen_bytes = 64000;
// One dumped frame is 320 x 200 = 64000 palette indexes, a byte each, followed by its own palette
// of 256 x 3 = 768 bytes: 64768 in all.
constexpr std::size_t frame_dump_bytes = screen_bytes + 768;
// Three bytes a pixel make 192000 bytes a frame, the unit for sizes and offsets in the decoded
// videos below.
constexpr std::size_t frame_rgb_bytes = screen_bytes * 3;

// Frames as --dump-frames writes them, as the rgb24 the screen shows.
std::string dump_as_rgb(const std::string& dump) {
    std::string rgb;
    // Only whole frames are converted; a shorter tail is left out, so a dump cut short gives fewer
    // bytes and fails the comparison.
    for (std::size_t at = 0; at + frame_dump_bytes <= dump.size(); at += frame_dump_bytes) {
        const auto* palette =
            reinterpret_cast<const unsigned char*>(dump.data() + at + screen_bytes);
        for (std::size_t i = 0; i < screen_bytes; ++i) {
            // Where char is signed, an index of 128 or more would be negative and reach in front
            // of the palette without this cast.
            const auto index = static_cast<unsigned char>(dump[at + i]);
            // Palette levels have six bits, 0 to 63, and are stretched to 0 to 255 with rounding
            // to the nearest: 63 gives 16096 / 63 = 255, and 32 gives 8191 / 63 = 130. The
            // rounding must be the capture's own, or the exact comparison with the master fails.
            for (int c = 0; c < 3; ++c)
                rgb.push_back(static_cast<char>(((palette[index * 3 + c] & 63) * 255 + 31) / 63));
        }
    }
    return rgb;
}

// Binary mode keeps raw frames and video bytes from newline translation. A file already there is
// replaced, which lets a test write one name again for each case.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}

// Finds the two outside tools and wraps them for the tests. Both helpers leave the judging of what
// they return to the caller.
class CaptureArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        ffmpeg_ = program_on_path("ffmpeg");
        ffprobe_ = program_on_path("ffprobe");
        // A skip in SetUp keeps the test body from running, so the tests can use both paths
        // without checking them.
        if (ffmpeg_.empty() || ffprobe_.empty())
            GTEST_SKIP() << "ffmpeg and ffprobe (Debian package ffmpeg) are not installed";
    }

    // ffprobe's "key=value" lines for the entries asked, "stream.<index>.<key>" and
    // "format.<key>".
    std::map<std::string, std::string> probe(const std::string& file) const {
        // The exit code is not looked at: if ffprobe fails, the keys are simply absent from the
        // map and the caller's comparisons fail.
        const ProcessResult r = run_process(
            ffprobe_, {"-v", "error", "-show_entries",
                       "stream=index,codec_name,width,height,pix_fmt,sample_aspect_ratio,"
                       "display_aspect_ratio,r_frame_rate,sample_rate,profile,color_space,"
                       "color_primaries,color_transfer,color_range,nb_frames:format=format_name",
                       "-of", "flat", file});
        std::map<std::string, std::string> info;
        std::size_t start = 0;
        while (start < r.out.size()) {
            const std::size_t end = r.out.find('\n', start);
            // On a last line without a newline, end is npos and the length is far too large;
            // substr cuts it to what is left.
            const std::string line = r.out.substr(start, end - start);
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) {
                std::string value = line.substr(eq + 1);
                // The flat format puts strings in quotes but not numbers, so width=320 stays as it
                // is and codec_name="ffv1" loses its quotes.
                if (value.size() >= 2 && value.front() == '"')
                    value = value.substr(1, value.size() - 2);
                std::string key = line.substr(0, eq);
                // The prefix is 15 characters long, so "streams.stream.0.width" becomes
                // "stream.0.width". Keys of the container, such as "format.format_name", are kept.
                if (key.rfind("streams.stream.", 0) == 0)
                    key = "stream." + key.substr(15);
                info[key] = value;
            }
            // npos + 1 wraps round to 0, which would start the loop again from the first line.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return info;
    }

    std::string decoded(const std::string& file, const char* map, const char* format,
                        const std::string& out) const {
        // -y lets ffmpeg write over an earlier output instead of asking. The output is raw, with
        // no header, so its size divided by 192000 is the number of frames.
        const ProcessResult r = run_process(ffmpeg_, {"-v", "error", "-y", "-i", file, "-map", map,
                                                      "-f", format, "-pix_fmt", "rgb24", out});
        // A failure here does not end the test, so callers assert the size of the result before
        // they compare or index it.
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_file(out);
    }

    std::string ffmpeg_;
    std::string ffprobe_;
};

TEST_F(CaptureArchive, TheMasterIsEveryFrameOfTheRunAt320x200ShownAt4To3WithItsSound) {
    struct Case {
        const char* start;
        const char* frames;
        const char* from;
        // Both ends count: 71 - 2 + 1 = 70 and 105 - 36 + 1 = 70.
        std::size_t written;
    };
    const Case cases[] = {
        // From the second frame, so that a WAV of the stretch is the master's sound track (from
        // the first it starts with the program, before the first frame).
        {"12:00:00.00", "71", "2", 70},
        {"23:59:58.00", "105", "36", 70},  // across midnight, a stretch that starts late
    };
    for (const Case& c : cases) {
        // A new directory for each case, so the listing below holds only what this run wrote.
        ScratchDirectory dir;
        const std::string master = dir / "intro.mkv";
        // One run writes the master, the raw frames and the WAV, so all three come from the same
        // stretch and can be compared exactly.
        const ProcessResult r = run_capture(
            {"--preset", "archive", "--start", c.start, "--frames", c.frames, "--from", c.from,
             "--video", master, "--dump-frames", dir / "frames.raw", "--wav", dir / "sound.wav"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // This listing has to come before the decoding, which adds master.rgb and m.pcm to the
        // same directory.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"frames.raw", "intro.manifest.json",
                                                         "intro.mkv", "sound.wav"}));

        // Not const, because operator[] is used for lookups: a missing key reads as an empty
        // string and fails its comparison.
        auto info = probe(master);
        EXPECT_EQ(info["format.format_name"], "matroska,webm");
        EXPECT_EQ(info["stream.0.codec_name"], "ffv1");
        EXPECT_EQ(info["stream.0.width"], "320");
        EXPECT_EQ(info["stream.0.height"], "200");
        // 320:200 is 8:5, and 8/5 x 5/6 = 4/3, so the stored pixels stay untouched and the player
        // does the stretching.
        EXPECT_EQ(info["stream.0.sample_aspect_ratio"], "5:6");
        EXPECT_EQ(info["stream.0.display_aspect_ratio"], "4:3");
        EXPECT_EQ(info["stream.0.r_frame_rate"], "35/1");
        EXPECT_EQ(info["stream.1.codec_name"], "flac");
        EXPECT_EQ(info["stream.1.sample_rate"], "48000");

        // Every frame once, each the one --dump-frames wrote.
        const std::string frames = decoded(master, "0:v", "rawvideo", dir / "master.rgb");
        // 70 frames x 192000 = 13440000 bytes; a frame dropped or doubled shows here before the
        // contents are compared.
        ASSERT_EQ(frames.size(), c.written * frame_rgb_bytes) << c.start;
        EXPECT_TRUE(frames == dump_as_rgb(read_file(dir / "frames.raw"))) << c.start;
        // Its sound is the WAV of the same stretch, sample for sample.
        const ProcessResult pcm = run_process(
            ffmpeg_, {"-v", "error", "-i", master, "-map", "0:a", "-f", "s16le", dir / "m.pcm"});
        ASSERT_EQ(pcm.exit_code, 0) << pcm.err;
        // The samples begin after the WAV's 44-byte header, while the s16le output has none.
        EXPECT_TRUE(read_file(dir / "m.pcm") == read_file(dir / "sound.wav").substr(44)) << c.start;

        const ProcessResult verify = run_capture({"--verify", dir / "intro.manifest.json"});
        EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
        EXPECT_NE(verify.out.find("intro.mkv: exact"), std::string::npos) << verify.out;
    }
}

TEST_F(CaptureArchive, EveryVideoShowsAt4To3InAPlayer) {
    struct Case {
        std::vector<std::string> options;
        const char* size;
        const char* sample_aspect;  // the screen's own pixels are 5:6; stretched ones square
    };
    // Either the pixels are 5:6 and the size keeps the screen's 8:5, or they are square and the
    // size is itself 4:3. The upload without --scale is 5 wide and 6 high for each screen pixel:
    // 320 x 5 = 1600 and 200 x 6 = 1200.
    const Case cases[] = {
        {{"--video", "v.mp4"}, "320x200", "5:6"},
        {{"--video", "v.mkv", "--scale", "2"}, "640x400", "5:6"},
        {{"--video", "v.mkv", "--lossless"}, "320x200", "5:6"},
        {{"--video", "v.mp4", "--aspect"}, "320x240", "1:1"},
        {{"--video", "v.mp4", "--preset", "upload"}, "1600x1200", "1:1"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        std::vector<std::string> args = {"--frames", "3"};
        for (const std::string& option : c.options)
            args.push_back(option.rfind("v.", 0) == 0 ? dir / option : option);
        const ProcessResult r = run_capture(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Each case lists --video and its file name first, so options[1] is the file to probe. A
        // new case must keep that order.
        auto info = probe(dir / c.options[1]);
        EXPECT_EQ(info["stream.0.width"] + "x" + info["stream.0.height"], c.size) << c.options[1];
        EXPECT_EQ(info["stream.0.sample_aspect_ratio"], c.sample_aspect) << c.size;
        EXPECT_EQ(info["stream.0.display_aspect_ratio"], "4:3") << c.size;
    }
}

TEST_F(CaptureArchive, AnUploadIsWholeBlocksInBt709WithTheIndexAtTheFront) {
    ScratchDirectory dir;
    const std::string upload = dir / "upload.mp4";
    const ProcessResult r =
        run_capture({"--preset", "upload", "--frames", "12", "--video", upload, "--scale", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto info = probe(upload);
    EXPECT_EQ(info["stream.0.codec_name"], "h264");
    EXPECT_EQ(info["stream.0.profile"], "High");
    EXPECT_EQ(info["stream.0.width"] + "x" + info["stream.0.height"], "3200x2400");
    EXPECT_EQ(info["stream.0.pix_fmt"], "yuv420p");
    EXPECT_EQ(info["stream.0.r_frame_rate"], "35/1");
    EXPECT_EQ(info["stream.0.nb_frames"], "12") << "each scene frame once";
    for (const char* tag : {"color_space", "color_primaries", "color_transfer"})
        EXPECT_EQ(info[std::string("stream.0.") + tag], "bt709") << tag;
    EXPECT_EQ(info["stream.0.color_range"], "tv");
    EXPECT_EQ(info["stream.1.codec_name"], "aac");
    // The index (moov) before the frames (mdat): a site can start before the upload ends.
    const std::string bytes = read_file(upload);
    // A missing mdat would give npos, the largest value, and the comparison below would pass for
    // it; a missing moov fails there by itself.
    ASSERT_NE(bytes.find("mdat"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

    // Decoded, a frame is one colour a 10x12 block, to within the encoding's loss: no block
    // takes colour from its neighbours.
    const ProcessResult last = run_process(
        ffmpeg_, {"-v", "error", "-i", upload, "-vf", "select=eq(n\\,11)", "-frames:v", "1",
                  "-f", "rawvideo", "-pix_fmt", "rgb24", dir / "frame.rgb"});
    // The filter's n counts from 0, so 11 picks the twelfth and last frame. The backslash keeps
    // the comma from ending the filter.
    ASSERT_EQ(last.exit_code, 0) << last.err;
    const std::string frame = read_file(dir / "frame.rgb");
    // 23040000 bytes; the loops below index up to the last block without any other bounds check.
    ASSERT_EQ(frame.size(), 3200u * 2400 * 3);
    int spread = 0;  // the widest a channel varies within a block
    // Every seventh row and every third column of blocks is a sample of 29 x 107 = 3103 blocks,
    // enough to cover the picture without reading all 64000.
    for (int by = 0; by < 200; by += 7) {
        for (int bx = 0; bx < 320; bx += 3) {
            for (int c = 0; c < 3; ++c) {
                int low = 255, high = 0;
                for (int y = by * 12; y < by * 12 + 12; ++y) {
                    for (int x = bx * 10; x < bx * 10 + 10; ++x) {
                        const int v = static_cast<unsigned char>(
                            frame[(static_cast<std::size_t>(y) * 3200 + x) * 3 + c]);
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                }
                // Keeps the worst block and channel found, so a single bad block is enough to fail
                // the test.
                spread = std::max(spread, high - low);
            }
        }
    }
    EXPECT_LE(spread, 24);
}

TEST_F(CaptureArchive, TheManifestsDigestsAreWhatAnyoneCanWorkOut) {
    ScratchDirectory dir;
    const ProcessResult r =
        run_capture({"--preset", "archive", "--frames", "20", "--video", dir / "a.mkv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string manifest = read_file(dir / "a.manifest.json");
    // The digests of the file, of its frames as rgb24 and of its sound as 16-bit PCM, as
    // ffmpeg works them out (and sha256sum would of the same bytes).
    const ProcessResult frames = run_process(
        ffmpeg_, {"-v", "error", "-i", dir / "a.mkv", "-map", "0:v", "-map", "0:a", "-pix_fmt",
                  "rgb24", "-c:a", "pcm_s16le", "-f", "streamhash", "-hash", "sha256", "-"});
    // streamhash prints one line a stream, in the order of the -map options: 0 is the picture and
    // 1 the sound. Each prefix searched for below is 11 characters, followed by 64 hexadecimal
    // digits.
    ASSERT_EQ(frames.exit_code, 0) << frames.err;
    const std::string video_digest = frames.out.substr(frames.out.find("0,v,SHA256=") + 11, 64);
    const std::string sound_digest = frames.out.substr(frames.out.find("1,a,SHA256=") + 11, 64);
    // The manifest is searched as text, so its spacing matters as well as its values. It has two
    // "frames" keys, and what follows the colon tells this digest from the range checked further
    // down.
    EXPECT_NE(manifest.find("\"frames\": \"" + video_digest + "\""), std::string::npos)
        << manifest << frames.out;
    EXPECT_NE(manifest.find("\"pcm\": \"" + sound_digest + "\""), std::string::npos)
        << manifest << frames.out;
    EXPECT_NE(manifest.find("\"file\": \"a.mkv\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("\"frames\": {\"first\": 1, \"last\": 20, \"count\": 20"),
              std::string::npos)
        << manifest;
    // One run gives the same master every time.
    const ProcessResult again =
        run_capture({"--preset", "archive", "--frames", "20", "--video", dir / "b.mkv"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // The two masters have different names, so equal bytes also show that the output name is not
    // stored in the file.
    EXPECT_TRUE(read_file(dir / "a.mkv") == read_file(dir / "b.mkv"));
}

TEST_F(CaptureArchive, ACopyThatIsNotExactFailsNamingItsFirstFrame) {
    ScratchDirectory dir;
    const ProcessResult r =
        run_capture({"--preset", "archive", "--frames", "40", "--video", dir / "intro.mkv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string manifest = read_file(dir / "intro.manifest.json");
    const std::string master = read_file(dir / "intro.mkv");

    // One pixel of frame 23 changed, the rest (the sound too) as it was.
    std::string frames = decoded(dir / "intro.mkv", "0:v", "rawvideo", dir / "frames.rgb");
    // Guards the write below, which indexes straight into frame 23.
    ASSERT_EQ(frames.size(), 40 * frame_rgb_bytes);
    // Frames are numbered from 1, so frame 23 starts at 22 x 192000 = 4224000. Byte 1000 of it is
    // the green of pixel 333 (333 x 3 + 1), and flipping its lowest bit is the smallest change
    // there is.
    frames[22 * frame_rgb_bytes + 1000] ^= 1;
    write_file(dir / "changed.rgb", frames);
    // The manifest refers to its master by file name, so the altered copy needs a directory of its
    // own to keep the name intro.mkv.
    ScratchDirectory changed;
    // Raw video has no header, so format, size and rate must be given before its -i. The second
    // input is the master, whose sound is copied as it is, and ffv1 is lossless, so the one
    // changed bit is the only difference in the decoded content.
    const ProcessResult encode = run_process(ffmpeg_, {"-v",
                                                       "error",
                                                       "-f",
                                                       "rawvideo",
                                                       "-pix_fmt",
                                                       "rgb24",
                                                       "-video_size",
                                                       "320x200",
                                                       "-framerate",
                                                       "35",
                                                       "-i",
                                                       dir / "changed.rgb",
                                                       "-i",
                                                       dir / "intro.mkv",
                                                       "-map",
                                                       "0:v",
                                                       "-map",
                                                       "1:a",
                                                       "-c:v",
                                                       "ffv1",
                                                       "-c:a",
                                                       "copy",
                                                       changed / "intro.mkv"});
    ASSERT_EQ(encode.exit_code, 0) << encode.err;
    write_file(changed / "intro.manifest.json", manifest);

    // Cut short: the file's first 60 percent.
    ScratchDirectory truncated;
    // Multiplying before dividing matters with whole numbers: 6 / 10 by itself is 0.
    write_file(truncated / "intro.mkv", master.substr(0, master.size() * 6 / 10));
    write_file(truncated / "intro.manifest.json", manifest);

    struct Case {
        const ScratchDirectory* dir;
        const char* says;
    };
    // How many frames survive the cut depends on where it falls in the file, so the second case
    // looks only for the end of the message.
    const Case cases[] = {
        {&changed, "intro.mkv: frame 23 is the first frame that differs\n"},
        {&truncated, "frames decoded)\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult verify = run_capture({"--verify", *c.dir / "intro.manifest.json"});
        // Both copies fail the digest of the whole file; the message in says then tells which kind
        // of damage the decoding found.
        EXPECT_EQ(verify.exit_code, 1) << verify.out << verify.err;
        EXPECT_NE(verify.out.find("intro.mkv: the file differs from its SHA-256"),
                  std::string::npos)
            << verify.out;
        EXPECT_NE(verify.out.find(c.says), std::string::npos) << verify.out;
        EXPECT_NE(verify.out.find("intro.mkv: NOT the copy its manifest describes"),
                  std::string::npos)
            << verify.out;
    }
    // Run again for the truncated copy alone, since only there are frames absent and not merely
    // different.
    const ProcessResult cut = run_capture({"--verify", truncated / "intro.manifest.json"});
    EXPECT_NE(cut.out.find("is missing ("), std::string::npos) << cut.out;
}

TEST_F(CaptureArchive, AManifestThatIsNoneIsOneLineAndExitCodeTwo) {
    ScratchDirectory dir;
    const ProcessResult r =
        run_capture({"--preset", "archive", "--frames", "5", "--video", dir / "intro.mkv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string manifest = read_file(dir / "intro.manifest.json");
    // Works on a copy, so each case starts from the good manifest. If the text is not found,
    // replace throws on npos, so a change in the manifest's wording cannot quietly leave a case
    // unaltered.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = manifest;
        return text.replace(text.find(from), from.size(), to);
    };
    // The master is there, one folder up from the manifests below: "../" is refused all the
    // same.
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir / "inner")));
    // Each case breaks one rule and names part of the message it must give: a path out of the
    // folder, a count above the limit, a digest made 65 characters long by an X, and text that is
    // not JSON. The second relies on the run having exactly 5 frames.
    const std::pair<std::string, std::string> cases[] = {
        {with("\"file\": \"intro.mkv\"", "\"file\": \"../intro.mkv\""), "in its own folder"},
        {with("\"last\": 5, \"count\": 5", "\"last\": 4000000000, \"count\": 4000000000"),
         "not a whole number from 1 to 100000000"},
        {with("\"pcm\": \"", "\"pcm\": \"X"), "not 64 lowercase hexadecimal digits"},
        {"not json", "not JSON"},
    };
    for (const auto& [text, says] : cases) {
        write_file(dir / "inner/bad.json", text);
        const ProcessResult verify = run_capture({"--verify", dir / "inner/bad.json"});
        EXPECT_EQ(verify.exit_code, 2) << verify.err;
        // A refused manifest is reported on the error stream only, so nothing that looks like a
        // result reaches the output.
        EXPECT_EQ(verify.out, "");
        // rfind with position 0 can match only at the start, so the line must begin with the
        // program's name and the manifest's path.
        EXPECT_EQ(verify.err.rfind("intro-capture: " + dir / "inner/bad.json: ", 0), 0u)
            << verify.err;
        EXPECT_NE(verify.err.find(says), std::string::npos) << verify.err;
        EXPECT_EQ(std::count(verify.err.begin(), verify.err.end(), '\n'), 1) << verify.err;
    }
    // A manifest that does not exist gets the same exit code as a malformed one, not the 1 of a
    // copy that differs.
    const ProcessResult missing = run_capture({"--verify", dir / "none.json"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("none.json: No such file"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace intro::test
