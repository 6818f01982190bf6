// SPDX-License-Identifier: MIT
// intro-capture as a child process with the conditions the capture tests need: a PATH of
// their choosing, a limit on the size of the files it writes (a disk that fills up), and
// standard error on a terminal.
#pragma once

#include <string>
#include <vector>

#include "tests/apps/processes/run_process.h"

namespace intro::test {

struct CaptureConditions {
    std::string path_env{};     // PATH for the child; empty: this process's
    long file_size_limit = -1;  // bytes a file may grow to; writes past it fail (EFBIG)
    bool stderr_on_terminal = false;
    // When set: as soon as this file exists, the child gets `signal` (as from Ctrl-C).
    std::string signal_when_exists{};
    int signal = 0;
};

// Only conditions this system can make are to be asked for (the others need POSIX: Windows
// has no per-process file size limit, a console that a test could read back is not to be had
// under wine, and wine passes no console event from one program to another; there Ctrl-C
// comes from outside, as the desktop smoke test sends it).
ProcessResult run_capture(const std::vector<std::string>& args,
                          const CaptureConditions& conditions = {});
bool can_limit_file_size();
bool can_put_stderr_on_terminal();
bool can_signal_a_child();

// The program on PATH, or empty.
std::string program_on_path(const std::string& name);

// The names in a directory, sorted.
std::vector<std::string> directory_names(const std::string& path);

// A fresh directory under TMPDIR, removed with everything in it by the destructor.
struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const { return directory_names(path); }

    std::string path;
};

}  // namespace intro::test
