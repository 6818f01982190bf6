// SPDX-License-Identifier: MIT
// A manual page (man(7) markup) made from a program's --help text, so that the page and
// --help come from the same option table and never disagree.
//
// The help text is read as the programs write it:
//   usage: NAME [options]
//   description lines, up to a blank line
//   blocks apart by blank lines, each an optional heading ending in ':' and entries
//   "  LABEL  text" (text at the column the entries share, its further lines under it),
//   or lines of prose.
// Blocks of options (labels starting with '-') go under OPTIONS, each heading a
// subsection; a block of other entries (such as keys) is a section of its own, named by
// its heading; prose after the options goes under NOTES.
#pragma once

#include <string>
#include <string_view>

namespace intro {

struct ManPageInfo {
    std::string_view name;      // the program, "intro"
    std::string_view section;   // "6", "1"
    std::string_view summary;   // the NAME line's text after the dash
    std::string_view version;   // "grumflax-intro 1.0"
    std::string_view see_also;  // "intro-capture(1)"; empty: none
};

std::string man_page_from_help(const ManPageInfo& info, std::string_view help);

}  // namespace intro
