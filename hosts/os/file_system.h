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
int create_file_exclusively(const std::string& path);

// Gives `from` the name `to` in one step, replacing a file of that name: 0 or errno.
int replace_file(const std::string& from, const std::string& to);

// Removes a file: 0 or errno.
int remove_file(const std::string& path);

// Whether `path` exists and is something other than a regular file: a device (/dev/null,
// NUL, CON), a pipe or a directory.
bool is_special_file(const std::string& path);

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
