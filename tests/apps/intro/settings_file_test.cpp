// SPDX-License-Identifier: MIT
// intro's settings file: where it is, the round trip, malformed and unreadable files, a
// directory that cannot be written, and which settings a run saves.
#include "apps/intro/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "apps/intro/intro_options.h"

namespace intro {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        directory_ = fs::temp_directory_path() /
                     ("intro-settings-" + std::string(test->name()) + "-" +
                      std::to_string(std::hash<std::string>{}(std::to_string(clock()))));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = directory_ / "grumflax-intro" / "settings.ini";
    }
    void TearDown() override { fs::remove_all(directory_); }

    void write_text(const std::string& text) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string read_text() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path directory_;
    fs::path path_;
};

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
        ConfigEnvironment environment;
        std::string expected;          // elsewhere
        std::string expected_windows;  // on Windows
    };
    const std::string file = "grumflax-intro/settings.ini";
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
        const fs::path expected = fs::path(c.expected_windows).make_preferred();
#else
        const fs::path expected = c.expected;
#endif
        EXPECT_EQ(settings_path(c.environment), expected) << expected;
    }
}

TEST_F(SettingsFileTest, WhatIsWrittenIsReadBackWithTheUnknownKeysKept) {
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
    EXPECT_EQ(first.warning, "");
    EXPECT_EQ(first.settings.sound.volume, 20);
    for (const IntroSettings& s : settings) {
        ASSERT_EQ(write_settings(path_, s, first.kept_lines), "");
        const SettingsFile again = read_settings(path_);
        EXPECT_TRUE(again.found);
        EXPECT_EQ(again.warning, "");
        EXPECT_EQ(again.settings, s) << read_text();
        EXPECT_EQ(again.kept_lines, first.kept_lines);
    }
    const std::string text = read_text();
    EXPECT_NE(text.find("[intro]\nfullscreen = false\nscale = 16\nvoice = speaker\n"
                        "volume = 55\nmuted = false\nfuture_key = 7\n\n[other]\ncolour = blue\n"),
              std::string::npos)
        << text;
    // Nothing left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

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
        {"[intro\nvolume = 5\n", make_settings(false, 0, SpeakerVoice::speaker, 5, false),
         "line 1: a section's name"},
        {"this is not ini\nvolume = 5\nnor this\n",
         make_settings(false, 0, SpeakerVoice::speaker, 5, false), "line 1: a setting is"},
        {std::string("\0\xff\xfe garbage", 11), defaults, "line 1:"},
        // Our keys in another section are someone else's.
        {"[other]\nvolume = 5\n", defaults, ""},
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

TEST_F(SettingsFileTest, AnUnreadableFileGivesTheDefaultsAndOneWarning) {
    fs::create_directories(path_);  // a directory where the file should be
    const SettingsFile file = read_settings(path_);
    EXPECT_FALSE(file.found);
    EXPECT_EQ(file.settings, IntroSettings{});
    EXPECT_NE(file.warning.find("could not read the settings in " + path_.string()),
              std::string::npos)
        << file.warning;
}

TEST_F(SettingsFileTest, AnUnwritableDirectoryIsReportedAndLeavesNothingBehind) {
    // A file where the directory should be: no user, root included, can write there.
    std::ofstream(directory_ / "grumflax-intro") << "a file";
    const std::string error = write_settings(path_, IntroSettings{}, {});
    EXPECT_NE(error.find("could not save the settings to " + path_.string()), std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // A directory in the file's place: the temporary file is written, the rename fails.
    fs::remove(directory_ / "grumflax-intro");
    fs::create_directories(path_ / "inside");
    EXPECT_NE(write_settings(path_, IntroSettings{}, {}), "");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is removed";
}

TEST(SettingsForARun, TheCommandLineWinsForTheRunAndOnlyWhatChangedInTheWindowIsSaved) {
    const IntroSettings file = make_settings(true, 3, SpeakerVoice::clean, 40, false);
    IntroOptions options;
    options.fullscreen = false;
    options.volume = 80;
    options.mute = true;
    const IntroSettings start = settings_for_run(file, options);
    EXPECT_EQ(start, make_settings(false, 3, SpeakerVoice::clean, 80, true));

    struct Case {
        IntroSettings at_end;
        IntroSettings saved;
    };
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

}  // namespace
}  // namespace intro
