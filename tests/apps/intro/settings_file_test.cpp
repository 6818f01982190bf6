// SPDX-License-Identifier: MIT
// intro's settings file: where it is, the round trip, malformed and unreadable files, the
// lines it keeps as they are, two runs saving at once, a directory that cannot be written
// (named in the line, when the file itself could be), and which settings a run saves.
#include "apps/intro/settings_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/intro/intro_options.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace intro {
namespace {

namespace fs = std::filesystem;

// Checks the settings code on real files in a directory of each test's own, and on plain strings
// where no file is needed. The usual path is a circle: a text is written, read_settings turns it
// into settings, save_settings gets the settings before and after a run and puts the differences
// into the file, and the result is read back both as bytes and as settings. Saving therefore needs
// the settings the run began with, not just the new ones. The last test covers the step around
// this: how the command line is laid over the file's settings and kept out of what is saved.
std::string read_file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and a hash of the processor time used so far keep the directories of
        // different tests apart.
        directory_ = fs::temp_directory_path() /
                     ("intro-settings-" + std::string(test->name()) + "-" +
                      std::to_string(std::hash<std::string>{}(std::to_string(clock()))));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        // The grumflax-intro folder is only named here, not made. A test that saves without
        // calling write_text() first therefore also checks that saving creates the folder.
        path_ = directory_ / "grumflax-intro" / "settings.ini";
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Makes the folder if needed and replaces the whole file. Binary mode keeps "\r\n" and odd
    // bytes as given on every platform, and the temporary stream closes at the end of its
    // statement, so the text is on disk when this returns.
    void write_text(const std::string& text) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string read_text() const { return read_file_text(path_); }

    fs::path directory_;
    fs::path path_;
};

// Takes every setting, so that whole structs can be compared. The defaults, as the malformed files
// below show, are false, 0, speaker, 100 and false.
IntroSettings make_settings(bool fullscreen, int scale, SpeakerVoice voice, int volume,
                            bool muted) {
    IntroSettings settings;
    settings.fullscreen = fullscreen;
    settings.scale = scale;
    settings.sound.voice = voice;
    settings.sound.volume = volume;
    settings.sound.muted = muted;
    return settings;
}

TEST(SettingsPath, ComesFromTheEnvironment) {
    struct Case {
        // The three values are, in order, XDG_CONFIG_HOME, the home directory and the roaming
        // application data folder of Windows. Each may be absent.
        ConfigEnvironment environment;
        std::string expected;          // elsewhere
        std::string expected_windows;  // on Windows
    };
    const std::string file = "grumflax-intro/settings.ini";
    // Each system looks only at its own variables: the last case sets all three and expects a
    // different path on each. An empty path means that there is no place for the file, as with a
    // relative XDG_CONFIG_HOME and no home.
    const Case cases[] = {
        {{"/x/config", "/home/a", std::nullopt}, "/x/config/" + file, ""},
        {{std::nullopt, "/home/a", std::nullopt}, "/home/a/.config/" + file, ""},
        // Only an absolute XDG_CONFIG_HOME counts.
        {{"relative/dir", "/home/a", std::nullopt}, "/home/a/.config/" + file, ""},
        {{"relative/dir", std::nullopt, std::nullopt}, "", ""},
        {{std::nullopt, std::nullopt, "C:/Users/a/AppData/Roaming"},
         "",
         "C:/Users/a/AppData/Roaming/" + file},
        {{"/x/config", "/home/a", "D:/roaming"}, "/x/config/" + file, "D:/roaming/" + file},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        // Turns the forward slashes of the table into backslashes, the usual form of a path on
        // Windows.
        const fs::path expected = fs::path(c.expected_windows).make_preferred();
#else
        const fs::path expected = c.expected;
#endif
        EXPECT_EQ(settings_path(c.environment), expected) << expected;
    }
}

// Saves three sets of settings one after another into a file that starts with only the volume, a
// key the program does not know and a foreign section.
TEST_F(SettingsFileTest, WhatIsSavedIsReadBackWithTheUnknownKeysKept) {
    const IntroSettings settings[] = {
        IntroSettings{},
        make_settings(true, 3, SpeakerVoice::clean, 0, true),
        make_settings(false, 16, SpeakerVoice::speaker, 55, false),
    };
    write_text(
        "[other]\n"
        "colour = blue\n"
        "[intro]\n"
        "volume = 20\n"
        "future_key = 7\n");
    const SettingsFile first = read_settings(path_);
    ASSERT_TRUE(first.found);
    ASSERT_TRUE(first.readable);
    EXPECT_EQ(first.warning, "");
    EXPECT_EQ(first.settings.sound.volume, 20);
    IntroSettings before = first.settings;
    for (const IntroSettings& s : settings) {
        // Only what differs from before is written. The first pass changes the volume from 20 to
        // 100 and adds nothing. The second changes all five settings, so the four that the file
        // lacked are added after future_key. The third rewrites all five where they stand.
        ASSERT_EQ(save_settings(path_, before, s), "");
        const SettingsFile again = read_settings(path_);
        EXPECT_TRUE(again.readable);
        EXPECT_EQ(again.warning, "");
        EXPECT_EQ(again.settings, s) << read_text();
        // The next save must start from what the file now holds; with an older state it would work
        // out the wrong differences.
        before = s;
    }
    // The settings the file lacked are added at the end of [intro]; the rest is as it was.
    EXPECT_EQ(read_text(),
              "[other]\ncolour = blue\n[intro]\nvolume = 55\nfuture_key = 7\n"
              "fullscreen = false\nscale = 16\nvoice = speaker\nmuted = false\n");
    // Nothing left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_.parent_path()))
        ++entries;
    // The one entry is settings.ini itself, so neither a temporary file nor a lock file may stay
    // in the folder.
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, AMissingFileIsWrittenWholeWithEverySetting) {
    const IntroSettings settings = make_settings(true, 2, SpeakerVoice::clean, 40, false);
    ASSERT_EQ(save_settings(path_, IntroSettings{}, settings), "");
    EXPECT_EQ(read_text(), format_settings(settings));
    EXPECT_NE(
        read_text().find(
            "[intro]\nfullscreen = true\nscale = 2\nscaling = sharp\ncrt = false\nvoice = clean\n"
            "volume = 40\nmuted = false\n"),
        std::string::npos);
    EXPECT_EQ(read_settings(path_).settings, settings);
}

TEST(SettingsText, OnlyTheValuesThatChangedAreRewrittenAndEveryOtherByteStays) {
    struct Case {
        std::string text;
        IntroSettings after;  // before: the text's own settings
        std::string expected;
    };
    // Differs from the defaults in the volume only, so in most cases the volume is the one value
    // to be rewritten.
    const IntroSettings louder = make_settings(false, 0, SpeakerVoice::speaker, 70, false);
    const std::string bom = "\xEF\xBB\xBF";
    // In the case with "volume = loud" and "scale = huge" both values read as their defaults, 100
    // and 0. The volume goes to 70 and is replaced; the scale stays 0, so "huge" is left alone.
    // For "muted = true" two settings change: muted is rewritten in place and the volume is added
    // below it, with no newline at the end because the text had none.
    const Case cases[] = {
        // Comments, blank lines, unknown keys, other sections and their free text stay.
        {"# mine\n\n[intro]\n  volume =  50   # quieter\nfuture = 1\n\n[other]\nfree text\n"
         "volume = 9\n",
         louder,
         "# mine\n\n[intro]\n  volume =  70   # quieter\nfuture = 1\n\n[other]\nfree text\n"
         "volume = 9\n"},
        // Line ends of the file's own, a byte-order mark, no line end at the end.
        {bom + "[intro]\r\nmuted = false\r\nvolume=50 ;old", louder,
         bom + "[intro]\r\nmuted = false\r\nvolume=70 ;old"},
        // A setting the file lacks goes at the end of [intro], in the file's line ends.
        {"[intro]\r\nmuted = false \r\n\r\n[other]\r\nx = 1\r\n", louder,
         "[intro]\r\nmuted = false \r\nvolume = 70\r\n\r\n[other]\r\nx = 1\r\n"},
        {"volume = 50", louder, "volume = 70"},
        {"muted = true", louder, "muted = false\nvolume = 70"},
        // No [intro] at all: one at the end.
        {"[other]\nx = 1", louder, "[other]\nx = 1\n\n[intro]\nvolume = 70\n"},
        {bom, louder, bom + "[intro]\nvolume = 70\n"},
        // An unreadable value is replaced only when its setting changed; the last line that
        // sets a key is the one that counts.
        {"[intro]\nvolume = loud\nscale = huge\n", louder, "[intro]\nvolume = 70\nscale = huge\n"},
        {"[intro]\nvolume = 10\nvolume = 50\n", louder, "[intro]\nvolume = 10\nvolume = 70\n"},
        {"[intro]\nvolume =\nvoice = # none\n",
         make_settings(false, 0, SpeakerVoice::clean, 70, false),
         "[intro]\nvolume = 70\nvoice = clean # none\n"},
        // Nothing changed: the text as it was.
        {"[intro]\nvolume = 70 ; set by hand\n", louder, "[intro]\nvolume = 70 ; set by hand\n"},
    };
    for (const Case& c : cases) {
        // The settings before the change come from the text itself, as they would in a run that
        // had read this file.
        const ParsedSettings parsed = parse_settings(c.text, "settings.ini");
        const std::string changed = settings_text_with_changes(c.text, parsed.settings, c.after);
        EXPECT_EQ(changed, c.expected) << c.text;
        // The new text must also read back as the wanted settings. This holds with an unreadable
        // value still in it, as that reads as the default it stands for.
        EXPECT_EQ(parse_settings(changed, "settings.ini").settings, c.after) << changed;
    }
}

TEST_F(SettingsFileTest, AnUnchangedFileIsNotWritten) {
    const std::string text = "[intro]\nvolume = 50 # quieter\n";
    write_text(text);
    // Written, in place or renamed onto, the file would have a new time.
    const fs::file_time_type long_ago = fs::last_write_time(path_) - std::chrono::hours(24 * 365);
    fs::last_write_time(path_, long_ago);
    const SettingsFile file = read_settings(path_);
    EXPECT_EQ(file.settings.sound.volume, 50);
    EXPECT_EQ(save_settings(path_, file.settings, file.settings), "");
    EXPECT_EQ(fs::last_write_time(path_), long_ago);
    EXPECT_EQ(read_text(), text);
}

#ifndef _WIN32
// Saves a volume of 70 over one of 50 in files with different permissions and names, then checks
// the text, the permissions and the kind of link.
TEST_F(SettingsFileTest, SavingKeepsWhatThePersonSetOnTheFile) {
    const std::string text = "[intro]\nvolume = 50\n";
    const std::string saved = "[intro]\nvolume = 70\n";
    IntroSettings louder;
    louder.sound.volume = 70;
    const fs::path elsewhere = directory_ / "kept" / "mine.ini";
    // In octal the three modes are 0600, 0644 and 0440.
    const fs::perms private_file = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms shared_file = private_file | fs::perms::group_read | fs::perms::others_read;
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read;
    enum class Name { file, symbolic_link, hard_link };  // how `elsewhere` names the file
    struct Case {
        const char* what;
        fs::perms mode;
        Name name;
        bool written;  // else refused and left as it was
    };
    const Case cases[] = {
        {"a private file", private_file, Name::file, true},
        {"a file others may read", shared_file, Name::file, true},
        {"a file made read-only", read_only, Name::file, false},
        {"the target of a symbolic link", private_file, Name::symbolic_link, true},
        {"a file with a second name", shared_file, Name::hard_link, true},
    };
    for (const Case& c : cases) {
        // Each case starts with both folders empty, since a link or a read-only file from the case
        // before would get in the way.
        fs::remove_all(path_.parent_path());
        fs::remove_all(elsewhere.parent_path());
        fs::create_directories(path_.parent_path());
        fs::create_directories(elsewhere.parent_path());
        // For the symbolic link the real file lies elsewhere and path_ becomes the link. For the
        // hard link path_ is the file and elsewhere its second name.
        const fs::path file = c.name == Name::symbolic_link ? elsewhere : path_;
        std::ofstream(file, std::ios::binary) << text;
        // The mode is set after the text is written, because a read-only file could not be opened
        // for writing. Setting it outright also makes it independent of the umask.
        fs::permissions(file, c.mode);
        if (c.name == Name::symbolic_link)
            fs::create_symlink(elsewhere, path_);
        if (c.name == Name::hard_link)
            fs::create_hard_link(path_, elsewhere);
        const std::string error = save_settings(path_, read_settings(path_).settings, louder);
        if (c.written) {
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_NE(error.find("could not save the settings to " + path_.string()),
                      std::string::npos)
                << c.what << ": " << error;
        }
        const std::string expected = c.written ? saved : text;
        EXPECT_EQ(read_text(), expected) << c.what;
        if (c.name != Name::file) {
            // Both names must show the new text. Renaming a new file onto path_ would cut a hard
            // link, and elsewhere would keep the old volume.
            EXPECT_EQ(read_file_text(elsewhere), expected) << c.what;
        }
        // status() follows a symbolic link, so this is the mode of the target, while is_symlink()
        // looks at path_ itself and shows that the link was not replaced by a plain file.
        EXPECT_EQ(fs::status(path_).permissions(), c.mode) << c.what;
        EXPECT_EQ(fs::is_symlink(path_), c.name == Name::symbolic_link) << c.what;
    }
}
#endif

// Two runs that read the same file may each save without undoing the other, first one after the
// other and then from five threads.
TEST_F(SettingsFileTest, TwoRunsSavingEachKeepWhatTheOtherChanged) {
    write_text("[intro]\nvolume = 50\n");
    // Both reads come before either save, so each run holds a state that the other one makes out
    // of date.
    const SettingsFile first = read_settings(path_);
    const SettingsFile second = read_settings(path_);
    IntroSettings first_end = first.settings;
    first_end.sound.voice = SpeakerVoice::clean;
    IntroSettings second_end = second.settings;
    second_end.sound.volume = 20;
    second_end.scale = 3;
    ASSERT_EQ(save_settings(path_, second.settings, second_end), "");
    // The first run still believes the volume is 50 and the scale 0. It changed only the voice, so
    // its save must put that one change into the file as it is now and leave 20 and 3 alone.
    ASSERT_EQ(save_settings(path_, first.settings, first_end), "");
    EXPECT_EQ(read_settings(path_).settings,
              make_settings(false, 3, SpeakerVoice::clean, 20, false))
        << read_text();

    // At once: each run changes one setting of its own; the lock keeps every change.
    write_text("");
    // An empty file reads as the defaults, and all five savers start from that.
    const IntroSettings start = read_settings(path_).settings;
    std::vector<IntroSettings> ends(5, start);
    ends[0].fullscreen = true;
    ends[1].scale = 4;
    ends[2].sound.voice = SpeakerVoice::clean;
    ends[3].sound.volume = 10;
    ends[4].sound.muted = true;
    std::vector<std::thread> runs;
    // Sized before the threads start and not resized later. Each thread writes only its own
    // element, so no mutex is needed here.
    std::vector<std::string> errors(ends.size());
    // The index is captured by value because the loop moves on while the thread runs. What is
    // captured by reference outlives the threads, which are joined below.
    for (std::size_t i = 0; i < ends.size(); ++i)
        runs.emplace_back([&, i] { errors[i] = save_settings(path_, start, ends[i]); });
    for (std::thread& run : runs)
        run.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");
    // All five changes must be there: a save that worked from a text read before another's write
    // would have dropped one.
    EXPECT_EQ(read_settings(path_).settings, make_settings(true, 4, SpeakerVoice::clean, 10, true))
        << read_text();
}

// Having no file is the normal state before the first save, so it is told by found alone and gives
// no warning.
TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsQuietly) {
    const SettingsFile file = read_settings(path_);
    EXPECT_FALSE(file.found);
    EXPECT_EQ(file.warning, "");
    EXPECT_EQ(file.settings, IntroSettings{});
}

TEST_F(SettingsFileTest, AMalformedFileGivesTheDefaultsForWhatCouldNotBeReadAndOneWarning) {
    struct Case {
        std::string text;
        IntroSettings expected;
        std::string warning;  // what the warning must say; empty: no warning
    };
    const IntroSettings defaults;
    IntroSettings crt_on;
    crt_on.crt = true;
    const Case cases[] = {
        {"", defaults, ""},
        {"# only a comment\n; and another\n\n", defaults, ""},
        {"volume=30\r\nmuted = true\r\n", make_settings(false, 0, SpeakerVoice::speaker, 30, true),
         ""},
        {"  scale =  4  \n", make_settings(false, 4, SpeakerVoice::speaker, 100, false), ""},
        {"volume = loud\n", defaults, "line 1: volume is a whole number from 0 to 100"},
        {"fullscreen = true\nvolume = 101\nscale = 2\n",
         make_settings(true, 2, SpeakerVoice::speaker, 100, false), "line 2: volume"},
        {"fullscreen = yes\n", defaults, "line 1: fullscreen is true or false"},
        {"scale = 17\n", defaults, "line 1: scale is"},
        {"scale = -1\n", defaults, "line 1: scale is"},
        {"voice = organ\n", defaults, "line 1: voice is speaker or clean"},
        {"muted = 1\n", defaults, "line 1: muted is true or false"},
        {"crt = true\n", crt_on, ""},
        {"crt = on\n", defaults, "line 1: crt is true or false"},
        {"[intro\nvolume = 5\n", make_settings(false, 0, SpeakerVoice::speaker, 5, false),
         "line 1: a section's name"},
        {"this is not ini\nvolume = 5\nnor this\n",
         make_settings(false, 0, SpeakerVoice::speaker, 5, false), "line 1: a setting is"},
        {std::string("\0\xff\xfe garbage", 11), defaults, "line 1:"},
        // Our keys in another section are someone else's, and so is its free text.
        {"[other]\nvolume = 5\nfree text\n", defaults, ""},
        // A comment after a value, a byte-order mark.
        {"volume = 50 # quieter\nmuted = true\t; by hand\n",
         make_settings(false, 0, SpeakerVoice::speaker, 50, true), ""},
        {"\xEF\xBB\xBF[intro]\nvolume = 50\n",
         make_settings(false, 0, SpeakerVoice::speaker, 50, false), ""},
        {"volume = 50#quieter\n", defaults, "line 1: volume"},
    };
    for (const Case& c : cases) {
        write_text(c.text);
        const SettingsFile file = read_settings(path_);
        EXPECT_EQ(file.settings, c.expected) << c.text;
        if (c.warning.empty()) {
            EXPECT_EQ(file.warning, "") << c.text;
        } else {
            EXPECT_NE(file.warning.find(c.warning), std::string::npos) << file.warning;
            EXPECT_NE(file.warning.find(path_.string()), std::string::npos) << file.warning;
            EXPECT_EQ(file.warning.find('\n'), std::string::npos) << file.warning;
        }
    }
}

// Something that exists but cannot be read is kept apart from a missing file: found is true and
// readable is false. Saving must then refuse, as the settings it cannot see would be lost.
TEST_F(SettingsFileTest, AFileThatCannotBeReadWholeGivesTheDefaultsAndIsNeverWrittenOver) {
    const IntroSettings changed = make_settings(true, 2, SpeakerVoice::clean, 10, true);
    // A directory where the file should be.
    fs::create_directories(path_);
    const SettingsFile directory = read_settings(path_);
    EXPECT_TRUE(directory.found);
    EXPECT_FALSE(directory.readable);
    EXPECT_EQ(directory.settings, IntroSettings{});
    EXPECT_NE(directory.warning.find("could not read the settings in " + path_.string()),
              std::string::npos)
        << directory.warning;
    // Real changes are asked for, so a refusal cannot be mistaken for having nothing to save.
    EXPECT_NE(save_settings(path_, IntroSettings{}, changed), "");
    EXPECT_TRUE(fs::is_directory(path_));
    // Frees the name for the link below; the directory is empty, so a plain remove is enough.
    fs::remove(path_);
#ifdef __linux__
    // A file that opens but fails to read: this process's memory at address 0.
    fs::create_symlink("/proc/self/mem", path_);
    // Reading goes through the link. Opening it succeeds and the failure comes only with the read,
    // which must be told from an empty file.
    const SettingsFile failing = read_settings(path_);
    EXPECT_TRUE(failing.found);
    EXPECT_FALSE(failing.readable);
    EXPECT_EQ(failing.settings, IntroSettings{});
    EXPECT_NE(failing.warning.find("could not read the settings in " + path_.string()),
              std::string::npos)
        << failing.warning;
    EXPECT_EQ(failing.warning.find('\n'), std::string::npos);
    const std::string error = save_settings(path_, IntroSettings{}, changed);
    EXPECT_NE(error.find("is left as it is"), std::string::npos) << error;
    // The link is still there with its old target, so the refused save neither replaced nor
    // removed it.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::read_symlink(path_), "/proc/self/mem");
#endif
}

TEST_F(SettingsFileTest, AnUnwritableDirectoryIsReportedAndLeavesNothingBehind) {
    // A file where the directory should be: no user, root included, can write there.
    std::ofstream(directory_ / "grumflax-intro") << "a file";
    // The settings are equal before and after, but a missing file is written all the same, so the
    // save does reach the folder and fails there.
    const std::string error = save_settings(path_, IntroSettings{}, IntroSettings{});
    EXPECT_NE(error.find("could not save the settings to " + path_.string()), std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // A directory in the file's place: nothing is written beside it.
    fs::remove(directory_ / "grumflax-intro");
    // This makes settings.ini a directory with something in it, which a new file cannot be renamed
    // onto.
    fs::create_directories(path_ / "inside");
    EXPECT_NE(save_settings(path_, IntroSettings{}, IntroSettings{}), "");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_.parent_path()))
        ++entries;
    // The one entry is the settings.ini directory itself.
    EXPECT_EQ(entries, 1) << "no temporary file is left";
}

#ifndef _WIN32
// While it lives, this process judged by the file system as an ordinary user (root writes
// anywhere); the real user stays, so root's rights come back at the end.
class AsOrdinaryUser {
  public:
    // The group is changed first, because after seteuid() the process no longer has the right to
    // change it. A process that is not root is left as it is.
    AsOrdinaryUser() {
        if (geteuid() == 0)
            switched_ = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    // Goes the other way round: the user comes first, as only root may take the group back. It
    // works because seteuid() left the real user at 0.
    ~AsOrdinaryUser() {
        if (switched_)
            (void)!(seteuid(0) == 0 && setegid(0) == 0);
    }
    // A copy would give root's rights back when it is destroyed, while the first object still
    // lives.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Asks the process rather than switched_, so it is also true when the tests were started by an
    // ordinary user and nothing was switched.
    bool ordinary() const { return geteuid() != 0; }

  private:
    bool switched_ = false;
};

TEST_F(SettingsFileTest, AFileInAFolderItMayNotWriteIsReportedNamingTheFolder) {
    // The file may be written, but it is replaced through a new file beside it.
    const std::string text = "[intro]\nvolume = 30\n";
    write_text(text);
    // Everyone may read and write the file (0666), so the folder is the only thing that can stop
    // the save, even after the change of user.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read |
                               fs::perms::others_write);
    const fs::path folder = path_.parent_path();
    // Read and search but no write (0555): the file inside can be reached, but no new one can be
    // made beside it, not even by the folder's owner.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Declared outside the block so that the text can be checked once the former rights are back.
    std::string error;
    {
        const AsOrdinaryUser user;
        if (!user.ordinary()) {
            // The skip leaves the test at once, so the folder is opened again first for TearDown()
            // to be able to empty it.
            fs::permissions(folder, fs::perms::all);
            GTEST_SKIP() << "root could not act as an ordinary user";
        }
        error = save_settings(path_, read_settings(path_).settings,
                              make_settings(false, 2, SpeakerVoice::speaker, 70, false));
    }
    // Stands after the block on purpose: if root made the folder, the ordinary user could not
    // change its mode. Without this TearDown() could not delete the file.
    fs::permissions(folder, fs::perms::all);
    // The whole message is compared: the file, the folder that is the real obstacle, and the
    // system's reason.
    EXPECT_EQ(error, "could not save the settings to " + path_.string() +
                         ": cannot write a new file in its folder " + folder.string() +
                         ": Permission denied");
    EXPECT_EQ(read_text(), text);
}
#endif

TEST(SettingsForARun, TheCommandLineWinsForTheRunAndOnlyWhatChangedInTheWindowIsSaved) {
    const IntroSettings file = make_settings(true, 3, SpeakerVoice::clean, 40, false);
    IntroOptions options;
    options.fullscreen = false;
    options.volume = 80;
    options.mute = true;
    // The options win where they were given: fullscreen goes from true to false, the volume from
    // 40 to 80 and muted to true. The scale 3 and the voice clean come from the file.
    const IntroSettings start = settings_for_run(file, options);
    EXPECT_EQ(start, make_settings(false, 3, SpeakerVoice::clean, 80, true));

    struct Case {
        IntroSettings at_end;
        IntroSettings saved;
    };
    // Each setting is judged alone: if it ends as the run started, the file's value is kept,
    // otherwise the one at the end is saved. In the third case the volume went from 80 to 70 and
    // is saved as 70, while fullscreen stayed at the command line's false, so the file's true
    // remains.
    const Case cases[] = {
        // Nothing changed in the window: the file stays as it was.
        {start, file},
        // Fullscreen again in the window, resized to 2: both saved; the rest from the file.
        {make_settings(true, 2, SpeakerVoice::clean, 80, true),
         make_settings(true, 2, SpeakerVoice::clean, 40, false)},
        // The volume moved and the sound unmuted in the window.
        {make_settings(false, 3, SpeakerVoice::clean, 70, false),
         make_settings(true, 3, SpeakerVoice::clean, 70, false)},
        {make_settings(false, 3, SpeakerVoice::speaker, 80, true),
         make_settings(true, 3, SpeakerVoice::speaker, 40, false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings_to_save(file, start, c.at_end), c.saved);
}

// --look crt is the CRT look for the run; --look crisp or sharp is that scaling without it.
// F4 in the window is saved as the other settings are.
TEST(SettingsForARun, TheLookOptionSetsTheCrtLookAndTheScaling) {
    IntroSettings file;
    file.crt = true;
    file.scaling = Scaling::smooth;
    struct Case {
        std::optional<LookChoice> look;
        bool crt;
        Scaling scaling;
    };
    for (const Case& c :
         {Case{std::nullopt, true, Scaling::smooth}, Case{LookChoice::crt, true, Scaling::smooth},
          Case{LookChoice::crisp, false, Scaling::crisp},
          Case{LookChoice::sharp, false, Scaling::sharp}}) {
        IntroOptions options;
        options.look = c.look;
        const IntroSettings run = settings_for_run(file, options);
        EXPECT_EQ(run.crt, c.crt);
        EXPECT_EQ(run.scaling, c.scaling);
        // Switched in the window: saved, and only that.
        IntroSettings at_end = run;
        at_end.crt = !run.crt;
        IntroSettings saved = file;
        saved.crt = !run.crt;
        EXPECT_EQ(settings_to_save(file, run, at_end), saved);
    }
}

}  // namespace
}  // namespace intro
