// SPDX-License-Identifier: MIT
// A program run as a child process (no shell), with a pipe to its standard input, its
// standard output on the null device and its standard error into a file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace intro {

struct ChildExit {
    bool exited = false;  // ended by itself, with `code`
    int code = 0;         // exit code, or the signal number that ended it (POSIX)
};

class ChildProcess {
  public:
    ChildProcess() = default;
    // A child still running is killed and waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a path) with `arguments` (after the program's name), each reaching
    // it exactly as given. Its standard error goes to `error_log`. The child gets the
    // system's default for a closed pipe whatever this process chose. 0 or an errno code.
    int start(const std::string& program, const std::vector<std::string>& arguments,
              std::FILE* error_log);

    // Writes all of `data` to the child's standard input: 0 or an errno code (EPIPE when
    // the child has gone; on POSIX once report_broken_pipes_as_errors is in force, as
    // SIGPIPE would end the process otherwise).
    int write(const void* data, std::size_t bytes);

    // Closes its standard input and waits for it to end.
    ChildExit wait();

    // Ends it at once (SIGKILL, TerminateProcess) and waits for it.
    void kill();

    bool running() const { return running_; }

  private:
    bool running_ = false;
    int input_ = -1;                // POSIX: the pipe's write end
    int pid_ = -1;                  // POSIX
    void* process_ = nullptr;       // Windows: the process handle
    void* input_handle_ = nullptr;  // Windows: the pipe's write end
};

// A temporary file for a child's messages, read back with rewind and fread and removed when
// closed; nullptr and errno when none can be made.
std::FILE* open_temporary_log();

}  // namespace intro
