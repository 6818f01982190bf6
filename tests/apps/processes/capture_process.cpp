// SPDX-License-Identifier: MIT
#include "tests/apps/processes/capture_process.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "hosts/os/program_search.h"
#include "hosts/os/system_info.h"

namespace intro::test {

// Gives process tests a temporary directory that lives as long as its object, a sorted directory
// listing and a program lookup on PATH. An empty path marks a directory that could not be made,
// and the destructor then removes nothing.
ScratchDirectory::ScratchDirectory() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temp_path("capture-" + std::to_string(attempt));
        std::error_code error;
        // False for a directory that already exists too, so with capture-0 taken the loop tries
        // capture-1 instead of sharing it.
        if (std::filesystem::create_directory(std::filesystem::u8path(candidate), error)) {
            path = candidate;
            return;
        }
    }
}

ScratchDirectory::~ScratchDirectory() {
    if (!path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::u8path(path), error);
    }
}

std::vector<std::string> directory_names(const std::string& path) {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(path), error))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string program_on_path(const std::string& name) {
    return find_program(name, environment_variable("PATH"));
}

}  // namespace intro::test
