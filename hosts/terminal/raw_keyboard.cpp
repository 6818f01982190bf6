// SPDX-License-Identifier: MIT
#include "hosts/terminal/raw_keyboard.h"

#include <unistd.h>

#include "hosts/terminal/job_control.h"

namespace intro {

namespace {

constexpr tcflag_t raw_off_local = ECHO | ICANON | ISIG | IEXTEN;
constexpr tcflag_t raw_off_input = IXON | ICRNL | INLCR | IGNCR | ISTRIP;
// Output processing (newline to CR LF and the like): the scene writes escape sequences and
// characters only, never a newline, and without it the kernel hands the megabytes a second
// of pictures on as they are instead of looking at every byte.
constexpr tcflag_t raw_off_output = OPOST;

termios raw_from(const termios& settings) {
    termios raw = settings;
    raw.c_lflag &= static_cast<tcflag_t>(~raw_off_local);
    raw.c_iflag &= static_cast<tcflag_t>(~raw_off_input);
    raw.c_oflag &= static_cast<tcflag_t>(~raw_off_output);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace

bool RawKeyboard::take(int fd) {
    restore();
    if (isatty(fd) != 1 || tcgetattr(fd, &saved_) != 0)
        return false;
    fd_ = fd;
    if (!set_raw()) {
        fd_ = -1;
        return false;
    }
    return true;
}

bool RawKeyboard::set_raw() {
    raw_ = raw_from(saved_);
    suspended_ = false;
    return tcsetattr(fd_, TCSANOW, &raw_) == 0;
}

void RawKeyboard::restore() {
    if (fd_ < 0)
        return;
    // Suspended, the settings were given back already, and the shell may have set its own
    // since; in the background they are the shell's (and setting them would stop the
    // process for tty output). TCSAFLUSH: keys typed into the scene do not spill into the
    // shell afterwards.
    if (!suspended_ && in_foreground(fd_))
        tcsetattr(fd_, TCSAFLUSH, &saved_);
    fd_ = -1;
    suspended_ = false;
}

void RawKeyboard::suspend() {
    if (fd_ < 0 || suspended_)
        return;
    // In the background (continued after a SIGSTOP, which no handler sees) the terminal is
    // the shell's, with the shell's settings: touching them would stop the process for tty
    // output.
    if (in_foreground(fd_))
        tcsetattr(fd_, TCSAFLUSH, &saved_);
    suspended_ = true;
}

bool RawKeyboard::resume() {
    if (fd_ < 0)
        return false;
    // After a stop, what the shell has now is what the user wants back at the end (they may
    // have run stty meanwhile); a process stopped without being asked kept the first ones.
    termios now{};
    if (suspended_ && tcgetattr(fd_, &now) == 0)
        saved_ = now;
    return set_raw();
}

bool RawKeyboard::keep_raw() {
    if (!is_raw())
        return false;
    termios now{};
    if (tcgetattr(fd_, &now) != 0)
        return false;
    const bool still_raw =
        (now.c_lflag & raw_off_local) == 0 && (now.c_iflag & raw_off_input) == 0 &&
        (now.c_oflag & raw_off_output) == 0 && now.c_cc[VMIN] == 0 && now.c_cc[VTIME] == 0;
    if (still_raw)
        return false;
    tcsetattr(fd_, TCSANOW, &raw_);
    return true;
}

}  // namespace intro
