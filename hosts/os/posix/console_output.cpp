// SPDX-License-Identifier: MIT
#include "hosts/os/console_output.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/os/is_terminal.h"
#include "hosts/os/terminal_console.h"

namespace intro {

// A closed pipe must not end the process: SIGPIPE is blocked in this thread for the write,
// and one that the write raised is taken off again before the mask is restored.
void write_all_quietly(int fd, std::string_view data) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

    bool broken_pipe = false;
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            broken_pipe = errno == EPIPE;
            break;
        }
        if (written == 0)
            break;
        data.remove_prefix(static_cast<std::size_t>(written));
    }

    if (broken_pipe && !was_pending) {
        const timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

StandardOutputKind standard_output_kind() {
    const bool terminal = is_terminal(STDOUT_FILENO);
    return StandardOutputKind{terminal, terminal};
}

void restore_terminal_attributes(int fd) {
    // Only isatty (or node's tty module) and write, and errno kept: safe from a signal handler.
    const int saved_errno = errno;
    if (!is_terminal(fd)) {
        errno = saved_errno;
        return;
    }
    const char* data = reset_attributes.data();
    std::size_t left = reset_attributes.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    errno = saved_errno;
}

}  // namespace intro
