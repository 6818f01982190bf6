// SPDX-License-Identifier: MIT
#include "hosts/os/standard_descriptors.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace intro {

ClosedDescriptors keep_standard_descriptors_open() {
    ClosedDescriptors closed;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        (fd == 0 ? closed.input : fd == 1 ? closed.output : closed.error) = true;
        // The lowest free number is taken, and the ones below are open: it is fd itself.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return closed;
}

void report_broken_pipes_as_errors() {
    signal(SIGPIPE, SIG_IGN);
}

void leave_a_console_of_its_own() {}

}  // namespace intro
