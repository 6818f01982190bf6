// SPDX-License-Identifier: MIT
// The command line of intro: one table of options, which drives the parser, --help and the
// manual page alike.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/command-line/command_line.h"
#include "hosts/picture/look_choice.h"
#include "hosts/picture/scaling.h"
#include "hosts/terminal/terminal_host_options.h"
#include "platform/time_of_day.h"
#include "sound/sound_settings.h"

namespace intro {

inline constexpr int min_window_scale = 1;
inline constexpr int max_window_scale = 16;
inline constexpr int max_display = 63;
inline constexpr int min_refresh_hz = 24;
inline constexpr int max_refresh_hz = 500;
inline constexpr long max_study_frame = 100000000;

// What the command line asked for. An option not given is empty: then the settings file
// (or the program's default) decides.
struct IntroOptions {
    bool help = false;
    bool version = false;
    std::optional<bool> fullscreen;  // --fullscreen (true) or --window (false)
    std::optional<int> scale;        // the window scale x 320x240
    std::optional<int> display;      // which monitor, 0 the first
    std::optional<Scaling> scaling;  // how the picture is scaled to the window
    std::optional<LookChoice> look;  // crt: the VGA monitor's look; crisp, sharp: that scaling
    std::optional<int> refresh;      // fullscreen in a display mode of this rate or a multiple
    bool vrr = false;                // present each frame at its own time (variable refresh)
    std::optional<std::string> present_log;  // the present log's file
    std::optional<SpeakerVoice> voice;
    std::optional<int> volume;
    bool mute = false;
    bool no_sound = false;
    bool no_settings = false;
    // Given: the scene in the terminal (--terminal alone: automatic, as the terminal says).
    std::optional<TerminalPicture> terminal;
    std::optional<TerminalColours> colors;  // never automatic: that is not giving it
    bool study = false;                     // --study: open in study mode
    std::optional<TimeOfDay> start;         // study mode's start time of day
    std::optional<long> frame;              // the frame study mode opens at, paused
};

enum class OptionId {
    fullscreen,
    window,
    scale,
    display,
    scaling,
    look,
    refresh,
    vrr,
    present_log,
    sound,
    volume,
    mute,
    no_sound,
    terminal,
    colors,
    study,
    start,
    frame,
    no_settings,
    help,
    version,
};

std::span<const OptionSpec> intro_option_table();

// The keys of the window, for --help and the manual page.
struct WindowKey {
    std::string_view keys;
    std::string_view action;
};
std::span<const WindowKey> intro_window_keys();

struct IntroParse {
    bool ok = false;
    std::string error;  // one line: what is wrong, and where to look
    IntroOptions options;
};

// The command-line kit's reading (apps/command-line/command_line.h). A repeated option takes
// its last value; of --fullscreen and --window the last one given counts.
IntroParse parse_intro_options(const std::vector<std::string_view>& args);

std::string intro_usage();
std::string intro_version_text();

}  // namespace intro
