// SPDX-License-Identifier: MIT
// intro's command line as a process: --help and --version on standard output and exit 0
// with nothing run, a bad line as one error line and exit 2, and the settings file's
// troubles as warnings of a program that still runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "apps/intro/intro_options.h"
#include "tests/apps/processes/run_process.h"
#include "tests/support/closing_screen.h"

namespace intro::test {
namespace {

namespace fs = std::filesystem;

// No display and a home of its own: intro shows only its closing screen, and its settings
// are in home/.config/grumflax-intro/ (by XDG_CONFIG_HOME, or on Windows by APPDATA).
std::vector<std::string> quiet_environment(const std::string& home) {
    // Both variables name the same directory, so a test finds the settings at one path whichever
    // of the two the platform reads.
    return {"PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + home + "/.config",
            "APPDATA=" + home + "/.config"};
}

long lines_in(const std::string& text) {
    // Counts newline characters, so an unterminated last line is not counted: "a\nb" gives 1. A
    // test that expects 1 therefore also demands that the message ends its line.
    return std::count(text.begin(), text.end(), '\n');
}

TEST(IntroCommandLine, HelpAndVersionPrintAndExitWithNothingRun) {
    // Only the name is made here. The directory must not be created, because its absence at the
    // end is the proof that neither run saved anything.
    const std::string home = temp_path("intro-home-help");
    const ProcessResult help = run_process(INTRO_PATH, {"--help"}, quiet_environment(home), true);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out, intro_usage());
    EXPECT_EQ(help.err, "");
    // The output already equals intro_usage(), so this loop tests the usage text itself: an option
    // added to the table but left out of the text fails here by name.
    for (const OptionSpec& opt : intro_option_table())
        EXPECT_NE(help.out.find("--" + std::string(opt.name)), std::string::npos) << opt.name;

    const ProcessResult version = run_process(INTRO_PATH, {"-V"}, quiet_environment(home), true);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, intro_version_text());
    EXPECT_FALSE(fs::exists(home)) << "nothing ran, nothing was saved";
}

TEST(IntroCommandLine, ABadLineIsOneErrorLineAndExitTwo) {
    const std::string home = temp_path("intro-home-bad");
    // "--scale 0" is refused on the command line although the settings file's own default is
    // "scale = 0". "--scale" appears twice: once with a bad value, once with none.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--scale", "0"}, {"--volume=101"}, {"--sound", "organ"},
        {"--scale"}, {"stray"},        {"--mute=1"},     {"--colors=16"},
    };
    for (const auto& args : bad) {
        const ProcessResult r = run_process(INTRO_PATH, args, quiet_environment(home), true);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_EQ(lines_in(r.err), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("intro: ")) << r.err;
        // The message must name the option without its value: "--volume=101" has its '=' at 8, so
        // "--volume" is sought. With no '=', find gives npos and substr keeps the whole argument.
        EXPECT_NE(r.err.find(args[0].substr(0, args[0].find('='))), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("intro --help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "no closing screen: the program did not run";
    }
    // All the bad lines share this home, so one check after the loop covers them all.
    EXPECT_FALSE(fs::exists(home));
}

TEST(IntroSettings, TheFirstRunWritesTheDefaultsAndOptionsAreNotSaved) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program always has a desktop to show its window on, and these "
                    "runs need intro to show only its closing screen";
#endif
    const std::string home = temp_path("intro-home-first");
    const fs::path settings = fs::path(home) / ".config/grumflax-intro/settings.ini";
    const ProcessResult first = run_process(INTRO_PATH, {}, quiet_environment(home), true);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.out, closing_screen_text);
    EXPECT_EQ(first.err, "");
    const std::string written = read_file(settings.string());
    // A search, not an equality: other text may surround this block, but its lines must stand
    // together in this order.
    EXPECT_NE(
        written.find("[intro]\nfullscreen = false\nscale = 0\nscaling = sharp\ncrt = false\nvoice = speaker\n"
                     "volume = 100\nmuted = false\n"),
        std::string::npos)
        << written;

    // Each option differs from the value just saved (volume 100, muted false, fullscreen false),
    // so any one that leaked into the file would break the comparison with the first run's text.
    const ProcessResult with_options = run_process(
        INTRO_PATH, {"--volume", "30", "--mute", "--fullscreen"}, quiet_environment(home), true);
    EXPECT_EQ(with_options.exit_code, 0);
    EXPECT_EQ(read_file(settings.string()), written);

    // A home not used before, inside the first one: a save would show as this directory appearing.
    const ProcessResult none =
        run_process(INTRO_PATH, {"--no-settings"}, quiet_environment(home + "/none"), true);
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_EQ(none.err, "");
    EXPECT_FALSE(fs::exists(home + "/none"));
    fs::remove_all(home);
}

TEST(IntroSettings, AMalformedFileOrAnUnwritableDirectoryIsOneWarningOfAProgramThatRuns) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program always has a desktop to show its window on, and these "
                    "runs need intro to show only its closing screen";
#endif
    const std::string home = temp_path("intro-home-troubles");
    fs::create_directories(home + "/.config/grumflax-intro");
    const std::string malformed_text = "volume = very loud\n# mine\n[other]\nfree text\n";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before intro starts.
    std::ofstream(home + "/.config/grumflax-intro/settings.ini") << malformed_text;
    const ProcessResult malformed = run_process(INTRO_PATH, {}, quiet_environment(home), true);
    EXPECT_EQ(malformed.exit_code, 0);
    EXPECT_EQ(malformed.out, closing_screen_text);
    EXPECT_EQ(lines_in(malformed.err), 1) << malformed.err;
    EXPECT_NE(malformed.err.find("settings.ini line 1: volume"), std::string::npos)
        << malformed.err;
    // Nothing changed in the run: the file is not written, what it could not read stays.
    EXPECT_EQ(read_file(home + "/.config/grumflax-intro/settings.ini"), malformed_text);

    // A file where the settings' directory should be: no user, root included, can save.
    fs::remove_all(home + "/.config");
    std::ofstream(home + "/.config") << "not a directory";
    const ProcessResult unwritable = run_process(INTRO_PATH, {}, quiet_environment(home), true);
    EXPECT_EQ(unwritable.exit_code, 0);
    EXPECT_EQ(unwritable.out, closing_screen_text);
    EXPECT_EQ(lines_in(unwritable.err), 1) << unwritable.err;
    EXPECT_NE(unwritable.err.find("intro: could not save the settings to " + home),
              std::string::npos)
        << unwritable.err;
    fs::remove_all(home);
}

TEST(IntroSettings, AFileItCannotReadIsLeftAsItIs) {
#ifdef _WIN32
    // The rest is under #else, not merely skipped, because geteuid comes from unistd.h, which is
    // not included on Windows.
    GTEST_SKIP() << "the runs need intro to show only its closing screen, and a mode of 000";
#else
    // Root reads every file: the run is then made as nobody, in directories nobody can
    // write, so that a program replacing the file could.
    std::string program = INTRO_PATH;
    std::vector<std::string> args;
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "no setpriv to run intro as another user";
        program = "/usr/bin/setpriv";
        // setpriv takes on the ids, drops root's supplementary groups and then executes intro, so
        // the exit code and output are still intro's.
        args = {"--reuid=65534", "--regid=65534", "--clear-groups", INTRO_PATH};
    }
    const std::string home = temp_path("intro-home-unreadable");
    const fs::path directory = fs::path(home) / ".config/grumflax-intro";
    fs::create_directories(directory);
    for (const fs::path& d : {fs::path(home), fs::path(home) / ".config", directory})
        fs::permissions(d, fs::perms::all);
    const fs::path settings = directory / "settings.ini";
    const std::string text = "[intro]\nvolume = 30\n[other]\nkept = yes\n";
    std::ofstream(settings) << text;
    // Taken away only after the text is written, since an ordinary user could not open the file
    // for writing afterwards.
    fs::permissions(settings, fs::perms::none);
    const ProcessResult run = run_process(program, args, quiet_environment(home), true);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, closing_screen_text);
    EXPECT_EQ(lines_in(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("intro: could not read the settings in " + settings.string()),
              std::string::npos)
        << run.err;
    // Checked before the mode is changed below: a new file put in this one's place would be likely
    // to show another mode.
    EXPECT_EQ(fs::status(settings).permissions(), fs::perms::none);
    // Gives the file's owner, the user running the test, the right to read it back for the
    // comparison.
    fs::permissions(settings, fs::perms::owner_read);
    EXPECT_EQ(read_file(settings.string()), text);
    fs::remove_all(home);
#endif
}

}  // namespace
}  // namespace intro::test
