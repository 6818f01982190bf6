// SPDX-License-Identifier: MIT
#include "apps/intro/intro_options.h"

#include <array>

#include "platform/time_of_day_text.h"
#include "platform/whole_number.h"

namespace intro {

namespace {

// Turns the arguments of the intro program into an IntroParse: the chosen options, or one line
// saying what is wrong. The constant tables come first, since the parser, the help text and the
// two accessor functions read from them. Parsing goes in three steps: read_command_line matches
// arguments to table rows, a switch on the row's id converts and checks each value, and
// conflict_of then looks at the options together. The first step that fails ends the parse with
// its message. Nothing here keeps state between calls.
constexpr std::string_view program_name = "intro";

// The table's rows hold a plain int, so the enumerator is converted here and cast back to OptionId
// in the switch of parse_intro_options. Both directions must stay in step for a row to reach its
// case.
constexpr int id(OptionId option) {
    return static_cast<int>(option);
}

// A new option needs an enumerator, a row here and a case in parse_intro_options. The array's size
// is deduced from the rows, so no count has to be kept up to date. OptionValue says whether a
// value follows: --terminal is the one row with an optional value. Ranges and defaults quoted in
// the help texts are plain strings, so a changed limit such as max_window_scale must be changed
// here by hand too.
constexpr std::array option_table{
    OptionSpec{id(OptionId::fullscreen), "fullscreen", 'f', OptionValue::none, "",
               "The window:", "start fullscreen"},
    OptionSpec{id(OptionId::window), "window", 'w', OptionValue::none, "",
               "The window:", "start in a window"},
    OptionSpec{id(OptionId::scale), "scale", 0, OptionValue::required, "N", "The window:",
               "the window N x 320x240, the 4:3 picture (1..16;\n"
               "default: the largest that fits the desktop)"},
    OptionSpec{id(OptionId::display), "display", 0, OptionValue::required, "N",
               "The window:", "the monitor to open on, 0 the first (the default)"},
    OptionSpec{id(OptionId::scaling), "scaling", 0, OptionValue::required, "SCALING", "The window:",
               "sharp (every pixel the same size, the default), crisp\n"
               "(whole multiples only) or smooth"},
    OptionSpec{id(OptionId::look), "look", 0, OptionValue::required, "LOOK", "The window:",
               "crt (the VGA monitor: scanlines, shadow mask, glow,\n"
               "where the picture is 800 rows or more), or crisp or\n"
               "sharp (that scaling, no CRT); F4 switches the CRT"},
    OptionSpec{id(OptionId::refresh), "refresh", 0, OptionValue::required, "HZ", "The window:",
               "fullscreen in a display mode of HZ or a multiple of\n"
               "it where the display lists one (70: frames held alike)"},
    OptionSpec{id(OptionId::vrr), "vrr", 0, OptionValue::none, "", "The window:",
               "a display with variable refresh: each frame goes out at\n"
               "its own time instead of on the display's refreshes"},
    OptionSpec{id(OptionId::present_log), "present-log", 0, OptionValue::required, "FILE",
               "The window:", "one line for each picture handed to the display"},
    OptionSpec{id(OptionId::sound), "sound", 0, OptionValue::required, "VOICE", "The sound:",
               "speaker (a PC's small speaker, the default) or clean\n"
               "(the square wave as it is)"},
    OptionSpec{id(OptionId::volume), "volume", 0, OptionValue::required, "N",
               "The sound:", "the volume, 0..100 (default 100)"},
    OptionSpec{id(OptionId::mute), "mute", 0, OptionValue::none, "", "The sound:", "start muted"},
    OptionSpec{id(OptionId::no_sound), "no-sound", 0, OptionValue::none, "",
               "The sound:", "run silent, without opening an audio device"},
    OptionSpec{id(OptionId::terminal), "terminal", 0, OptionValue::optional, "MODE",
               "The terminal:",
               "show the scene in the terminal; MODE symbols, sixel\n"
               "or kitty (default: the best the terminal has)"},
    OptionSpec{id(OptionId::colors), "colors", 0, OptionValue::required, "COLORS", "The terminal:",
               "with --terminal: full, 256 or 16 colours\n"
               "(default: what the terminal says it has)"},
    OptionSpec{id(OptionId::study), "study", 0, OptionValue::none, "", "Study mode:",
               "open paused in study mode: step, seek, look inside\n"
               "the frame (F5 leaves it, playing on); in the window\n"
               "or, with --terminal, in the terminal"},
    OptionSpec{id(OptionId::start), "start", 0, OptionValue::required, "HH:MM:SS.hh", "Study mode:",
               "the time of day study mode's run starts at, as\n"
               "intro-capture --start (default: now)"},
    OptionSpec{id(OptionId::frame), "frame", 0, OptionValue::required, "N",
               "Study mode:", "the frame study mode opens at (default 1)"},
    OptionSpec{id(OptionId::no_settings), "no-settings", 0, OptionValue::none, "", "",
               "neither read nor save the settings file"},
    OptionSpec{id(OptionId::help), "help", 'h', OptionValue::none, "", "",
               "show this text and exit"},
    version_option(id(OptionId::version)),
};

// Text only: a line here describes a key and binds nothing. A change to what a key does has to be
// repeated here for the help to stay true.
constexpr std::array window_keys{
    WindowKey{"Esc", "end the scene (closing the window does too)"},
    WindowKey{"F11, Alt+Enter", "fullscreen or back to the window"},
    WindowKey{"F7", "mute, or sound again"},
    WindowKey{"F8, F9", "volume down, up (by 10; sound again if muted)"},
    WindowKey{"F10", "switch the voice: speaker, clean"},
    WindowKey{"F5", "study mode, or out of it, playing on from its frame"},
    WindowKey{"F4", "the CRT look on or off (saved)"},
    WindowKey{"F6", "the scaling: sharp, crisp, smooth (saved)"},
};

// The match is exact and case-sensitive, so "Sixel" gives nullopt. There is no word for automatic:
// that mode comes from giving --terminal without a value.
std::optional<TerminalPicture> parse_terminal_picture(std::string_view text) {
    if (text == "symbols")
        return TerminalPicture::symbols;
    if (text == "sixel")
        return TerminalPicture::sixel;
    if (text == "kitty")
        return TerminalPicture::kitty;
    return std::nullopt;
}

// The numbers are compared as text, not parsed, so "16" matches but "016" gives nullopt.
std::optional<TerminalColours> parse_terminal_colours(std::string_view text) {
    if (text == "full")
        return TerminalColours::full;
    if (text == "256")
        return TerminalColours::colours_256;
    if (text == "16")
        return TerminalColours::colours_16;
    return std::nullopt;
}

// What the options given together cannot mean.
std::string conflict_of(const IntroOptions& o) {
    // Without --terminal, even a valid --colors 16 is refused rather than ignored.
    if (o.colors && !o.terminal)
        return "--colors applies to --terminal";
    // With both --start and --frame given but no --study, the message names --start alone.
    if ((o.start || o.frame) && !o.study)
        return o.start ? "--start applies to --study" : "--frame applies to --study";
    // A look of crisp or sharp already fixes the scaling, so --scaling may only repeat it: --look
    // crisp with --scaling crisp passes, --look sharp with --scaling smooth is refused. The crt
    // look fixes no scaling and goes with any of them. The tests for a given option come before
    // each dereference and must stay there.
    if (o.look && *o.look != LookChoice::crt && o.scaling &&
        *o.scaling != (*o.look == LookChoice::crisp ? Scaling::crisp : Scaling::sharp))
        return "--look " + std::string(look_choice_name(*o.look)) + " and --scaling " +
               std::string(scaling_name(*o.scaling)) + " say two things: give one of them";
    if (o.terminal) {
        // This tests whether either option was given, not its value: a stored false means
        // --window, which clashes with --terminal just as --fullscreen does. The value then picks
        // the message.
        if (o.fullscreen)
            return *o.fullscreen ? "--fullscreen applies to the window, not to --terminal"
                                 : "--window and --terminal are two different places to show "
                                   "the scene: give one of them";
        if (o.scale)
            return "--scale applies to the window, not to --terminal";
        if (o.display)
            return "--display applies to the window, not to --terminal";
        // The chain names the first given option in the order of the condition, and --present-log
        // is what remains when the others are empty. An option added to the condition needs its
        // own branch too, or the message would blame --present-log.
        if (o.scaling || o.look || o.refresh || o.vrr || o.present_log)
            return std::string(o.scaling   ? "--scaling"
                               : o.look    ? "--look"
                               : o.refresh ? "--refresh"
                               : o.vrr     ? "--vrr"
                                           : "--present-log") +
                   " applies to the window, not to --terminal";
    }
    // An empty string means no conflict; parse_intro_options tests for exactly that.
    return {};
}

// Pairs the program's name with the table, so that reading the arguments and wording the errors
// work from the same rows.
constexpr CommandLine command_line{program_name, option_table};

std::string see_help(std::string_view message) {
    return with_see_help(command_line, message);
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const OptionSpec> intro_option_table() {
    return option_table;
}

std::span<const WindowKey> intro_window_keys() {
    return window_keys;
}

IntroParse parse_intro_options(const std::vector<std::string_view>& args) {
    IntroParse result;
    IntroOptions& o = result.options;
    // Ends the parse from any step: callers write "return fail(...)" and get a copy of result. Its
    // options then still hold whatever was read before the error, so they count only when ok is
    // true.
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    const GivenOptions line = read_command_line(command_line, args);
    if (!line.ok)
        return fail(line.error);
    // Options are applied in the order of line.given, each case overwriting its field, and the
    // first refused value returns at once.
    for (const GivenOption& given : line.given) {
        // An option without a value reads as empty text here, so a case that must tell the two
        // apart has to look at given.value itself.
        const std::string_view value = given.value.value_or("");
        auto bad = [&](std::string_view what) {
            return fail(bad_value(command_line, given, what));
        };
        // There is no default case, so an enumerator without a case would be accepted and have no
        // effect.
        switch (static_cast<OptionId>(given.entry->id)) {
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
                // False is a choice of its own, unlike an empty field, which leaves the decision
                // to the settings or the default.
                o.fullscreen = false;
                break;
            case OptionId::scale:
                // The converted value is stored first and then tested; a refused one leaves the
                // field empty. The limits come from the header but the message spells them out, so
                // the two must be changed together. The same holds for the display, refresh and
                // frame cases.
                o.scale = whole_number_in(value, min_window_scale, max_window_scale);
                if (!o.scale)
                    return bad("a window scale from 1 to 16");
                break;
            case OptionId::display:
                o.display = whole_number_in(value, 0, max_display);
                // This asks whether a number was stored, not whether it is nonzero, so --display
                // 0, the first monitor, is accepted. Volume 0 passes its test in the same way.
                if (!o.display)
                    return bad("a monitor's number from 0 to 63");
                break;
            case OptionId::scaling:
                o.scaling = scaling_named(value);
                if (!o.scaling)
                    return bad("a scaling: sharp, crisp or smooth");
                break;
            case OptionId::look:
                o.look = parse_look_choice(value);
                if (!o.look)
                    return bad("a look: crt, crisp or sharp");
                break;
            case OptionId::refresh:
                o.refresh = whole_number_in(value, min_refresh_hz, max_refresh_hz);
                if (!o.refresh)
                    return bad("a refresh rate from 24 to 500 Hz");
                break;
            case OptionId::vrr:
                o.vrr = true;
                break;
            case OptionId::present_log:
                // Only an empty name is refused here; whether the file can be written is not
                // checked during parsing.
                if (value.empty())
                    return bad("a file name");
                o.present_log = std::string(value);
                break;
            case OptionId::sound:
                o.voice = parse_speaker_voice(value);
                if (!o.voice)
                    return bad("a voice: speaker or clean");
                break;
            case OptionId::volume:
                o.volume = parse_volume(value);
                if (!o.volume)
                    return bad("a volume from 0 to 100");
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
                o.terminal = TerminalPicture::automatic;
                // Tests for a value rather than for empty text: --terminal alone keeps automatic,
                // while a value that is given, even an empty one, must name a mode.
                if (given.value) {
                    o.terminal = parse_terminal_picture(value);
                    if (!o.terminal)
                        return bad("a mode: symbols, sixel or kitty");
                }
                break;
            case OptionId::study:
                o.study = true;
                break;
            case OptionId::start:
                o.start = parse_time_of_day_text(value);
                if (!o.start)
                    return bad("a time of day HH:MM:SS.hh");
                break;
            case OptionId::frame:
                // 1L makes both limits long, the type of max_study_frame and of the field.
                o.frame = whole_number_in(value, 1L, max_study_frame);
                if (!o.frame)
                    return bad("a frame number from 1 to 100000000");
                break;
            case OptionId::colors:
                o.colors = parse_terminal_colours(value);
                if (!o.colors)
                    return bad("a number of colours: full, 256 or 16");
                break;
        }
    }
    // Conflicts are checked only after the loop, when all options are known, so --colors 16
    // --terminal is as good as the reverse order. The check also runs when --help or --version is
    // given.
    const std::string conflict = conflict_of(o);
    if (!conflict.empty())
        return fail(see_help(conflict));
    // The one place where ok becomes true; it starts out false in IntroParse.
    result.ok = true;
    return result;
}

std::string intro_usage() {
    std::string out =
        "usage: intro [options]\n"
        "Shows the Grumflax 64k intro in a window with its music until ESC, then its\n"
        "closing screen in the terminal. The window's and the sound's settings are\n"
        "remembered from one run to the next.\n";
    // The options' part is built from the same table the parser reads, so a new row shows up in
    // the help without a change here. The text around it is written by hand.
    out += options_help(option_table);
    out += "\nKeys in the window:\n";
    for (const WindowKey& key : window_keys)
        append_help_entry(out, key.keys, key.action);
    // The settings named here, their path and the exit codes are fixed text, to be kept in step
    // with the code that carries them out.
    out +=
        "\n"
        "The settings (fullscreen, scale, scaling, crt, voice, volume, mute) are read at\n"
        "the start from $XDG_CONFIG_HOME/grumflax-intro/settings.ini, by default\n"
        "~/.config/grumflax-intro/settings.ini, and saved there at the end. An option\n"
        "given counts for that run and is saved only when it is changed in the window.\n"
        "Exit codes: 0 done, 1 this text or the version could not be written (standard\n"
        "output closed or full, or its reader gone early), 2 a bad command line.\n";
    return out;
}

// Uses the same program_name as the command line, so both name the program alike.
std::string intro_version_text() {
    return version_text(program_name);
}

}  // namespace intro
