// SPDX-License-Identifier: MIT
// The settings that stay from one run of intro to the next: the window's fullscreen state
// and scale, and the sound's voice, volume and mute, in an INI file under the user's
// configuration directory.
//
//   [intro]
//   fullscreen = false
//   scale = 2
//   voice = speaker
//   volume = 100
//   muted = false
//
// A key the program does not know (in any section) is kept as it is when the file is
// written again; comments and lines it cannot read are not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sound/sound_settings.h"

namespace intro {

struct IntroSettings {
    bool fullscreen = false;
    int scale = 0;  // the window scale x 320x240; 0: the largest that fits the desktop
    SoundSettings sound;
};

bool operator==(const IntroSettings& a, const IntroSettings& b);

// The environment the configuration directory comes from.
struct ConfigEnvironment {
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> home;
    std::optional<std::string> appdata;  // Windows
};

ConfigEnvironment config_environment_of_process();

// $XDG_CONFIG_HOME/grumflax-intro/settings.ini (an absolute XDG_CONFIG_HOME only, as the
// XDG rules say), else $HOME/.config/grumflax-intro/settings.ini; on Windows
// %APPDATA%\grumflax-intro\settings.ini. Empty when the environment names no such place.
std::filesystem::path settings_path(const ConfigEnvironment& environment);

struct SettingsFile {
    IntroSettings settings;
    bool found = false;   // the file was there and could be read
    std::string warning;  // one line, empty when all was well
    // The lines to keep: the unknown keys, each after its section's header.
    std::vector<std::string> kept_lines;
};

// Never fails: a missing file gives the defaults quietly (the first run), an unreadable or
// malformed one the defaults (for what could not be read) and a warning.
SettingsFile read_settings(const std::filesystem::path& path);

// The settings file's text: ours in [intro], then the kept lines.
std::string format_settings(const IntroSettings& settings,
                            const std::vector<std::string>& kept_lines);

// Written whole or not at all: a temporary file in the same directory (created if need
// be), renamed over the old one. Empty on success, else one line saying what went wrong.
std::string write_settings(const std::filesystem::path& path, const IntroSettings& settings,
                           const std::vector<std::string>& kept_lines);

struct IntroOptions;

// The settings a run starts with: the file's, with what the command line gave in their
// place.
IntroSettings settings_for_run(const IntroSettings& from_file, const IntroOptions& options);

// What to save at the end: the file's settings, with each setting that changed in the
// window (the end state differs from how the run started) taken from the end state. A
// value the command line gave is thus used for its run but not saved.
IntroSettings settings_to_save(const IntroSettings& from_file, const IntroSettings& at_start,
                               const IntroSettings& at_end);

}  // namespace intro
