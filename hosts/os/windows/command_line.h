// SPDX-License-Identifier: MIT
// A Windows command line is one string that each program splits again itself. This appends
// one argument as the C run-time's parser (and CommandLineToArgvW) reads it back: quoted
// when it is empty or holds blanks or quotes; a quote escaped with a backslash, and the
// backslashes before a quote or the closing quote doubled.
#pragma once

#include <string>

namespace intro {

void append_command_line_argument(std::wstring& line, const std::wstring& argument);

}  // namespace intro
