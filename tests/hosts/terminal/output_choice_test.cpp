// SPDX-License-Identifier: MIT
// The form of the picture and its colours, from the terminal's answers, its environment and
// libchafa's terminal database, unless the user forced them.
#include <gtest/gtest.h>

#include "hosts/terminal/output_choice.h"

namespace intro {
namespace {

// Two tables of cases check how the output is chosen. The first test gives choose_output the
// user's options and the facts about the terminal, and compares the picture form, the colours and
// the synchronized-output flag. Rows with empty options leave the decision to the facts; the rows
// that force something build their options with this helper. The second test covers what the first
// leaves out, the locale: locale_is_utf8 judges three variables, and its expected verdict then
// goes into the facts to settle ascii_symbols.
TerminalHostOptions forced(TerminalPicture picture, TerminalColours colours) {
    TerminalHostOptions options;
    options.picture = picture;
    options.colours = colours;
    return options;
}

TEST(OutputChoice, TheTerminalsBestFormUnlessOneIsForced) {
    using P = TerminalPicture;
    using C = TerminalColours;
    // primary_attributes marks a terminal that did answer, so a missing sixel flag counts as a no.
    // The sixel and synchronized answers are copies of this one and differ from it by a single
    // flag.
    TerminalAnswers plain_answer;
    plain_answer.primary_attributes = true;
    TerminalAnswers sixel_answer = plain_answer;
    sixel_answer.sixel = true;
    TerminalAnswers kitty_answer;
    kitty_answer.kitty_graphics = true;
    TerminalAnswers synchronized = plain_answer;
    synchronized.synchronized_output = true;

    const struct {
        const char* name;
        TerminalHostOptions options;
        // Filled by position: COLORTERM, TERM, then what the database knows of sixel, kitty,
        // direct colour and 256 colours, then the answers. The four flags are plain bools, so a
        // change in their order would still compile and quietly alter the cases.
        TerminalFacts facts;
        OutputChoice choice;
    } cases[] = {
        {"COLORTERM says 24-bit",
         {},
         {"truecolor", "xterm", false, false, false, false, plain_answer},
         {P::symbols, C::full, false}},
        {"COLORTERM=24bit",
         {},
         {"24bit", "", false, false, false, false, {}},
         {P::symbols, C::full, false}},
        {"a 256-colour TERM",
         {},
         {"", "screen-256color", false, false, false, false, {}},
         {P::symbols, C::colours_256, false}},
        {"the database knows 256 colours",
         {},
         {"", "screen", false, false, false, true, {}},
         {P::symbols, C::colours_256, false}},
        {"the database knows direct colour",
         {},
         {"", "xterm-direct", false, false, true, true, {}},
         {P::symbols, C::full, false}},
        {"nothing known",
         {},
         {"", "vt100", false, false, false, false, {}},
         {P::symbols, C::colours_16, false}},
        {"sixel in the answer",
         {},
         {"truecolor", "xterm", false, false, false, false, sixel_answer},
         {P::sixel, C::full, false}},
        {"kitty's answer",
         {},
         {"truecolor", "xterm-kitty", false, true, true, true, kitty_answer},
         {P::kitty, C::full, false}},
        {"an answer without sixel outweighs the database",
         {},
         {"", "foot", true, false, false, true, plain_answer},
         {P::symbols, C::colours_256, false}},
        {"no answer: the database's sixel",
         {},
         {"", "foot", true, false, false, true, {}},
         {P::sixel, C::colours_256, false}},
        {"no answer: the database's kitty",
         {},
         {"", "xterm-kitty", false, true, true, true, {}},
         {P::kitty, C::full, false}},
        {"synchronized output answered",
         {},
         {"", "", false, false, false, false, synchronized},
         {P::symbols, C::colours_16, true}},
        {"forced symbols and 16 colours",
         forced(P::symbols, C::colours_16),
         {"truecolor", "", false, false, false, false, sixel_answer},
         {P::symbols, C::colours_16, false}},
        {"forced sixel where none is known",
         forced(P::sixel, C::automatic),
         {"", "screen-256color", false, false, false, false, plain_answer},
         {P::sixel, C::colours_256, false}},
        {"forced kitty and full colour",
         forced(P::kitty, C::full),
         {"", "linux", false, false, false, false, {}},
         {P::kitty, C::full, false}},
    };
    // Picture and colours are settled separately: sixel forced with automatic colours still takes
    // 256 colours from screen-256color. The two "foot" rows differ only in the answer: with
    // plain_answer the result is symbols, with none the database's sixel stands.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputChoice choice = choose_output(c.options, c.facts);
        EXPECT_EQ(choice.picture, c.choice.picture);
        EXPECT_EQ(choice.colours, c.choice.colours);
        EXPECT_EQ(choice.synchronized_output, c.choice.synchronized_output);
    }
}

// The first variable that is not empty decides alone, even against a later one: an LC_CTYPE of
// en_GB.ISO-8859-1 gives false although LANG names UTF-8.
TEST(OutputChoice, TheLocaleOfTheEnvironmentSaysWhetherBlockSymbolsCanBeSent) {
    const struct {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {"", "", "", false},  // nothing set: the C locale
        {"C", "", "", false},
        {"POSIX", "", "en_US.UTF-8", false},  // LC_ALL decides over LANG
        {"", "", "en_US.UTF-8", true},
        {"", "de_DE.utf8", "C", true},  // LC_CTYPE before LANG, either spelling
        {"C.UTF-8", "C", "C", true},
        {"", "en_GB.ISO-8859-1", "en_GB.UTF-8", false},
    };
    for (const auto& c : cases) {
        // The std::string comes first so that + joins text; two const char pointers cannot be
        // added.
        SCOPED_TRACE(std::string(c.lc_all) + "|" + c.lc_ctype + "|" + c.lang);
        EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
        TerminalFacts facts;
        // Set from the table, not from locale_is_utf8's result, so an error there does not also
        // show up as a wrong choice.
        facts.utf8 = c.utf8;
        EXPECT_EQ(choose_output(TerminalHostOptions{}, facts).ascii_symbols, !c.utf8);
    }
}

}  // namespace
}  // namespace intro
