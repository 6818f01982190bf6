// SPDX-License-Identifier: MIT
#include "hosts/os/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// Spawns a program and feeds it through a pipe whose write end stays in input_. A successful start
// sets input_, pid_ and running_; wait closes the pipe, reaps the child and resets them. Both kill
// and the destructor end in that same wait.
extern char** environ;

namespace intro {

ChildProcess::~ChildProcess() {
    kill();
}

int ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                        std::FILE* error_log) {
    int fds[2];
    // Close-on-exec keeps the child from holding its own pipe's write end, which would hide the
    // end of input from it; the copy made on descriptor 0 stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return errno;

    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged until the spawn returns.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (error_log != nullptr)
        posix_spawn_file_actions_adddup2(&actions, fileno(error_log), 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec unless it is reset here.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return spawned;
    }
    input_ = fds[1];
    pid_ = pid;
    running_ = true;
    return 0;
}

int ChildProcess::write(const void* data, std::size_t bytes) {
    const auto* next = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        if (input_ < 0)
            return EPIPE;
        const ssize_t n = ::write(input_, next, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write may take only part: of 10 bytes with 4 taken, next moves on by 4 and 6 remain.
        next += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return 0;
}

ChildExit ChildProcess::wait() {
    // Closed before waiting, since a child that reads to the end of its input would otherwise
    // never finish.
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    // A repeated wait returns the default result and never touches a pid already reaped.
    if (!running_)
        return {};
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    running_ = false;
    pid_ = -1;
    // An exit with 3 gives {true, 3}; an end by SIGKILL gives {false, 9}.
    if (WIFEXITED(status))
        return ChildExit{true, WEXITSTATUS(status)};
    return ChildExit{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

void ChildProcess::kill() {
    if (running_)
        ::kill(pid_, SIGKILL);
    wait();
}

std::FILE* open_temporary_log() {
    std::FILE* log = std::tmpfile();
    if (log != nullptr)
        fcntl(fileno(log), F_SETFD, FD_CLOEXEC);
    return log;
}

}  // namespace intro
