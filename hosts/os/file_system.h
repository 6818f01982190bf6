// SPDX-License-Identifier: MIT
// Files named by UTF-8 paths, on every system (Windows: through its wide-character calls, so
// a path with letters outside ASCII works). Failures are errno codes, as from the C library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace intro {

// std::fopen with a path in UTF-8; the file is not inherited by child processes.
std::FILE* open_file(const std::string& path, const char* mode);

// Creates `path` empty, failing with EEXIST when something is there already: 0 or errno.
// `private_file`: readable and writable by its owner only (POSIX), for a file that takes on
// another's permissions later; otherwise it gets what a plain create gives (the umask).
int create_file_exclusively(const std::string& path, bool private_file = false);

// Gives `from` the name `to` in one step, replacing a file of that name: 0 or errno.
int replace_file(const std::string& from, const std::string& to);

// Removes a file: 0 or errno.
int remove_file(const std::string& path);

// Whether `path` exists and is something other than a regular file: a device (/dev/null,
// NUL, CON), a pipe or a directory.
bool is_special_file(const std::string& path);

// What a name for an output finally names, decided on the name itself and on what its
// symbolic links lead to (see safe_publish.h).
struct OutputTarget {
    enum class Kind {
        absent,   // nothing there yet: a new file
        regular,  // a regular file, to be replaced
        special,  // anything else: written in place
    };
    Kind kind = Kind::absent;
    std::string path;  // the name, or the last target of its symbolic links
    // For a regular file:
    bool read_only = false;    // this process may not write it, or nobody may
    bool hard_linked = false;  // it has other names
    unsigned mode = 0;         // its permission bits (POSIX)
    long long owner = -1;      // its owner and group (POSIX; -1 elsewhere)
    long long group = -1;
};

// Fills `target` for the name `path`: 0 or errno (ELOOP for a loop of links).
int find_output_target(const std::string& path, OutputTarget& target);

// Gives the file at `path` the permissions of the regular file `of` (and its owner and group
// where this process may): 0 or errno. Windows keeps a new file's own attributes.
int take_on_attributes(const std::string& path, const OutputTarget& of);

// Whether two names name the same file: the same file where both exist (links followed),
// otherwise the same name in the same directory once their links are followed.
bool names_same_file(const std::string& a, const std::string& b);

// Whether `path` names the file open on descriptor `fd`: /dev/stdout for 1, or the file
// standard output was redirected to.
bool names_open_file(const std::string& path, int fd);

// 0 when `path` is a directory, ENOTDIR when it is something else, or why it cannot be
// looked at (ENOENT, EACCES).
int directory_status(const std::string& path);

// Makes one directory, its parent being there: 0 or errno (EEXIST when something of that
// name is there already).
int create_directory(const std::string& path);

// Makes `path` a directory with its missing parents, as `mkdir -p` does: 0 when it is one
// afterwards (made now or before), ENOTDIR when it or a parent is something else, or why a
// directory cannot be made.
int make_directories(const std::string& path);

// Where the last part of `path` (the file's own name) starts: after the last separator
// ('/'; on Windows also '\\' and a drive's ':').
std::size_t file_name_start(const std::string& path);

// This process's number, for names no other run takes.
int process_id();

}  // namespace intro
