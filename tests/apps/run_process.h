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

// `environment` entries "NAME=value" replace the whole environment when `clear_env` is set,
// otherwise they are added to it.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment = {}, bool clear_env = false);

std::string read_file(const std::string& path);
std::string temp_path(const std::string& name);

}  // namespace intro::test
