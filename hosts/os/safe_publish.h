// SPDX-License-Identifier: MIT
// Publishing a file safely: the bytes appear at the output's name whole or not at all, and
// what the user put at that name is kept. Every program that writes a file the user named
// (the capture's outputs, the settings file) writes it through SafePublish.
//
// What the output's name is decides how, on the name itself and on what its symbolic links
// finally name:
//  - Nothing there, or a regular file: the bytes go to a temporary file beside the file and
//    are renamed onto it when all were written, so a reader never sees half a file and a
//    failed run leaves the old one.
//  - A symbolic link: it stays a link. Its final target is the file replaced, as above (the
//    temporary file beside the target, renamed onto the target).
//  - Anything else (a device, a pipe, a terminal, a directory, /dev/stdout and
//    /proc/self/fd/N, which name a descriptor of this process): written in place, opened as it
//    is and never renamed over.
//  - The replaced file keeps its permissions, and its owner and group where the system lets
//    this process give them.
//  - A file that has other hard links keeps them: the bytes are written whole to the
//    temporary file first and then copied into the file itself. That copy is not atomic (a
//    crash in it leaves the file cut short), but every name of the file gets the new bytes,
//    as the user who linked them meant; renaming would silently leave the other names on the
//    old bytes.
//  - A regular file that may not be written is refused (begin answers read_only_file) and
//    left as it is: one this process has no write permission for, or one with no write
//    permission for anybody (`chmod a-w`), which holds for an administrator too.
#pragma once

#include <string>
#include <string_view>

#include "hosts/os/file_system.h"

namespace intro {

// begin()'s answer for a file that is there and read-only. Not an errno code.
inline constexpr int read_only_file = -1;

// One line for an answer of begin() or commit(): the system's text of an errno code, or
// "read-only file, left as it is". SafePublish::error_text says more where it knows more.
std::string publish_error_text(int code);

// One line for create_temp_beside's answer `code` on `path`: what failed is writing a new
// file in the folder, and the line names that folder ("cannot write a new file in its folder
// /x: Permission denied"), not the file, which may well be writable itself.
std::string temp_beside_error_text(const std::string& path, int code);

class SafePublish {
  public:
    SafePublish() = default;
    // A publication not committed is abandoned.
    ~SafePublish() { abandon(); }
    SafePublish(const SafePublish&) = delete;
    SafePublish& operator=(const SafePublish&) = delete;

    // Decides how `path` is written and creates its temporary file ("<dir>.<name>.<pid>
    // <suffix>" beside the target) where it needs one: 0, an errno code, or read_only_file.
    int begin(const std::string& path, const std::string& suffix = ".part");
    // Where the bytes are to be written: the temporary file, or the path itself in place.
    const std::string& write_path() const { return in_place() ? path_ : temp_path_; }
    bool in_place() const { return temp_path_.empty(); }
    // What the name finally names: the path, or the last target of its symbolic links.
    const OutputTarget& target() const { return target_; }
    // Gives the written bytes the output's name (nothing to do in place): 0 or an errno code.
    // Afterwards nothing is left to abandon.
    int commit();
    // Removes the temporary file; the output's name is never touched.
    void abandon();
    // One line for an answer of begin() or commit(), or an errno code of writing: the folder's
    // failure when the temporary file beside a file that is there could not be made in it,
    // otherwise publish_error_text's.
    std::string error_text(int code) const;

  private:
    std::string path_;
    std::string temp_path_;  // empty when written in place (or nothing begun)
    OutputTarget target_;
    // begin() could not make the temporary file beside a regular file: the folder is what
    // failed. (For a new file, the system's own line on its name says it rightly.)
    bool folder_failed_ = false;
};

// A new empty file "<dir>.<name>.<pid>[-n]<suffix>" beside `path`, a name no other run takes,
// its name put in `created`: 0 or errno. `private_file` as for create_file_exclusively.
int create_temp_beside(const std::string& path, const std::string& suffix, bool private_file,
                       std::string& created);

// All of `contents` published at `path` through SafePublish: 0, an errno code or
// read_only_file; where `why` is given, the failure's line (SafePublish::error_text) in it.
int publish_file(const std::string& path, std::string_view contents, std::string* why = nullptr);

}  // namespace intro
