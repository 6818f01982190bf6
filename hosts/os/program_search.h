// SPDX-License-Identifier: MIT
// Finding a program as the shell would, in the directories of PATH.
#pragma once

#include <optional>
#include <string>

namespace intro {

// What separates the directories in PATH: ':' on POSIX, ';' on Windows.
extern const char path_list_separator;

// The first program `program` in the directories of `search_path` (as in PATH); empty when
// there is none or search_path is nothing. POSIX: a regular file with execute permission,
// an empty entry meaning the current directory. Windows: `program` with ".exe" added when
// it has no extension of its own, a regular file.
std::string find_program(const std::string& program, const std::optional<std::string>& search_path);

// What to tell the user who lacks `program`: on Debian, the package to install; on Windows,
// to install it and put it on PATH.
std::string how_to_install(const std::string& program, const std::string& debian_package);

}  // namespace intro
