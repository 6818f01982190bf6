// SPDX-License-Identifier: MIT
#include "hosts/os/terminal_key_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>

#include "hosts/os/is_terminal.h"

namespace intro {

bool terminal_is_interactive() {
    return is_terminal(STDIN_FILENO) && is_terminal(STDOUT_FILENO);
}

void wait_for_terminal_key() {
    // The pause keeps a key that was held when the error struck from answering the prompt.
    const timespec pause{0, 500'000'000};
    nanosleep(&pause, nullptr);
    tcflush(STDIN_FILENO, TCIFLUSH);

    termios saved{};
    const bool have_settings = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have_settings) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    // poll, not a read: a read restarts after a handled signal (SA_RESTART), a poll does
    // not, so SIGINT, SIGTERM or SIGHUP end the wait as a key does.
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, -1) == 1 && (ready.revents & POLLIN) != 0) {
        char key = 0;
        [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
    }
    if (have_settings)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace intro
