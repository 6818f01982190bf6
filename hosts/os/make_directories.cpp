// SPDX-License-Identifier: MIT
// `mkdir -p` over the system's own create_directory, the same on every system: what counts
// as a separator is the system's (file_name_start).
#include <cerrno>
#include <string>

#include "hosts/os/file_system.h"

namespace intro {

namespace {

bool ends_in_separator(const std::string& path) {
    return !path.empty() && file_name_start(path) == path.size();
}

// The path up to its last name, without the separators before that name unless they are a
// root: "a" for "a/b" and "a/b/", "/" for "/a", "C:\\" for "C:\\a", "C:" for "C:a"; empty
// when there is none to make ("a", "/", ""). Windows takes "file\\" for no file at all, so
// a parent is never looked at with a separator at its end.
std::string parent_of(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && ends_in_separator(path.substr(0, end)))
        --end;  // the separators after the last name
    if (end == 0)
        return {};
    std::string parent = path.substr(0, file_name_start(path.substr(0, end)));
    // A drive's root ("C:\\") keeps its separator: without it, it is the drive's current
    // folder. On POSIX such a path ("a:/") names the same folder with or without it.
    while (parent.size() > 1 && ends_in_separator(parent) && parent[parent.size() - 2] != ':')
        parent.pop_back();
    return parent;
}

}  // namespace

int make_directories(const std::string& path) {
    const int status = directory_status(path);
    if (status != ENOENT)
        return status;  // a directory already (0), something else, or out of reach
    // Each parent is shorter than its child: the recursion ends at the first one that is
    // there, or at the start of the path.
    if (const std::string parent = parent_of(path); !parent.empty()) {
        if (const int error = make_directories(parent); error != 0)
            return error;
    }
    const int error = create_directory(path);
    // Made at the same moment by another run: a directory all the same.
    return error == EEXIST ? directory_status(path) : error;
}

}  // namespace intro
