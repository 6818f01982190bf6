// SPDX-License-Identifier: MIT
#include "hosts/terminal/output_choice.h"

namespace intro {

namespace {

// Settles how the picture is sent and in how many colours, from the host's options and the facts
// gathered about the terminal. choose_output() lets an explicit option win and asks the best_
// functions only for automatic ones. For the picture, the terminal's own answers come before what
// is known of it beforehand.
TerminalPicture best_picture(const TerminalFacts& facts) {
    const TerminalAnswers& answers = facts.answers;
    if (answers.kitty_graphics)
        return TerminalPicture::kitty;
    // Once the terminal has answered this, its sixel answer decides alone: known_kitty and
    // known_sixel count only without the answer.
    if (answers.primary_attributes)
        return answers.sixel ? TerminalPicture::sixel : TerminalPicture::symbols;
    if (facts.known_kitty)
        return TerminalPicture::kitty;
    if (facts.known_sixel)
        return TerminalPicture::sixel;
    return TerminalPicture::symbols;
}

TerminalColours best_colours(const TerminalFacts& facts) {
    if (facts.colorterm == "truecolor" || facts.colorterm == "24bit" || facts.known_direct_colour)
        return TerminalColours::full;
    if (facts.term.find("256color") != std::string_view::npos || facts.known_256_colours)
        return TerminalColours::colours_256;
    return TerminalColours::colours_16;
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Adding on the left avoids an unsigned wrap when part is longer than text; the loop then does
    // not run.
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        std::size_t same = 0;
        while (same < part.size() && lower(text[at + same]) == lower(part[same]))
            ++same;
        if (same == part.size())
            return true;
    }
    return false;
}

}  // namespace

bool locale_is_utf8(std::string_view lc_all, std::string_view lc_ctype, std::string_view lang) {
    // The first non-empty value decides alone: lc_all "C" with lang "en_US.UTF-8" gives false.
    const std::string_view name = !lc_all.empty() ? lc_all : !lc_ctype.empty() ? lc_ctype : lang;
    return contains_ignoring_case(name, "utf-8") || contains_ignoring_case(name, "utf8");
}

OutputChoice choose_output(const TerminalHostOptions& options, const TerminalFacts& facts) {
    OutputChoice choice;
    choice.picture =
        options.picture != TerminalPicture::automatic ? options.picture : best_picture(facts);
    choice.colours =
        options.colours != TerminalColours::automatic ? options.colours : best_colours(facts);
    choice.synchronized_output = facts.answers.synchronized_output;
    choice.ascii_symbols = !facts.utf8;
    return choice;
}

}  // namespace intro
