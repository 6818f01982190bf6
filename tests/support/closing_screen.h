// SPDX-License-Identifier: MIT
// What the closing screen must show, as plain lines: the tests' expectation, written out.
#pragma once

#include <string>
#include <vector>

namespace intro::test {

inline const std::vector<std::string> closing_lines = {
    "Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?",
    "soldiers of the temple: Zindle, vorn and Krumbe",
    "",
    "Disco DUCK and DIE!",
};

// The lines as a redirected standard output carries them.
inline const std::string closing_screen_text =
    "Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?\n"
    "soldiers of the temple: Zindle, vorn and Krumbe\n"
    "\n"
    "Disco DUCK and DIE!\n";

}  // namespace intro::test
