// SPDX-License-Identifier: MIT
#include "hosts/terminal/terminal_without_waiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace intro {

// Opens the terminal a second time by name, because O_NONBLOCK belongs to the open file
// description and a duplicate would share it; the writer then sends until a write fails.
int open_terminal_without_waiting(int fd) {
    char name[256];
    if (isatty(fd) != 1 || ttyname_r(fd, name, sizeof name) != 0)
        return -1;
    const int own = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0)
        return -1;
    if (!on_same_terminal(fd, own)) {
        close(own);
        return -1;
    }
    return own;
}

bool write_without_waiting(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A full terminal gives EAGAIN and ends here too; bytes from earlier rounds stay sent.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool on_same_terminal(int a, int b) {
    // st_rdev is compared below: the device itself, whichever node it was opened through.
    struct stat first {};
    struct stat second {};
    return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

}  // namespace intro
