// SPDX-License-Identifier: MIT
// Runs a program as a child process (no shell) and collects its output and exit code.
#pragma once

#include <string>
#include <vector>

namespace intro::test {

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Where the child's standard output goes: collected into ProcessResult::out, closed
// (`>&-`), or a pipe whose reader has gone before the child writes (`| head -c 0`).
enum class StandardOutput { captured, closed, broken_pipe };

// `environment` entries "NAME=value" replace the whole environment when `clear_env` is set,
// otherwise they are added to it.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment = {}, bool clear_env = false,
                          StandardOutput output = StandardOutput::captured);

std::string read_file(const std::string& path);
std::string temp_path(const std::string& name);

}  // namespace intro::test
