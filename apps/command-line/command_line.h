// SPDX-License-Identifier: MIT
// The programs' command-line kit: one table of options per program drives its parser, its
// --help (and so its manual page, made from --help) and its docs test. Both programs read
// their lines the same GNU way and say what is wrong in the same one-line form.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace intro {

enum class OptionValue {
    none,      // --flag
    required,  // --opt VALUE or --opt=VALUE
    optional,  // --opt or --opt=VALUE (never a separate word, as in GNU getopt)
};

struct OptionSpec {
    int id;                 // the program's own name for the option (its enum)
    std::string_view name;  // the long name, without its dashes
    char short_name;        // 0: none
    OptionValue value;
    std::string_view value_name;  // how --help names the value
    std::string_view group;       // the heading --help lists it under
    std::string_view help;        // what it does; '\n' breaks the line
};

// A program's command line: its name (in the error lines) and its table.
struct CommandLine {
    std::string_view program;
    std::span<const OptionSpec> options;
};

// One option as the line gave it.
struct GivenOption {
    const OptionSpec* entry = nullptr;
    std::optional<std::string_view> value;
};

struct GivenOptions {
    bool ok = false;
    std::string error;  // one line: what is wrong, and where to look
    std::vector<GivenOption> given;
};

// GNU-style: --name, --name=value, --name value for a required value, a unique prefix of a
// long name, the short names (-h), and "--" before words that are no options (the programs
// take none). The options come back in the order given.
GivenOptions read_command_line(const CommandLine& line, const std::vector<std::string_view>& args);

// The error line's form: "MESSAGE (see PROGRAM --help)".
std::string with_see_help(const CommandLine& line, std::string_view message);
// "--name: 'VALUE' is not WHAT (see PROGRAM --help)".
std::string bad_value(const CommandLine& line, const GivenOption& option, std::string_view what);

// How --help names an option: "-f, --fullscreen", "--scale N", "--terminal[=MODE]".
std::string option_label(const OptionSpec& opt);

// The options of --help: each group after a blank line, under its heading when it has one,
// an entry an option ("  -h, --help     text"), the text's further lines under its first.
std::string options_help(std::span<const OptionSpec> options);
// One entry of --help in that layout, for the programs' other lists (the window's keys).
void append_help_entry(std::string& out, std::string_view label, std::string_view text);

// The --version / -V row every program's table ends with, under the program's own id.
constexpr OptionSpec version_option(int id) {
    return OptionSpec{
        id, "version", 'V', OptionValue::none, "", "", "show the name and version and exit"};
}
// What --version prints: "PROGRAM (Grumflax 64k intro) VERSION", the project's version.
std::string version_text(std::string_view program);

}  // namespace intro
