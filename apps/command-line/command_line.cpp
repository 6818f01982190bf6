// SPDX-License-Identifier: MIT
#include "apps/command-line/command_line.h"

#ifndef INTRO_VERSION
#error "INTRO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace intro {

namespace {

constexpr std::size_t help_column = 25;  // where the descriptions start in --help

// An exact name wins at once, even where it also begins a longer one. Otherwise the name must
// begin exactly one row: with png, poster and preview in the table, "pn" finds png, while "p" is
// ambiguous and the error lists all three.
const OptionSpec* find_long(const CommandLine& line, std::string_view name, std::string& error) {
    const OptionSpec* prefix_match = nullptr;
    int prefix_matches = 0;
    std::string candidates;
    for (const OptionSpec& opt : line.options) {
        if (opt.name == name)
            return &opt;
        // Every name starts with the empty string, so without this test "--=x" would match all
        // rows; it is reported as unknown instead.
        if (!name.empty() && opt.name.starts_with(name)) {
            prefix_match = &opt;
            ++prefix_matches;
            candidates += " --" + std::string(opt.name);
        }
    }
    if (prefix_matches == 1)
        return prefix_match;
    if (prefix_matches > 1) {
        error = with_see_help(
            line, "option '--" + std::string(name) + "' is ambiguous: it could be" + candidates);
    } else {
        error = with_see_help(line, "unknown option '--" + std::string(name) + "'");
    }
    return nullptr;
}

const OptionSpec* find_short(const CommandLine& line, char name) {
    for (const OptionSpec& opt : line.options) {
        if (opt.short_name == name)
            return &opt;
    }
    return nullptr;
}

}  // namespace

std::string version_text(std::string_view program) {
    // INTRO_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
    return std::string(program) + " (Grumflax 64k intro) " INTRO_VERSION "\n";
}

std::string with_see_help(const CommandLine& line, std::string_view message) {
    return std::string(message) + " (see " + std::string(line.program) + " --help)";
}

// The entry must be set. An option without a value is shown with empty quotes.
std::string bad_value(const CommandLine& line, const GivenOption& option, std::string_view what) {
    return with_see_help(line, "--" + std::string(option.entry->name) + ": '" +
                                   std::string(option.value.value_or("")) + "' is not " +
                                   std::string(what));
}

GivenOptions read_command_line(const CommandLine& line, const std::vector<std::string_view>& args) {
    GivenOptions result;
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        // A failed line hands back no options, not even those read before the error.
        result.given.clear();
        return result;
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The length test comes before the index. A lone "-" counts as an argument, and after "--"
        // every further word is refused here.
        if (options_ended || arg.size() < 2 || arg[0] != '-')
            return fail(with_see_help(line, "unexpected argument '" + std::string(arg) + "': " +
                                                std::string(line.program) + " takes options only"));
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        GivenOption given;
        std::string error;
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            // Splits at the first equals sign, so "--wav=a=b" has the value "a=b". "--wav=" has an
            // empty value, which is not the same as none.
            const std::size_t equals = name.find('=');
            if (equals != std::string_view::npos) {
                given.value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            given.entry = find_long(line, name, error);
            if (given.entry == nullptr)
                return fail(error);
        } else {
            // Short options stand alone: "-qh" or "-q=1" is unknown, not a bundle or a value.
            given.entry = arg.size() == 2 ? find_short(line, arg[1]) : nullptr;
            if (given.entry == nullptr)
                return fail(with_see_help(line, "unknown option '" + std::string(arg) + "'"));
        }
        // Errors show the full name even when a prefix or the short name was typed.
        const std::string shown = "--" + std::string(given.entry->name);
        switch (given.entry->value) {
            case OptionValue::none:
                if (given.value)
                    return fail(with_see_help(line, shown + " takes no value"));
                break;
            case OptionValue::required:
                if (!given.value) {
                    if (i + 1 >= args.size())
                        return fail(with_see_help(line, shown + " needs a value (" +
                                                            std::string(given.entry->value_name) +
                                                            ")"));
                    // The next word is taken whatever it looks like, and i moves past it so it is
                    // not read as an option.
                    given.value = args[++i];
                }
                break;
            // A missing value stays unset here, and the following word is left for the next pass.
            case OptionValue::optional:
                break;
        }
        // The entry points into the caller's table and the value into the caller's text, so both
        // must outlive the result.
        result.given.push_back(given);
    }
    result.ok = true;
    return result;
}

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

void append_help_entry(std::string& out, std::string_view label, std::string_view text) {
    std::string entry = "  " + std::string(label);
    // At least one blank must part label and text. With the two-blank indent, a label of 22
    // characters still fits on the line; one of 23 puts the text on the next line.
    if (entry.size() + 1 > help_column)
        entry += "\n" + std::string(help_column, ' ');
    else
        entry.resize(help_column, ' ');
    out += entry;
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += std::string(help_column, ' ');
    }
    out += '\n';
}

std::string options_help(std::span<const OptionSpec> options) {
    std::string out;
    // The starting value differs from the empty heading, so a first row without a heading still
    // gets its blank line.
    std::string_view group = "\x01";
    for (const OptionSpec& opt : options) {
        // Compares with the row before only, so rows of one group must stand together or their
        // heading is printed twice.
        if (opt.group != group) {
            out += "\n";
            if (!opt.group.empty())
                out += std::string(opt.group) + "\n";
            group = opt.group;
        }
        append_help_entry(out, option_label(opt), opt.help);
    }
    return out;
}

}  // namespace intro
