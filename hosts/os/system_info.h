// SPDX-License-Identifier: MIT
// What the program asks of the system around it: its arguments, its environment, its CPUs
// and the local time.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace intro {

// The command line's arguments after the program's name, in UTF-8 (Windows: read again from
// the wide command line, since argv holds them in the ANSI code page).
std::vector<std::string> program_arguments(int argc, char** argv);

// An environment variable in UTF-8, or nothing when it is not set.
std::optional<std::string> environment_variable(const char* name);

// The CPUs this process may run on (at least 1).
int usable_cpu_count();

// `when` as the local time of day and date.
std::tm local_time(std::time_t when);

}  // namespace intro
