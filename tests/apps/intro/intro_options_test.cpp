// SPDX-License-Identifier: MIT
// The command line of intro: good lines and what they set (repeated and `--opt=value` forms
// among them), bad lines and their one-line errors, and --help listing the whole table.
#include "apps/intro/intro_options.h"
#include "apps/command-line/command_line.h"
#include "platform/time_of_day_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace intro {
namespace {

// The options that were given, as "name=value" words in a fixed order.
std::string given(const IntroOptions& o) {
    // The words follow the order of the tests below, not that of the command line: "--terminal
    // --colors=full --no-sound" comes out as "no-sound terminal=0 colors=1". A new option needs a
    // test here, or a row that sets it would not show it.
    std::string out;
    // The space goes before each word but the first, so a line that sets nothing gives an empty
    // string, as the first row of the good lines expects.
    auto add = [&](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
    if (o.help)
        add("help");
    if (o.version)
        add("version");
    // Three states: unset adds nothing, true is "fullscreen" and false is "window". The outer test
    // asks only whether a value was given, so --window is not mistaken for no option at all.
    if (o.fullscreen)
        add(*o.fullscreen ? "fullscreen" : "window");
    if (o.scale)
        add("scale=" + std::to_string(*o.scale));
    // Presence is tested here, not the number, so monitor 0 still shows as "display=0"; volume 0
    // below works the same way.
    if (o.display)
        add("display=" + std::to_string(*o.display));
    if (o.look)
        add("look=" + std::string(look_choice_name(*o.look)));
    if (o.voice)
        add("voice=" + std::string(speaker_voice_name(*o.voice)));
    if (o.volume)
        add("volume=" + std::to_string(*o.volume));
    if (o.mute)
        add("mute");
    if (o.no_sound)
        add("no-sound");
    if (o.no_settings)
        add("no-settings");
    // Printed as the enumerator's number: the rows expect 0 for a bare --terminal, then 1 symbols,
    // 2 sixel and 3 kitty. Reordering the enumerators changes these words even when parsing is
    // right.
    if (o.terminal)
        add("terminal=" + std::to_string(static_cast<int>(*o.terminal)));
    // Also a number: the rows expect 1 for full, 2 for 256 and 3 for 16.
    if (o.colors)
        add("colors=" + std::to_string(static_cast<int>(*o.colors)));
    if (o.study)
        add("study");
    // Turned back into text, so a row checks the time down to its hundredths: 23:59:59.99 must
    // come back as the same characters.
    if (o.start)
        add("start=" + time_of_day_text(*o.start));
    if (o.frame)
        add("frame=" + std::to_string(*o.frame));
    return out;
}

// Each row's options are flattened by given() and compared as one whole string, so an option set
// by mistake fails the row just as a missing one does.
TEST(IntroOptions, GoodLinesSetWhatTheySay) {
    struct Case {
        std::vector<std::string_view> args;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"--version"}, "version"},
        {{"-V"}, "version"},
        {{"--fullscreen"}, "fullscreen"},
        {{"-f"}, "fullscreen"},
        {{"--window"}, "window"},
        {{"-w"}, "window"},
        {{"--scale", "3"}, "scale=3"},
        {{"--scale=3"}, "scale=3"},
        {{"--scale", "1"}, "scale=1"},
        {{"--scale", "16"}, "scale=16"},
        {{"--display", "0"}, "display=0"},
        {{"--display=2"}, "display=2"},
        {{"--look", "crt"}, "look=crt"},
        {{"--look=sharp", "--look", "crisp"}, "look=crisp"},
        {{"--sound", "clean"}, "voice=clean"},
        {{"--sound=speaker"}, "voice=speaker"},
        {{"--volume", "0"}, "volume=0"},
        {{"--volume=100"}, "volume=100"},
        {{"--mute"}, "mute"},
        {{"--no-sound"}, "no-sound"},
        {{"--no-settings"}, "no-settings"},
        {{"--terminal"}, "terminal=0"},
        {{"--terminal=symbols"}, "terminal=1"},
        {{"--terminal=sixel"}, "terminal=2"},
        {{"--terminal=kitty", "--colors=256"}, "terminal=3 colors=2"},
        {{"--terminal", "--colors", "16"}, "terminal=0 colors=3"},
        {{"--terminal", "--colors=full", "--no-sound"}, "no-sound terminal=0 colors=1"},
        // Repeated: the last one counts; --fullscreen and --window likewise.
        {{"--scale", "2", "--scale=4"}, "scale=4"},
        {{"--volume", "10", "--volume", "90"}, "volume=90"},
        {{"--fullscreen", "--window"}, "window"},
        {{"--window", "-f"}, "fullscreen"},
        {{"--mute", "--mute"}, "mute"},
        // A unique prefix of a long name, as GNU getopt takes it.
        {{"--full"}, "fullscreen"},
        {{"--vol=5"}, "volume=5"},
        {{"--no-se"}, "no-settings"},
        // After "--" nothing; a value may start with a dash only where none is valid anyway.
        {{"--mute", "--"}, "mute"},
        {{"--study"}, "study"},
        {{"--study", "--start", "23:59:59.99", "--frame=1234"},
         "study start=23:59:59.99 frame=1234"},
        {{"--frame", "1", "--study", "--start=00:00:00.00"}, "study start=00:00:00.00 frame=1"},
        // Study mode in the terminal too.
        {{"--terminal", "--study", "--frame=7"}, "terminal=0 study frame=7"},
        {{"-f", "--scale", "2", "--display", "1", "--sound", "clean", "--volume", "40", "--mute",
          "--no-sound", "--no-settings"},
         "fullscreen scale=2 display=1 voice=clean volume=40 mute no-sound no-settings"},
    };
    for (const Case& c : cases) {
        const IntroParse parsed = parse_intro_options(c.args);
        std::string line;
        // The joined arguments serve only the failure messages, to show which row went wrong.
        for (const std::string_view arg : c.args)
            line += std::string(arg) + " ";
        // Stops the test at the first refused line, since its options would mean nothing; a wrong
        // value below is only recorded and the later rows still run.
        ASSERT_TRUE(parsed.ok) << line << ": " << parsed.error;
        EXPECT_EQ(given(parsed.options), c.expected) << line;
    }
}

// A row's text need only occur somewhere in the error, so many rows give just its beginning. The
// ending and the single line are checked for every error alike.
TEST(IntroOptions, BadLinesSayInOneLineWhatIsWrongAndPointToHelp) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view named;  // what the error must name
    };
    // Some rows fix less obvious rules. Short options are not bundled, so -fw is one unknown name.
    // "--=" has an empty name before its equals sign and is reported as '--'. An optional value
    // must be attached: in "--terminal symbols" the second word is a stray argument. A required
    // value may be the next word even with a dash, so "--scale -1" complains about '-1'.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-fw"}, "unknown option '-fw'"},
        {{"--"}, ""},  // nothing wrong: see below
        {{"extra"}, "unexpected argument 'extra'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--s"}, "'--s' is ambiguous: it could be --scale --scaling --sound"},
        {{"--no"}, "'--no' is ambiguous: it could be --no-sound --no-settings"},
        {{"--="}, "unknown option '--'"},
        {{"--scale"}, "--scale needs a value (N)"},
        {{"--volume"}, "--volume needs a value (N)"},
        {{"--scale", "0"}, "--scale: '0' is not a window scale from 1 to 16"},
        {{"--scale", "17"}, "--scale: '17' is not"},
        {{"--scale=2x"}, "--scale: '2x' is not"},
        {{"--scale", "-1"}, "--scale: '-1' is not"},
        {{"--scale="}, "--scale: '' is not"},
        {{"--scale", " 2"}, "--scale: ' 2' is not"},
        {{"--display", "64"}, "--display: '64' is not a monitor's number"},
        {{"--sound", "loud"}, "--sound: 'loud' is not a voice: speaker or clean"},
        {{"--sound=Clean"}, "--sound: 'Clean' is not"},
        {{"--volume", "101"}, "--volume: '101' is not a volume from 0 to 100"},
        {{"--volume", "99999999999999999999"}, "--volume: '99999999999999999999' is not"},
        {{"--volume=+5"}, "--volume: '+5' is not"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--terminal=ascii"}, "--terminal: 'ascii' is not a mode: symbols, sixel or kitty"},
        {{"--terminal", "symbols"}, "unexpected argument 'symbols'"},
        {{"--terminal", "--colors=8"}, "--colors: '8' is not"},
        {{"--study", "--start", "24:00:00.00"}, "--start: '24:00:00.00' is not a time of day"},
        {{"--study", "--start=12:00:00"}, "--start: '12:00:00' is not a time of day"},
        {{"--study", "--frame", "0"}, "--frame: '0' is not a frame number"},
        {{"--study", "--frame=12x"}, "--frame: '12x' is not"},
        // Conflicting.
        {{"--colors=256"}, "--colors applies to --terminal"},
        {{"--look", "tv"}, "--look: 'tv' is not a look: crt, crisp or sharp"},
        {{"--look", "crisp", "--scaling", "smooth"},
         "--look crisp and --scaling smooth say two things: give one of them"},
        {{"--terminal", "--look", "crt"}, "--look applies to the window, not to --terminal"},
        {{"--start=12:00:00.00"}, "--start applies to --study"},
        {{"--frame=5"}, "--frame applies to --study"},
        {{"--terminal", "--fullscreen"}, "--fullscreen applies to the window"},
        {{"--window", "--terminal"}, "--window and --terminal"},
        {{"--terminal", "--scale", "2"}, "--scale applies to the window"},
        {{"--display=1", "--terminal"}, "--display applies to the window"},
        // An error anywhere wins over --help.
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const IntroParse parsed = parse_intro_options(c.args);
        std::string line;
        for (const std::string_view arg : c.args)
            line += std::string(arg) + " ";
        // An empty text marks the row that must parse: a lone "--" ends the options and sets
        // nothing. It has no error to look into, so the checks below are passed over.
        if (c.named.empty()) {
            EXPECT_TRUE(parsed.ok) << line;
            continue;
        }
        // Must hold before the error is examined, as the text checks below make sense only for a
        // refused line.
        ASSERT_FALSE(parsed.ok) << line;
        EXPECT_NE(parsed.error.find(c.named), std::string::npos) << line << ": " << parsed.error;
        EXPECT_TRUE(parsed.error.ends_with("(see intro --help)")) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The newline itself is dropped, and one that ends the text adds no empty line: "a\n\nb\n"
    // gives "a", "" and "b".
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A line of --help that names `label` (after its short name, if any) and ends with `text`.
bool has_entry(const std::vector<std::string>& lines, const std::string& label,
               std::string_view text) {
    for (const std::string& line : lines) {
        // The space after the label makes it match as a whole word, so a longer name that merely
        // begins with it does not count.
        const std::size_t at = line.find(label + " ");
        // Column 6 is the furthest a label can start: two spaces of indent and four characters
        // such as "-f, ". Without a short name it starts at column 2. The bound keeps a mention
        // inside another option's description from passing as an entry.
        if (line.starts_with("  ") && at != std::string::npos && at <= 6 && line.ends_with(text))
            return true;
    }
    return false;
}

TEST(IntroOptions, HelpListsEveryOptionOfTheTableAndTheWindowsKeys) {
    const std::string usage = intro_usage();
    const std::vector<std::string> lines = lines_of(usage);
    EXPECT_EQ(lines.front(), "usage: intro [options]");
    for (const OptionSpec& opt : intro_option_table()) {
        const std::string label = option_label(opt);
        // Only the first line of an option's help is compared, because it must end the same line
        // as the label. With no newline in it, find gives npos and substr takes the whole help.
        EXPECT_TRUE(has_entry(lines, label, opt.help.substr(0, opt.help.find('\n')))) << label;
    }
    // Each kind of option as a user reads it: with its short name, its value, an optional value.
    for (const std::string_view label :
         {"-f, --fullscreen", "-h, --help", "--scale N", "--terminal[=MODE]", "--study"}) {
        // Stricter than has_entry: the label must start right after the indent, so a lost short
        // name fails here, and the two spaces after it show that nothing else belongs to the
        // label.
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
            return line.starts_with("  " + std::string(label) + "  ");
        })) << label;
    }
    // A key's action is compared whole, so it has to fit on the line that names the key.
    for (const WindowKey& key : intro_window_keys())
        EXPECT_TRUE(has_entry(lines, std::string(key.keys), key.action)) << key.keys;
    EXPECT_NE(usage.find("~/.config/grumflax-intro/settings.ini"), std::string::npos);
    // The size counts bytes, so a character outside ASCII takes more than one of the 80.
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << "wider than a terminal: " << line;
}

TEST(IntroOptions, VersionIsTheNameAndTheProjectsVersion) {
    // INTRO_VERSION is joined to its neighbours as adjacent string literals, so the build must
    // define it with its quotes. The comparison is exact, closing newline included.
    EXPECT_EQ(intro_version_text(), "intro (Grumflax 64k intro) " INTRO_VERSION "\n");
}

}  // namespace
}  // namespace intro
