// SPDX-License-Identifier: MIT
#include "apps/man-pages/man_page.h"

#include <cctype>
#include <vector>

namespace intro {

namespace {

// Turns help text into manual page markup in two passes. The text is cut into lines; the usage
// line and the description are consumed first, and blocks_of groups what remains into headings,
// entries and prose. man_page_from_help then walks the blocks in order and chooses a section for
// each by its kind and by what came before. Text from the help passes through escaped on its way
// out, so it cannot be taken for markup. The lines are views into the help text, which must stay
// alive until the page is made.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text as man(7) shows it literally: backslashes and dashes escaped, and a line never
// starting with a control character.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line beginning with a dot or an apostrophe would be read as a request and vanish from the
    // page; the zero-width \& in front keeps it as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An option's label: its names bold, its values' names italic, the rest as it is.
std::string formatted_label(std::string_view label) {
    std::string out;
    std::size_t i = 0;
    while (i < label.size()) {
        const char c = label[i];
        // The label "-o, --out=FILE" gives bold -o, a plain comma and space, bold --out, a plain
        // equals sign and italic FILE. An option's name stops at '=', while a value's name runs
        // through it. The first character never ends its own run, so the loop always advances.
        if (c == '-' || std::isupper(static_cast<unsigned char>(c)) != 0) {
            std::size_t end = i;
            while (end < label.size() && label[end] != ' ' && label[end] != ',' &&
                   label[end] != '[' && label[end] != ']' && !(c == '-' && label[end] == '='))
                ++end;
            out += (c == '-' ? "\\fB" : "\\fI") + escaped(label.substr(i, end - i)) + "\\fR";
            i = end;
        } else {
            out += escaped(label.substr(i, 1));
            ++i;
        }
    }
    return out;
}

struct Entry {
    std::string label;
    std::string text;
};

struct Block {
    std::string heading;  // without its colon
    std::vector<Entry> entries;
    std::vector<std::string> prose;
};

// "  LABEL   text": the label up to the first run of two spaces.
Entry entry_of(std::string_view line) {
    // The caller has checked that the line starts with two spaces. In "  -h, --help   Show this",
    // the single space stays in the label "-h, --help" and the wider gap ends it. Without a gap
    // the text stays empty, and blocks_of fills it from the lines below.
    const std::string_view body = line.substr(2);
    const std::size_t gap = body.find("  ");
    if (gap == std::string_view::npos)
        return {std::string(trimmed(body)), ""};
    return {std::string(body.substr(0, gap)), std::string(trimmed(body.substr(gap)))};
}

std::vector<Block> blocks_of(const std::vector<std::string_view>& lines, std::size_t from) {
    std::vector<Block> blocks;
    Block block;
    auto finish = [&] {
        // Several blank lines in a row make no empty blocks.
        if (!block.heading.empty() || !block.entries.empty() || !block.prose.empty())
            blocks.push_back(block);
        block = Block{};
    };
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (trimmed(line).empty()) {
            // Four spaces are tested before two, or a continuation line would start an entry of
            // its own. A line ending in a colon is a heading only before the block's entries and
            // prose; later it is prose.
            finish();
        } else if (line.starts_with("    ") && !block.entries.empty()) {
            // A further line of the entry above (or its text, when the label was long).
            std::string& text = block.entries.back().text;
            if (!text.empty())
                text += ' ';
            text.append(trimmed(line));
        } else if (line.starts_with("  ")) {
            block.entries.push_back(entry_of(line));
        } else if (line.ends_with(':') && block.entries.empty() && block.prose.empty()) {
            block.heading = std::string(line.substr(0, line.size() - 1));
        } else {
            block.prose.emplace_back(line);
        }
    }
    // The last block may have no blank line after it.
    finish();
    return blocks;
}

bool is_option_block(const Block& block) {
    // The first label decides for the whole block.
    return !block.entries.empty() && block.entries.front().label.starts_with('-');
}

void put_entries(std::string& out, const Block& block) {
    for (const Entry& entry : block.entries) {
        // After .TP the next line is the tag and the one after it the indented text, so each must
        // stay on a line of its own.
        out += ".TP\n";
        if (is_option_block(block))
            out.append(formatted_label(entry.label));
        else
            out.append("\\fB").append(escaped(entry.label)).append("\\fR");
        out.append("\n").append(escaped(entry.text)).append("\n");
    }
}

void put_prose(std::string& out, const std::vector<std::string>& prose) {
    for (const std::string& line : prose)
        out += escaped(line) + "\n";
}

}  // namespace

std::string man_page_from_help(const ManPageInfo& info, std::string_view help) {
    const std::vector<std::string_view> lines = lines_of(help);
    const std::string title = upper(info.name);
    std::string out = ".\\\" Made from the output of " + std::string(info.name) +
                      " --help; edit the program's option table, not this page.\n";
    out += ".TH " + escaped(title) + " " + std::string(info.section) + " \"\" \"" +
           escaped(info.version) + "\" \"" + (info.section == "6" ? "Games" : "User Commands") +
           "\"\n";
    out += ".SH NAME\n" + escaped(info.name) + " \\- " + escaped(info.summary) + "\n";

    std::size_t i = 0;
    out += ".SH SYNOPSIS\n";
    if (!lines.empty() && lines[0].starts_with("usage: ")) {
        const std::string_view usage = lines[0].substr(7);
        // "usage: intro [options]" gives "intro" in bold and then the label "[options]". With no
        // space, the whole rest is the name.
        const std::size_t space = usage.find(' ');
        out += ".B " + escaped(usage.substr(0, space)) + "\n";
        if (space != std::string_view::npos)
            out += formatted_label(trimmed(usage.substr(space))) + "\n";
        i = 1;
    }
    out += ".SH DESCRIPTION\n";
    // Stops at the blank line without consuming it; blocks_of drops it.
    for (; i < lines.size() && !trimmed(lines[i]).empty(); ++i)
        out += escaped(lines[i]) + "\n";

    bool in_options = false;
    bool options_seen = false;
    bool in_notes = false;
    for (const Block& block : blocks_of(lines, i)) {
        if (is_option_block(block)) {
            // Option blocks that follow one another share one OPTIONS section, until a section of
            // another kind closes it.
            if (!in_options) {
                out += ".SH OPTIONS\n";
                in_options = true;
            }
            options_seen = true;
            if (!block.heading.empty())
                out += ".SS " + escaped(block.heading) + "\n";
            else if (out.find("\n.SS ") != std::string::npos)
                out += ".SS \"Other options\"\n";
            put_entries(out, block);
            put_prose(out, block.prose);
        } else if (!block.entries.empty()) {
            in_options = false;
            in_notes = false;
            out += ".SH " + escaped(upper(block.heading.empty() ? "More" : block.heading)) + "\n";
            put_entries(out, block);
            put_prose(out, block.prose);
        } else {
            // Prose before the options continues the section already open; the first prose after
            // them opens NOTES, and further prose there is a new paragraph.
            if (!options_seen || in_notes) {
                out += ".PP\n";
            } else {
                out += ".SH NOTES\n";
                in_notes = true;
                in_options = false;
            }
            if (!block.heading.empty())
                out += escaped(block.heading) + ":\n.br\n";
            put_prose(out, block.prose);
        }
    }
    if (!info.see_also.empty()) {
        // "intro(6)" is split into "intro" and "(6)", which .BR sets in bold and roman. The
        // reference must hold a parenthesis, since substr throws when none is found.
        const std::size_t paren = info.see_also.find('(');
        out += ".SH \"SEE ALSO\"\n.BR " + escaped(info.see_also.substr(0, paren)) + " " +
               std::string(info.see_also.substr(paren)) + "\n";
    }
    return out;
}

}  // namespace intro
