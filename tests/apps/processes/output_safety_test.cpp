// SPDX-License-Identifier: MIT
// What the two programs do to what stands at an output's name, and to standard output: a
// link stays a link, a descriptor is written in place, permissions and read-only files are
// kept, two outputs never share a file, the closing screen keeps out of data on standard
// output, and every output that cannot be written whole is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace intro::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> short_wav = {"-q", "--frames", "35", "--wav"};

std::vector<std::string> with(std::vector<std::string> args, const std::string& last) {
    args.push_back(last);
    return args;
}

// The WAV of the short run, written to a plain new file.
std::string reference_wav() {
    const ScratchDirectory dir;
    const ProcessResult r = run_capture(with(short_wav, dir / "reference.wav"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return read_file(dir / "reference.wav");
}

bool has_closing_screen(const std::string& text) {
    return text.find("GRUMFLAX") != std::string::npos;
}

TEST(OutputSafety, AReaderThatGoesEarlyOrAClosedOutputFailsWithOneLine) {
    // Help and version asked for on an output that takes nothing: exit 1 (never 0, nor death
    // by SIGPIPE), the reason on standard error. The same for data on standard output.
    struct Case {
        std::string program;
        std::vector<std::string> args;
        StandardOutput output;
        std::string says;
    };
    const std::string stdout_name =
#ifdef _WIN32
        "";
#else
        "/proc/self/fd/1";
#endif
    std::vector<Case> cases = {
        {INTRO_PATH, {"--help"}, StandardOutput::closed, "intro: standard output: "},
        {INTRO_PATH, {"--version"}, StandardOutput::closed, "intro: standard output: "},
        {INTRO_CAPTURE_PATH,
         {"--help"},
         StandardOutput::closed,
         "intro-capture: standard output: "},
        {INTRO_CAPTURE_PATH,
         {"--version"},
         StandardOutput::closed,
         "intro-capture: standard output: "},
#ifndef _WIN32
        {INTRO_PATH,
         {"--help"},
         StandardOutput::broken_pipe,
         "intro: standard output: Broken pipe\n"},
        {INTRO_CAPTURE_PATH,
         {"--help"},
         StandardOutput::broken_pipe,
         "intro-capture: standard output: Broken pipe\n"},
        {INTRO_CAPTURE_PATH,
         {"-q", "--frames", "35", "--dump-frames", stdout_name},
         StandardOutput::broken_pipe,
         "intro-capture: " + stdout_name + ": Broken pipe\n"},
        {INTRO_CAPTURE_PATH,
         {"-q", "--frames", "35", "--wav", stdout_name},
         StandardOutput::closed,
         "intro-capture: an output names standard output, which is closed\n"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.output == StandardOutput::closed ? " closed" : " pipe"));
        const ProcessResult r = run_process(c.program, c.args, {}, false, c.output);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.says)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(OutputSafety, TwoOutputsNamingOneFileAreABadCommandLine) {
    const ScratchDirectory dir;
    {
        std::FILE* file = std::fopen((dir / "file").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    std::vector<std::vector<std::string>> spellings = {
        {"--wav", dir / "same", "--dump-frames", dir / "same"},
        {"--dump-notes", dir / "same", "--dump-frames", dir.path + "/./same"},
        {"--wav", dir / "file", "--dump-notes",
         dir.path + "/../" + fs::path(dir.path).filename().string() + "/file"},
        // The manifest an archive's master is written with is an output of its own.
        {"--dump-notes", dir / "same.manifest.json", "--video", dir / "same.mkv", "--preset",
         "archive"},
    };
#ifndef _WIN32
    fs::create_symlink("file", dir / "link");
    spellings.push_back({"--wav", dir / "link", "--dump-frames", dir / "file"});
#endif
    for (const auto& outputs : spellings) {
        SCOPED_TRACE(outputs[1] + " and " + outputs[3]);
        std::vector<std::string> args = {"--frames", "10"};
        args.insert(args.end(), outputs.begin(), outputs.end());
        const ProcessResult r = run_capture(args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(r.err.starts_with("intro-capture: ")) << r.err;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
        EXPECT_FALSE(has_closing_screen(r.out)) << "nothing ran";
    }
    EXPECT_FALSE(fs::exists(dir / "same"));
    EXPECT_EQ(fs::file_size(dir / "file"), 0u);
}

TEST(OutputSafety, EveryPairOfOutputsOnOneFileIsABadCommandLine) {
    // Each output against each other, a frame's file in the --png folder being an output too:
    // whichever were written last would replace the other.
    const std::vector<std::string> outputs = {"--dump-frames", "--dump-notes", "--wav", "--video",
                                              "--poster",      "--preview",    "--png"};
    struct Case {
        std::string first, second;  // options
        std::string first_path, second_path;
        std::string link{};  // made first: "dd/frame-000001.png" leading to "../x.mkv"
        bool make_folder = false;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& a = outputs[i];
            const std::string& b = outputs[j];
            if (b != "--png") {
                cases.push_back({a, b, "same.mkv", "same.mkv"});
                continue;
            }
            // A video's name ends in .mp4 or .mkv, so it meets a frame's file through a link.
            if (a != "--video") {
                cases.push_back({a, b, "dd/frame-000002.png", "dd", "", true});
                cases.push_back({a, b, "new/./frame-000001.png", "new"});
            }
#ifndef _WIN32
            cases.push_back({a, b, "x.mkv", "dd", "dd/frame-000001.png", true});
#endif
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + c.first_path + " " + c.second + " " + c.second_path);
        const ScratchDirectory dir;
        if (c.make_folder)
            fs::create_directory(dir / "dd");
#ifndef _WIN32
        if (!c.link.empty())
            fs::create_symlink("../x.mkv", dir / c.link);
#endif
        const std::vector<std::string> before = directory_names(dir / "dd");
        const ProcessResult r = run_capture(
            {"-q", "--frames", "2", c.first, dir / c.first_path, c.second, dir / c.second_path});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(r.err.starts_with("intro-capture: ")) << r.err;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(has_closing_screen(r.out)) << "nothing ran";
        EXPECT_EQ(dir.names(),
                  c.make_folder ? std::vector<std::string>{"dd"} : std::vector<std::string>{});
        EXPECT_EQ(directory_names(dir / "dd"), before);
    }
}

TEST(OutputSafety, FramesTheRunDoesNotWriteLeaveTheirNamesFree) {
    // Only the frames F..N get files: a name of another frame in the folder is another file.
    const ScratchDirectory dir;
    const struct {
        std::vector<std::string> args;
        std::string wav;
    } cases[] = {
        {{"--frames", "2"}, "dd/frame-000003.png"},
        {{"--frames", "2", "--from", "2"}, "dd/frame-000001.png"},
        {{"--frames", "2"}, "dd/frame-0000001.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wav);
        fs::create_directory(dir / "dd");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-q", "--png", dir / "dd", "--wav", dir / c.wav});
        const ProcessResult r = run_capture(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_GT(fs::file_size(dir / c.wav), 44u);
        fs::remove_all(dir / "dd");
    }
}

#ifndef _WIN32

TEST(OutputSafety, EveryOutputOnStandardOutputSendsTheClosingScreenToStandardError) {
    // Whatever names standard output, /dev/stdout or a link to it where a frame's file goes,
    // gets its bytes alone; the closing screen goes to standard error.
    struct Case {
        std::vector<std::string> args;
        std::string begins;  // the output's first bytes
        bool closing_screen = true;
    };
    const std::string out = "/proc/self/fd/1";
    const Case cases[] = {
        {{"--dump-frames", out}, std::string(4, '\0')},
        {{"--dump-notes", out}, "17 1 16 "},
        {{"--wav", out}, "RIFF"},
        {{"--poster", out}, "\x89PNG"},
        {{"--preview", out}, "RIFF"},
        {{"--png", "dd"}, "\x89PNG"},
        {{"--dump-stream", out}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ScratchDirectory dir;
        fs::create_directory(dir / "dd");
        fs::create_symlink(out, dir / "dd/frame-000001.png");
        std::vector<std::string> args = {"-q"};
        if (c.args.front() != "--dump-stream")
            args.insert(args.end(), {"--frames", "1"});
        for (const std::string& arg : c.args)
            args.push_back(arg == "dd" ? dir / arg : arg);
        const ProcessResult r = run_capture(args);
        if (r.exit_code == 2 && r.err.find("without libwebp") != std::string::npos)
            continue;  // a build with no preview
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(r.out.empty());
        EXPECT_TRUE(r.out.starts_with(c.begins)) << r.out.substr(0, 8);
        EXPECT_EQ(has_closing_screen(r.err), c.closing_screen) << r.err;
        if (c.closing_screen) {
            EXPECT_FALSE(has_closing_screen(r.out));
        }
        EXPECT_TRUE(fs::is_symlink(dir / "dd/frame-000001.png"));
    }
}

// intro-capture with its standard output redirected to `file`, as `> file` in a shell.
ProcessResult run_capture_into(const std::string& file, const std::vector<std::string>& args) {
    std::vector<std::string> shell = {"-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", file,
                                      INTRO_CAPTURE_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    return run_process("/bin/sh", shell);
}

TEST(OutputSafety, ALinkStaysALinkAndADescriptorIsWrittenInPlace) {
    const std::string wav = reference_wav();
    ASSERT_FALSE(wav.empty());
    {
        // `ln -s archive/real.wav latest.wav`: the target is replaced, the link kept.
        const ScratchDirectory dir;
        fs::create_directory(dir / "archive");
        fs::create_symlink("archive/real.wav", dir / "latest.wav");
        {
            std::FILE* old = std::fopen((dir / "archive/real.wav").c_str(), "wb");
            ASSERT_NE(old, nullptr);
            std::fputs("old", old);
            std::fclose(old);
        }
        const ProcessResult r = run_capture(with(short_wav, dir / "latest.wav"));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(dir / "latest.wav"));
        EXPECT_EQ(read_file(dir / "archive/real.wav"), wav);
        EXPECT_EQ(directory_names(dir / "archive"), std::vector<std::string>{"real.wav"});
    }
    {
        // `ln -s /proc/self/fd/1 out; intro-capture --wav out > tune.wav`: the WAV goes into
        // tune.wav through the descriptor, whole, and the closing screen to standard error.
        const ScratchDirectory dir;
        fs::create_symlink("/proc/self/fd/1", dir / "out");
        const ProcessResult r = run_capture_into(dir / "tune.wav", with(short_wav, dir / "out"));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(dir / "out"));
        EXPECT_EQ(read_file(dir / "tune.wav").substr(44), wav.substr(44)) << "the samples";
        EXPECT_TRUE(has_closing_screen(r.err)) << r.err;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"out", "tune.wav"}));
    }
    {
        // The same through a pipe, and with standard output redirected to the output itself.
        const ProcessResult piped = run_capture(with(short_wav, "/proc/self/fd/1"));
        EXPECT_EQ(piped.exit_code, 0) << piped.err;
        EXPECT_EQ(piped.out.substr(44), wav.substr(44));
        EXPECT_TRUE(has_closing_screen(piped.err)) << piped.err;

        const ScratchDirectory dir;
        const ProcessResult same = run_capture_into(dir / "x.wav", with(short_wav, dir / "x.wav"));
        EXPECT_EQ(same.exit_code, 0) << same.err;
        EXPECT_EQ(read_file(dir / "x.wav"), wav);
        EXPECT_TRUE(has_closing_screen(same.err)) << same.err;
    }
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(OutputSafety, TheReplacedFileKeepsItsModeAndItsLinksAndAReadOnlyOneIsRefused) {
    const std::string wav = reference_wav();
    const ScratchDirectory dir;
    const std::string out = dir / "out.wav";
    std::FILE* old = std::fopen(out.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);

    ASSERT_EQ(chmod(out.c_str(), 0600), 0);
    fs::create_hard_link(out, dir / "other-name.wav");
    ProcessResult r = run_capture(with(short_wav, out));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(mode_of(out), 0600u);
    EXPECT_EQ(read_file(dir / "other-name.wav"), wav) << "the hard link was split";

    ASSERT_EQ(chmod(out.c_str(), 0444), 0);
    fs::remove(dir / "other-name.wav");
    r = run_capture(with(short_wav, out));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "intro-capture: " + out + ": read-only file, left as it is\n");
    EXPECT_EQ(mode_of(out), 0444u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.wav"});
}

TEST(OutputSafety, AFileAnotherUserMayNotWriteIsRefusedInADirectoryTheyMayWrite) {
    // Renaming over a file needs only the directory's permission: the file's own must hold.
    if (geteuid() != 0 || program_on_path("setpriv").empty())
        GTEST_SKIP() << "needs root and setpriv to run the capture as another user";
    const ScratchDirectory dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
    const std::string out = dir / "root.wav";
    std::FILE* old = std::fopen(out.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("root's", old);
    std::fclose(old);
    ASSERT_EQ(chmod(out.c_str(), 0644), 0);
    const std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    std::vector<std::string> check = as_nobody;
    check.insert(check.end(), {"/bin/sh", "-c", "test -w \"$0\"", dir.path});
    if (run_process(program_on_path("setpriv"), check).exit_code != 0)
        GTEST_SKIP() << "the scratch directory cannot be reached by another user";

    std::vector<std::string> args = as_nobody;
    args.push_back(INTRO_CAPTURE_PATH);
    args.insert(args.end(), short_wav.begin(), short_wav.end());
    args.push_back(out);
    const ProcessResult r = run_process(program_on_path("setpriv"), args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err, "intro-capture: " + out + ": read-only file, left as it is\n");
    EXPECT_EQ(read_file(out), "root's");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"root.wav"});
}

TEST(OutputSafety, AFileInAFolderTheUserMayNotWriteIsRefusedNamingTheFolder) {
    // A writable file is replaced through a new file beside it: the folder it is in is what
    // must be writable, and the line says so. Run as an ordinary user (root writes anywhere).
    const ScratchDirectory dir;
    const std::string locked = dir / "locked";
    const std::string open = dir / "open";
    fs::create_directory(locked);
    fs::create_directory(open);
    const std::string file = locked + "/f.wav";
    std::FILE* old = std::fopen(file.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    fs::create_symlink("../locked/f.wav", open + "/link.wav");
    std::string program = INTRO_CAPTURE_PATH;
    std::vector<std::string> as_user;
    if (geteuid() == 0) {
        if (program_on_path("setpriv").empty())
            GTEST_SKIP() << "needs setpriv to run the capture as another user";
        program = program_on_path("setpriv");
        as_user = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
        ASSERT_EQ(chmod(open.c_str(), 0777), 0);
        std::vector<std::string> check = as_user;
        check.insert(check.end(),
                     {"/bin/sh", "-c", "test -w \"$0\" && ! test -w \"$1\"", file, locked});
        if (run_process(program, check).exit_code != 0)
            GTEST_SKIP() << "the scratch directory cannot be reached by another user";
        as_user.push_back(INTRO_CAPTURE_PATH);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);

    const struct {
        std::string out;
        std::string says;
    } cases[] = {
        {file, file + ": cannot write a new file in its folder " + locked + ": Permission denied"},
        // A link's target is replaced beside the target, so its folder is the one named.
        {open + "/link.wav", open + "/link.wav: cannot write a new file in its folder " + open +
                                 "/../locked: Permission denied"},
        // A new file: the system's own line on its name is right.
        {locked + "/new.wav", locked + "/new.wav: Permission denied"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = as_user;
        args.insert(args.end(), short_wav.begin(), short_wav.end());
        args.push_back(c.out);
        const ProcessResult r = run_process(program, args);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_EQ(r.err, "intro-capture: " + c.says + "\n");
        EXPECT_EQ(read_file(file), "old");
        EXPECT_EQ(directory_names(locked), std::vector<std::string>{"f.wav"});
        EXPECT_EQ(directory_names(open), std::vector<std::string>{"link.wav"});
    }
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);  // for the scratch directory's removal
}

TEST(OutputSafety, AFullStandardOutputFailsHelpAndVersion) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no always-full device";
    const struct {
        std::string program;
        std::string option;
    } asked[] = {{INTRO_PATH, "--help"},
                 {INTRO_PATH, "--version"},
                 {INTRO_CAPTURE_PATH, "--help"},
                 {INTRO_CAPTURE_PATH, "--version"}};
    for (const auto& a : asked) {
        const ProcessResult r =
            run_process("/bin/sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", a.program, a.option});
        EXPECT_EQ(r.exit_code, 1) << a.program << " " << a.option;
        EXPECT_NE(r.err.find("standard output: No space left on device"), std::string::npos)
            << r.err;
    }
}

#endif

}  // namespace
}  // namespace intro::test
