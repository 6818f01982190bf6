// SPDX-License-Identifier: MIT
// The settings that stay from one run of intro to the next: the window's fullscreen state,
// scale, scaling and CRT look, and the sound's voice, volume and mute, in an INI file under the
// user's configuration directory.
//
//   [intro]
//   fullscreen = false
//   scale = 2
//   scaling = sharp
//   crt = false
//   voice = speaker
//   volume = 100
//   muted = false
//
// The file is the person's as much as ours: every line the program does not read as one of
// its settings (comments, blank lines, other sections, unknown keys, a comment after a
// value, the line ends, a byte-order mark) stays as it is, where it is. Saving changes only
// the values that changed in the run, re-read from the file under a lock just before it is
// replaced, so that two runs ending at once each keep what the other changed. A file that
// cannot be read whole is never written over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/picture/scaling.h"
#include "sound/sound_settings.h"

namespace intro {

struct IntroSettings {
    bool fullscreen = false;
    int scale = 0;  // the window scale x 320x240; 0: the largest that fits the desktop
    Scaling scaling = Scaling::sharp;
    bool crt = false;  // the VGA monitor's look in place of the scaling's picture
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
    bool found = false;     // something is there by the settings' name
    bool readable = false;  // ... and it is a file that was read whole
    std::string warning;    // one line, empty when all was well
};

// Never fails: a missing file gives the defaults quietly (the first run); an unreadable
// one (no permission, a read error, not a regular file) or a malformed one the defaults
// for what could not be read, and a warning.
SettingsFile read_settings(const std::filesystem::path& path);

// The settings in a file's text, and the first line of it that could not be read (empty
// when all could), naming the file as `file_name`.
struct ParsedSettings {
    IntroSettings settings;
    std::string warning;
};
ParsedSettings parse_settings(std::string_view text, const std::string& file_name);

// A new settings file's text: a comment saying what it is, then [intro] with every setting.
std::string format_settings(const IntroSettings& settings);

// `text` with each setting whose value differs between `before` and `after` set to its
// value in `after`: the value alone is replaced where it stands, and a setting the text
// lacks is added at the end of its [intro] section (a new one at the end when it has none).
// Every other byte stays.
std::string settings_text_with_changes(std::string_view text, const IntroSettings& before,
                                       const IntroSettings& after);

// Saves what a run changed: under the lock the programs saving this file share, the file
// is read again and the settings that differ between `before` (as the run read them) and
// `after` are set in it; it is written only when its text changes (a missing file is
// written whole, with `after`), through SafePublish: whole or not at all, a symbolic link
// kept a link, the file's permissions and hard links kept, a read-only file refused. A file
// that cannot be read whole is left as it is. Empty on success, else one line saying what
// went wrong.
std::string save_settings(const std::filesystem::path& path, const IntroSettings& before,
                          const IntroSettings& after);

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
