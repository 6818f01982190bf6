// SPDX-License-Identifier: MIT
#include "hosts/os/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

namespace intro {

// Looks a program up by trying the listed directories in order, the first regular file this
// process may execute winning, and words the advice for installing a missing one.
const char path_list_separator = ':';

std::string find_program(const std::string& program,
                         const std::optional<std::string>& search_path) {
    if (!search_path)
        return {};
    const std::string& dirs = *search_path;
    std::size_t begin = 0;
    // With <= a trailing separator still yields its empty entry: for "/bin:" begin becomes 5, the
    // size, so "." is tried last.
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(path_list_separator, begin);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry is the current directory.
        const std::string dir = end == begin ? "." : dirs.substr(begin, end - begin);
        const std::string candidate = dir + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        begin = end + 1;
    }
    return {};
}

std::string how_to_install(const std::string&, const std::string& debian_package) {
    return "install the Debian package \"" + debian_package + "\" (apt-get install " +
           debian_package + ")";
}

}  // namespace intro
