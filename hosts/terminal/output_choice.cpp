// SPDX-License-Identifier: MIT
#include "hosts/terminal/output_choice.h"

namespace intro {

namespace {

TerminalPicture best_picture(const TerminalFacts& facts) {
    const TerminalAnswers& answers = facts.answers;
    if (answers.kitty_graphics)
        return TerminalPicture::kitty;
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

}  // namespace

OutputChoice choose_output(const TerminalHostOptions& options, const TerminalFacts& facts) {
    OutputChoice choice;
    choice.picture =
        options.picture != TerminalPicture::automatic ? options.picture : best_picture(facts);
    choice.colours =
        options.colours != TerminalColours::automatic ? options.colours : best_colours(facts);
    choice.synchronized_output = facts.answers.synchronized_output;
    return choice;
}

}  // namespace intro
