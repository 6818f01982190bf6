// SPDX-License-Identifier: MIT
#include "apps/intro/intro_options.h"

#include <array>
#include <charconv>

#ifndef INTRO_VERSION
#error "INTRO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace intro {

namespace {

constexpr std::string_view program_name = "intro";
constexpr std::string_view see_help = " (see intro --help)";
constexpr std::size_t help_column = 25;  // where the descriptions start in --help

constexpr std::array option_table{
    OptionSpec{OptionId::fullscreen, "fullscreen", 'f', OptionValue::none, "",
               "The window:", "start fullscreen"},
    OptionSpec{OptionId::window, "window", 'w', OptionValue::none, "",
               "The window:", "start in a window"},
    OptionSpec{OptionId::scale, "scale", 0, OptionValue::required, "N", "The window:",
               "the window N x 320x240, the 4:3 picture (1..16;\n"
               "default: the largest that fits the desktop)"},
    OptionSpec{OptionId::display, "display", 0, OptionValue::required, "N",
               "The window:", "the monitor to open on, 0 the first (the default)"},
    OptionSpec{OptionId::sound, "sound", 0, OptionValue::required, "VOICE", "The sound:",
               "speaker (a PC's small speaker, the default) or clean\n"
               "(the square wave as it is)"},
    OptionSpec{OptionId::volume, "volume", 0, OptionValue::required, "N",
               "The sound:", "the volume, 0..100 (default 100)"},
    OptionSpec{OptionId::mute, "mute", 0, OptionValue::none, "", "The sound:", "start muted"},
    OptionSpec{OptionId::no_sound, "no-sound", 0, OptionValue::none, "",
               "The sound:", "run silent, without opening an audio device"},
    OptionSpec{OptionId::terminal, "terminal", 0, OptionValue::optional, "MODE", "The terminal:",
               "show the scene in the terminal; MODE symbols, sixel\n"
               "or kitty (default: the best the terminal has)"},
    OptionSpec{OptionId::colors, "colors", 0, OptionValue::required, "COLORS", "The terminal:",
               "with --terminal: full, 256 or 16 colours\n"
               "(default: what the terminal says it has)"},
    OptionSpec{OptionId::no_settings, "no-settings", 0, OptionValue::none, "", "",
               "neither read nor save the settings file"},
    OptionSpec{OptionId::help, "help", 'h', OptionValue::none, "", "", "show this text and exit"},
    OptionSpec{OptionId::version, "version", 'V', OptionValue::none, "", "",
               "show the name and version and exit"},
};

constexpr std::array window_keys{
    WindowKey{"Esc", "end the scene (closing the window does too)"},
    WindowKey{"F11, Alt+Enter", "fullscreen or back to the window"},
    WindowKey{"F7", "mute, or sound again"},
    WindowKey{"F8, F9", "volume down, up (by 10; sound again if muted)"},
    WindowKey{"F10", "switch the voice: speaker, clean"},
};

std::string with_see_help(std::string message) {
    return message + std::string(see_help);
}

bool parse_int(std::string_view text, int min, int max, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < min || value > max)
        return false;
    out = value;
    return true;
}

std::optional<TerminalDrawing> parse_terminal_drawing(std::string_view text) {
    if (text == "symbols")
        return TerminalDrawing::symbols;
    if (text == "sixel")
        return TerminalDrawing::sixel;
    if (text == "kitty")
        return TerminalDrawing::kitty;
    return std::nullopt;
}

std::optional<TerminalColors> parse_terminal_colors(std::string_view text) {
    if (text == "full")
        return TerminalColors::full;
    if (text == "256")
        return TerminalColors::colors_256;
    if (text == "16")
        return TerminalColors::colors_16;
    return std::nullopt;
}

// How --help shows an option's name: "-f, --fullscreen", "--scale N", "--terminal[=MODE]".
std::string option_label(const OptionSpec& opt) {
    std::string label;
    if (opt.short_name != 0)
        label.append({'-', opt.short_name, ',', ' '});
    label.append("--").append(opt.name);
    if (opt.value == OptionValue::required)
        label.append(" ").append(opt.value_name);
    else if (opt.value == OptionValue::optional)
        label.append("[=").append(opt.value_name).append("]");
    return label;
}

// "  label      text", the text's further lines under its first.
void append_entry(std::string& out, std::string_view label, std::string_view text) {
    std::string line = "  " + std::string(label);
    if (line.size() + 1 > help_column)
        line += "\n" + std::string(help_column, ' ');
    else
        line.resize(help_column, ' ');
    out += line;
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += std::string(help_column, ' ');
    }
    out += '\n';
}

const OptionSpec* find_long(std::string_view name, std::string& error) {
    const OptionSpec* prefix_match = nullptr;
    int prefix_matches = 0;
    std::string candidates;
    for (const OptionSpec& opt : option_table) {
        if (opt.name == name)
            return &opt;
        if (!name.empty() && opt.name.starts_with(name)) {
            prefix_match = &opt;
            ++prefix_matches;
            candidates += " --" + std::string(opt.name);
        }
    }
    if (prefix_matches == 1)
        return prefix_match;
    if (prefix_matches > 1) {
        error = with_see_help("option '--" + std::string(name) + "' is ambiguous: it could be" +
                              candidates);
    } else {
        error = with_see_help("unknown option '--" + std::string(name) + "'");
    }
    return nullptr;
}

const OptionSpec* find_short(char name) {
    for (const OptionSpec& opt : option_table) {
        if (opt.short_name == name)
            return &opt;
    }
    return nullptr;
}

// What the options given together cannot mean.
std::string conflict_of(const IntroOptions& o) {
    if (o.colors && !o.terminal)
        return "--colors applies to --terminal";
    if (o.terminal) {
        if (o.fullscreen)
            return *o.fullscreen ? "--fullscreen applies to the window, not to --terminal"
                                 : "--window and --terminal are two different places to show "
                                   "the scene: give one of them";
        if (o.scale)
            return "--scale applies to the window, not to --terminal";
        if (o.display)
            return "--display applies to the window, not to --terminal";
    }
    return {};
}

}  // namespace

std::span<const OptionSpec> intro_option_table() {
    return option_table;
}

std::span<const WindowKey> intro_window_keys() {
    return window_keys;
}

IntroParse parse_intro_options(const std::vector<std::string_view>& args) {
    IntroParse result;
    IntroOptions& o = result.options;
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg.size() < 2 || arg[0] != '-')
            return fail(with_see_help("unexpected argument '" + std::string(arg) +
                                      "': intro takes options only"));
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const OptionSpec* opt = nullptr;
        std::optional<std::string_view> value;
        std::string error;
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            const std::size_t equals = name.find('=');
            if (equals != std::string_view::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            opt = find_long(name, error);
            if (opt == nullptr)
                return fail(error);
        } else {
            opt = arg.size() == 2 ? find_short(arg[1]) : nullptr;
            if (opt == nullptr)
                return fail(with_see_help("unknown option '" + std::string(arg) + "'"));
        }
        const std::string shown = "--" + std::string(opt->name);
        switch (opt->value) {
            case OptionValue::none:
                if (value)
                    return fail(with_see_help(shown + " takes no value"));
                break;
            case OptionValue::required:
                if (!value) {
                    if (i + 1 >= args.size())
                        return fail(with_see_help(shown + " needs a value (" +
                                                  std::string(opt->value_name) + ")"));
                    value = args[++i];
                }
                break;
            case OptionValue::optional:
                break;
        }
        const std::string bad_value =
            value ? shown + ": '" + std::string(*value) + "' is not " : std::string();
        int number = 0;
        switch (opt->id) {
            case OptionId::help:
                o.help = true;
                break;
            case OptionId::version:
                o.version = true;
                break;
            case OptionId::fullscreen:
                o.fullscreen = true;
                break;
            case OptionId::window:
                o.fullscreen = false;
                break;
            case OptionId::scale:
                if (!parse_int(*value, min_window_scale, max_window_scale, number))
                    return fail(with_see_help(bad_value + "a window scale from 1 to 16"));
                o.scale = number;
                break;
            case OptionId::display:
                if (!parse_int(*value, 0, max_display, number))
                    return fail(with_see_help(bad_value + "a monitor's number from 0 to 63"));
                o.display = number;
                break;
            case OptionId::sound:
                o.voice = parse_speaker_voice(*value);
                if (!o.voice)
                    return fail(with_see_help(bad_value + "a voice: speaker or clean"));
                break;
            case OptionId::volume:
                o.volume = parse_volume(*value);
                if (!o.volume)
                    return fail(with_see_help(bad_value + "a volume from 0 to 100"));
                break;
            case OptionId::mute:
                o.mute = true;
                break;
            case OptionId::no_sound:
                o.no_sound = true;
                break;
            case OptionId::no_settings:
                o.no_settings = true;
                break;
            case OptionId::terminal:
                o.terminal = TerminalDrawing::automatic;
                if (value) {
                    o.terminal = parse_terminal_drawing(*value);
                    if (!o.terminal)
                        return fail(with_see_help(bad_value + "a mode: symbols, sixel or kitty"));
                }
                break;
            case OptionId::colors:
                o.colors = parse_terminal_colors(*value);
                if (!o.colors)
                    return fail(with_see_help(bad_value + "a number of colours: full, 256 or 16"));
                break;
        }
    }
    const std::string conflict = conflict_of(o);
    if (!conflict.empty())
        return fail(with_see_help(conflict));
    result.ok = true;
    return result;
}

std::string intro_usage() {
    std::string out =
        "usage: intro [options]\n"
        "Shows the Grumflax 64k intro in a window with its music until ESC, then its\n"
        "closing screen in the terminal. The window's and the sound's settings are\n"
        "remembered from one run to the next.\n";
    std::string_view group = "\x01";
    for (const OptionSpec& opt : option_table) {
        if (opt.group != group) {
            out += "\n";
            if (!opt.group.empty())
                out += std::string(opt.group) + "\n";
            group = opt.group;
        }
        append_entry(out, option_label(opt), opt.help);
    }
    out += "\nKeys in the window:\n";
    for (const WindowKey& key : window_keys)
        append_entry(out, key.keys, key.action);
    out +=
        "\n"
        "The settings (fullscreen, scale, voice, volume, mute) are read at the start from\n"
        "$XDG_CONFIG_HOME/grumflax-intro/settings.ini, by default\n"
        "~/.config/grumflax-intro/settings.ini, and saved there at the end. An option\n"
        "given counts for that run and is saved only when it is changed in the window.\n"
        "Exit codes: 0 done, 1 this text or the version could not be written (standard\n"
        "output closed or full, or its reader gone early), 2 a bad command line.\n";
    return out;
}

std::string intro_version_text() {
    return std::string(program_name) + " (Grumflax 64k intro) " INTRO_VERSION "\n";
}

}  // namespace intro
