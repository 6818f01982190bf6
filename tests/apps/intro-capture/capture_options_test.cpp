// SPDX-License-Identifier: MIT
// The command line of intro-capture: good lines and what they set, bad lines and what the
// one-line error says.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "apps/intro-capture/capture_options.h"

namespace intro {
namespace {

// Runs argument lists through parse_capture_options and compares either the options that come back
// or the error. The lists leave out the program's name, as the parser expects, and a braced list
// can be passed straight in. Most tests walk a table whose rows pair a command line with the
// values or the piece of error text it must give. A good line has ok set and its options filled
// in; a bad one has ok unset and a single line of text ending in a pointer to --help.
CaptureParse parse(const std::vector<std::string_view>& args) {
    return parse_capture_options(args);
}

TEST(CaptureOptions, DefaultsRunTenSecondsWritingNothing) {
    const CaptureParse p = parse({});
    ASSERT_TRUE(p.ok) << p.error;
    // Ten seconds at 35 frames a second.
    EXPECT_EQ(p.options.frames, 350);
    EXPECT_EQ(p.options.from, 1);
    EXPECT_EQ(p.options.scale, 1);
    EXPECT_FALSE(p.options.aspect);
    EXPECT_EQ(p.options.crf, default_crf);
    // Without an output option the run is still valid; it just leaves no file.
    EXPECT_FALSE(p.options.writes_files());
}

TEST(CaptureOptions, GoodLinesSetWhatTheySay) {
    struct Case {
        std::vector<std::string_view> args;
        long frames;
        long from;
        int scale;
        bool aspect;
        int crf;
        bool lossless;
    };
    // A row lists the full result, so a value its line does not mention must still be the default.
    // --at alone stretches the run to the frame it names (700), but beside --frames 10 the given
    // length stays. In the row with 0.1 seconds, 3.5 frames become 4, which is what makes --from 4
    // still lie inside the run. The archive preset turns lossless on and leaves scale at 1; the
    // upload preset sets scale 5 and aspect, and a scale of 10 given beside it wins.
    const Case cases[] = {
        {{"--frames", "0"}, 0, 1, 1, false, default_crf, false},
        {{"--frames", "70", "--from", "70", "--wav", "w"}, 70, 70, 1, false, default_crf, false},
        {{"--seconds", "7"}, 245, 1, 1, false, default_crf, false},
        {{"--seconds", "2.5"}, 88, 1, 1, false, default_crf, false},  // 87.5 rounded up
        {{"--seconds", "0.1", "--from", "4", "--png", "d"}, 4, 4, 1, false, default_crf, false},
        {{"--seconds", "0"}, 0, 1, 1, false, default_crf, false},
        {{"--png", "d", "--scale", "4", "--aspect"}, 350, 1, 4, true, default_crf, false},
        {{"--video", "a.mp4", "--scale", "8", "--crf", "0"}, 350, 1, 8, false, 0, false},
        {{"--video", "A.MKV", "--lossless"}, 350, 1, 1, false, default_crf, true},
        {{"--video", "a.mkv", "--crf", "51", "--quiet"}, 350, 1, 1, false, 51, false},
        // The GNU forms intro takes too: --opt=value, a unique prefix, the short names, "--".
        {{"--frames=70", "--from=7", "--dump-notes=n"}, 70, 7, 1, false, default_crf, false},
        {{"--fra", "20", "--fro=2", "-q", "--dump-f", "f"}, 20, 2, 1, false, default_crf, false},
        {{"--png=d", "--sc=3", "--asp"}, 350, 1, 3, true, default_crf, false},
        {{"--seconds=2.5", "--"}, 88, 1, 1, false, default_crf, false},
        {{"--frames", "5", "--frames", "9"}, 9, 1, 1, false, default_crf, false},  // the last
        {{"--poster", "p.png", "--at", "700"}, 700, 1, 1, false, default_crf, false},
        {{"--poster", "p.png", "--at", "5", "--frames", "10"}, 10, 1, 1, false, default_crf, false},
        {{"--poster", "p.png"}, 350, 1, 1, false, default_crf, false},
        {{"--preview", "v.webp", "--seconds", "3"}, 105, 1, 1, false, default_crf, false},
        {{"--preview", "v.webp", "--from", "3", "--frames", "5"},
         5,
         3,
         1,
         false,
         default_crf,
         false},
        {{"--dump-stream", "s", "-q"}, 350, 1, 1, false, default_crf, false},
        // The presets: the master at the screen's size, the upload at whole 5x6 or 10x12 blocks.
        {{"--preset", "archive", "--video", "m.mkv"}, 350, 1, 1, false, default_crf, true},
        {{"--preset", "upload", "--video", "u.mp4"}, 350, 1, 5, true, default_crf, false},
        {{"--prese=upload", "--video", "u.mp4", "--scale", "10"},
         350,
         1,
         10,
         true,
         default_crf,
         false},
        {{"--png", "d", "--scale", "10", "--aspect"}, 350, 1, 10, true, default_crf, false},
        {{"--preset", "upload", "--video", "u.mp4", "--look", "crt"},
         350,
         1,
         5,
         true,
         default_crf,
         false},
    };
    for (const Case& c : cases) {
        const CaptureParse p = parse(c.args);
        // Stops the whole test at the first line that is refused, as the options of a failed parse
        // mean nothing.
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        // The label reads the second argument, so each row of this table needs at least two; a row
        // with one would read past the end of the vector.
        EXPECT_EQ(p.options.frames, c.frames) << c.args[1];
        EXPECT_EQ(p.options.from, c.from) << c.args[1];
        EXPECT_EQ(p.options.scale, c.scale) << c.args[1];
        EXPECT_EQ(p.options.aspect, c.aspect) << c.args[1];
        EXPECT_EQ(p.options.crf, c.crf) << c.args[1];
        EXPECT_EQ(p.options.lossless, c.lossless) << c.args[1];
    }
}

TEST(CaptureOptions, TheLookIsCrispUnlessAskedOrUnlessFourThreeRowsWouldBeUneven) {
    struct Case {
        std::vector<std::string_view> args;
        LookChoice look;
    };
    // With --aspect a screen row is 6/5 of the scale high: 1.2 pixels at scale 1 and 4.8 at 4,
    // which are uneven, but 6 at scale 5 and 12 at 10. So the look falls back to sharp at 1 and 4
    // and stays crisp at 5 and 10. A look that is asked for is kept even where rows are uneven,
    // and of two looks the last one counts.
    const Case cases[] = {
        {{"--png", "d"}, LookChoice::crisp},
        {{"--png", "d", "--look", "crt", "--scale", "4"}, LookChoice::crt},
        {{"--video", "v.mp4", "--look", "crt", "--scale", "6", "--aspect"}, LookChoice::crt},
        {{"--dump-rgb", "f", "--look=crt", "--scale=5"}, LookChoice::crt},
        {{"--png", "d", "--look", "sharp", "--aspect"}, LookChoice::sharp},
        // Unasked, --aspect takes even pixels wherever its rows are not whole blocks.
        {{"--png", "d", "--aspect"}, LookChoice::sharp},
        {{"--png", "d", "--aspect", "--scale", "4"}, LookChoice::sharp},
        {{"--png", "d", "--aspect", "--scale", "5"}, LookChoice::crisp},
        {{"--poster", "p.png", "--aspect", "--scale", "10"}, LookChoice::crisp},
        {{"--png", "d", "--aspect", "--scale", "4", "--look", "crisp"}, LookChoice::crisp},
        {{"--dump-rgb", "f", "--look", "crt", "--scale", "5", "--look", "crisp"},
         LookChoice::crisp},
    };
    for (const Case& c : cases) {
        const CaptureParse p = parse(c.args);
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        // Many rows begin with the same option, so the label alone does not tell which row failed;
        // the two looks printed narrow it down.
        EXPECT_EQ(p.options.look, c.look) << c.args[0];
    }
}

TEST(CaptureOptions, HelpAndVersionAreAskedForByEitherName) {
    struct Case {
        std::vector<std::string_view> args;
        bool help;
        bool version;
    };
    // A prefix works here as for other long options, and a short option before the request does
    // not hide it.
    const Case cases[] = {
        {{"--help"}, true, false}, {{"-h"}, true, false},     {{"--version"}, false, true},
        {{"-V"}, false, true},     {{"--vers"}, false, true}, {{"-q", "-V"}, false, true},
    };
    for (const Case& c : cases) {
        const CaptureParse p = parse(c.args);
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        EXPECT_EQ(p.options.help, c.help) << c.args[0];
        EXPECT_EQ(p.options.version, c.version) << c.args[0];
        // Asking for help or the version must not bring an output along with it.
        EXPECT_FALSE(p.options.writes_files());
    }
}

TEST(CaptureOptions, VersionIsTheNameAndTheProjectsVersionAsIntroSaysIt) {
    // INTRO_VERSION is a string literal that the compiler joins to its neighbours. The text ends
    // its own line, so whoever prints it adds no line break.
    EXPECT_EQ(capture_version_text(), "intro-capture (Grumflax 64k intro) " INTRO_VERSION "\n");
}

TEST(CaptureOptions, PathsGoWhereTheyBelong) {
    // Each path has a value of its own, so an option stored in another's field would show.
    const CaptureParse p = parse({"--png", "p", "--wav", "w.wav", "--video", "v.mp4",
                                  "--dump-frames", "f", "--dump-notes", "n", "-q"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.png_dir, "p");
    EXPECT_EQ(p.options.wav, "w.wav");
    EXPECT_EQ(p.options.video, "v.mp4");
    EXPECT_EQ(p.options.dump_frames, "f");
    EXPECT_EQ(p.options.dump_notes, "n");
    EXPECT_TRUE(p.options.quiet);
    EXPECT_TRUE(p.options.writes_files());
}

TEST(CaptureOptions, TheArchivesManifestLiesBesideItsMasterAndKeepsTheCommandLine) {
    // Only the last extension is replaced, whatever its case, and the folder stays in front:
    // "a.b.mkv" keeps its "a.b", and "archive/Take.MKV" stays in archive.
    const std::pair<std::string_view, std::string> cases[] = {
        {"take.mkv", "take.manifest.json"},
        {"archive/Take.MKV", "archive/Take.manifest.json"},
        {"a.b.mkv", "a.b.manifest.json"},
    };
    for (const auto& [video, manifest] : cases) {
        // The video's name changes with the case, so the stored command line is shown to come from
        // the arguments and not from a fixed text.
        const CaptureParse p = parse({"--preset", "archive", "--seconds", "7", "--video", video});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.manifest, manifest);
        // The parser puts the program's name in front itself, since the arguments passed in do not
        // have it. The rest is kept word for word and in order.
        EXPECT_EQ(p.options.command_line,
                  (std::vector<std::string>{"intro-capture", "--preset", "archive", "--seconds",
                                            "7", "--video", std::string(video)}));
    }
    // A lossless video alone is not an archive: the preset is what asks for a manifest.
    EXPECT_TRUE(parse({"--video", "take.mkv", "--lossless"}).options.manifest.empty());
}

TEST(CaptureOptions, TheSoundIsTheSpeakersAtFullVolumeUnlessTold) {
    struct Case {
        std::vector<std::string_view> args;
        SpeakerVoice voice;
        int volume;
    };
    // Either output with sound accepts these options. The rows leave out one option or the other,
    // so both defaults, the speaker voice and volume 100, are covered as well as the values given.
    const Case cases[] = {
        {{"--wav", "w.wav"}, SpeakerVoice::speaker, 100},
        {{"--wav", "w.wav", "--sound", "clean"}, SpeakerVoice::clean, 100},
        {{"--video", "v.mp4", "--volume", "0", "--sound", "speaker"}, SpeakerVoice::speaker, 0},
        {{"--video", "v.mkv", "--wav", "w.wav", "--volume", "65"}, SpeakerVoice::speaker, 65},
    };
    for (const Case& c : cases) {
        const CaptureParse p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.sound.voice, c.voice) << c.args[1];
        EXPECT_EQ(p.options.sound.volume, c.volume) << c.args[1];
        // Holds for volume 0 too: silence by volume and muting are separate settings.
        EXPECT_FALSE(p.options.sound.muted);
    }
}

TEST(CaptureOptions, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view says;
    };
    // Many rows sit just past a limit that the good lines reach: 100000001 frames, scale 11,
    // quality 52, volume 101. A time is held to the same frame limit, and 9999999 seconds would be
    // 349999965 frames. A start or poster frame is measured against the run's length, so --at 36
    // fails when one second gives 35 frames. The CRT look is refused at scale 3 with aspect, where
    // there are 720 rows for its 400 scanlines, while the looks above accept 800 rows at scale 4.
    const Case cases[] = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a frame count"},
        {{"--frames=ten"}, "--frames: 'ten' is not a frame count"},
        {{"--frames", "-1"}, "not a frame count"},
        {{"--frames", ""}, "not a frame count"},
        {{"--frames", "100000001"}, "not a frame count"},
        {{"--seconds"}, "--seconds needs"},
        {{"--seconds", "1,5"}, "not a number of seconds"},
        {{"--seconds", ".5"}, "not a number of seconds"},
        {{"--seconds", "5."}, "not a number of seconds"},
        {{"--seconds", "-2"}, "not a number of seconds"},
        {{"--seconds", "1e3"}, "not a number of seconds"},
        {{"--seconds", "9999999"}, "not a number of seconds"},  // more than the frame limit
        {{"--frames", "10", "--seconds", "1"}, "give one of them"},
        {{"--from", "0"}, "not a frame number"},
        {{"--frames", "10", "--from", "11", "--wav", "w"},
         "--from 11 is after the last frame (10)"},
        // An option that would do nothing beside the others is no less a mistake.
        {{"--from", "3"}, "--from applies to --png, --video, --wav, --preview, --dump-frames"},
        {{"--poster", "p.png", "--from", "2"}, "--from applies to"},
        {{"--dump-stream", "s", "--wav", "w"}, "--wav would do nothing beside it"},
        {{"--dump-stream", "s", "--frames", "3"}, "--frames would do nothing beside it"},
        {{"--start", "01:00:00.00", "--dump-stream", "s"}, "--start would do nothing"},
        {{"--png", "d", "--scale", "0"}, "'0' is not a factor 1..10"},
        {{"--png", "d", "--scale", "11"}, "not a factor 1..10"},
        {{"--scale", "2"}, "--scale applies to --png, --video, --dump-rgb, --poster and --preview"},
        {{"--aspect", "--wav", "w.wav"},
         "--aspect applies to --png, --video, --dump-rgb, --poster"},
        {{"--look", "crt", "--wav", "w.wav"},
         "--look applies to --png, --video, --dump-rgb, --poster and --preview"},
        {{"--png", "d", "--look", "CRT"}, "'CRT' is not a look (crisp, sharp or crt)"},
        {{"--png", "d", "--look", "crt"}, "--look crt draws 400 scanlines"},
        {{"--video", "v.mp4", "--look", "crt", "--scale", "3", "--aspect"}, "give --scale 4"},
        {{"--dump-rgb", ""}, "--dump-rgb: '' is not a path"},
        {{"--video", "v.avi"}, "must end in .mp4 or .mkv: v.avi"},
        {{"--video", "mp4"}, "must end in .mp4 or .mkv"},
        {{"--video"}, "--video needs a value (FILE)"},
        {{"--video", "v.mp4", "--frames", "0"}, "at least one frame"},
        {{"--video", ""}, "--video: '' is not a path"},
        {{"--wav="}, "--wav: '' is not a path"},
        {{"--video", "v.mp4", "--crf", "52"}, "not a quality 0..51"},
        {{"--crf", "20"}, "--crf applies to --video"},
        {{"--lossless"}, "--lossless applies to --video"},
        {{"--video", "v.mp4", "--lossless"}, "--lossless needs a .mkv video"},
        {{"--video", "v.mkv", "--lossless", "--crf", "0"}, "give one of them"},
        {{"--start", "25:00:00.00"}, "not a time of day"},
        {{"--wav", "w.wav", "--sound"}, "--sound needs a value (VOICE)"},
        {{"--wav", "w.wav", "--sound", "Clean"}, "'Clean' is not a voice (speaker or clean)"},
        {{"--wav", "w.wav", "--volume", "101"}, "'101' is not a volume 0..100"},
        {{"--wav", "w.wav", "--volume", "-5"}, "not a volume 0..100"},
        {{"--wav", "w.wav", "--volume"}, "--volume needs a value (N)"},
        {{"--sound", "clean"}, "--sound applies to --wav and --video"},
        {{"--png", "d", "--volume", "50"}, "--volume applies to --wav and --video"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--fr", "10"}, "option '--fr' is ambiguous: it could be --frames --from"},
        {{"--dump", "f"}, "is ambiguous"},
        {{"--aspect=yes"}, "--aspect takes no value"},
        {{"frames.raw"}, "unexpected argument 'frames.raw': intro-capture takes options only"},
        {{"--", "--quiet"}, "unexpected argument '--quiet'"},
        {{"--at", "5"}, "--at applies to --poster"},
        {{"--poster", "p.png", "--at", "0"}, "'0' is not a frame number (from 1)"},
        {{"--poster", "p.png", "--at", "11", "--frames", "10"},
         "--at 11 is after the last frame (10)"},
        {{"--poster", "p.png", "--at", "36", "--seconds", "1"},
         "--at 36 is after the last frame (35)"},
        {{"--poster"}, "--poster needs a value (FILE.png)"},
        {{"--preview", "v.webp", "--frames", "0"}, "--preview needs at least one frame"},
        {{"--preset", "dvd", "--video", "v.mkv"}, "'dvd' is not a preset (archive or upload)"},
        {{"--preset", "archive"}, "--preset archive writes a .mkv master: give --video FILE.mkv"},
        {{"--preset", "archive", "--video", "v.mp4"}, "give --video FILE.mkv"},
        {{"--preset", "archive", "--video", "v.mkv", "--scale", "5"},
         "--scale does not apply to --preset archive"},
        {{"--preset", "archive", "--video", "v.mkv", "--crf", "0"},
         "--crf does not apply to --preset archive"},
        {{"--preset", "archive", "--video", "v.mkv", "--look", "crt"},
         "--look does not apply to --preset archive"},
        {{"--preset", "upload", "--video", "v.mkv"}, "give --video FILE.mp4"},
        {{"--preset", "upload", "--video", "v.mp4", "--scale", "4"},
         "--scale 5 (1600x1200, the default) or --scale 10 (3200x2400)"},
        {{"--verify", "a.manifest.json", "--wav", "w.wav"}, "--verify checks an archive"},
        {{"--verify", "m.json", "--preset", "archive"}, "give it alone"},
        {{"--verify", ""}, "--verify: '' is not a path"},
    };
    for (const Case& c : cases) {
        const CaptureParse p = parse(c.args);
        // Not fatal, so one run reports each line that was wrongly accepted.
        EXPECT_FALSE(p.ok) << c.args[0];
        // Only a piece of the message is compared, so the wording around it may change. A piece
        // should still be particular enough to show which check refused the line, as several could
        // apply to it.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        // An error is printed as one line, so a message that quotes an argument or lists
        // candidates must not break it.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        // The ending is the same for each error, which means a new check has to report through the
        // same path as the others or add it too.
        EXPECT_TRUE(p.error.ends_with("(see intro-capture --help)")) << p.error;
    }
}

TEST(CaptureOptions, SecondsAreRoundedUpToWholeFrames) {
    struct Case {
        std::string_view seconds;
        long frames;
    };
    // The two short times lie on either side of one frame: 0.02857 * 35 = 0.99995 gives 1, and
    // 0.028572 * 35 = 1.00002 gives 2. A millionth of a second past 7 already costs another frame,
    // 246 instead of 245. The last row is the longest whole number of seconds below the limit of
    // 100000000 frames, since one second more would make 100000005.
    const Case cases[] = {{"1", 35},     {"1.0", 35},       {"0.02857", 1},       {"0.028572", 2},
                          {"100", 3500}, {"7.000001", 246}, {"2857142", 99999970}};
    for (const Case& c : cases) {
        // No accepted time gives -1, so a call that returned true without setting the count would
        // be noticed.
        long frames = -1;
        ASSERT_TRUE(frames_for_seconds(c.seconds, frames)) << c.seconds;
        EXPECT_EQ(frames, c.frames) << c.seconds;
    }
    long frames = 0;
    // The limit is on the digits written, not on the size: the value itself is short and would fit
    // easily.
    EXPECT_FALSE(frames_for_seconds("0.1234567", frames));  // more than six decimals
    // Empty text is refused and does not count as zero; a run of no frames has to be written as
    // "0".
    EXPECT_FALSE(frames_for_seconds("", frames));
}

}  // namespace
}  // namespace intro
