// SPDX-License-Identifier: MIT
#include "tests/apps/processes/run_process.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/os/file_system.h"

namespace intro::test {

std::string read_file(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string temp_path(const std::string& name) {
    // TMPDIR or /tmp on POSIX, the user's temporary folder on Windows.
    return (std::filesystem::temp_directory_path() /
            ("intro-test-" + std::to_string(process_id()) + "-" + name))
        .generic_string();
}

}  // namespace intro::test
