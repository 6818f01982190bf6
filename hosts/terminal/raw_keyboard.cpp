// SPDX-License-Identifier: MIT
#include "hosts/terminal/raw_keyboard.h"

#include <unistd.h>

namespace intro {

bool RawKeyboard::take(int fd) {
    restore();
    if (isatty(fd) != 1 || tcgetattr(fd, &saved_) != 0)
        return false;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0)
        return false;
    fd_ = fd;
    return true;
}

void RawKeyboard::restore() {
    if (fd_ < 0)
        return;
    // TCSAFLUSH: keys typed into the scene do not spill into the shell afterwards.
    tcsetattr(fd_, TCSAFLUSH, &saved_);
    fd_ = -1;
}

}  // namespace intro
