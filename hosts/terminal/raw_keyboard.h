// SPDX-License-Identifier: MIT
// The terminal's keyboard taken raw for the scene and given back as it was: no echo, no
// line editing, no signal keys (Ctrl-C arrives as a byte, and the host ends the scene as
// ESC does, rather than the process dying with the terminal left raw), reads that return at
// once, and no output processing (the scene's bytes reach the terminal as written; the
// newlines of the closing screen are written after the settings are given back).
//
// Whatever else changes the settings while the scene runs (`stty sane` on the same
// terminal, a shell that puts its own back) is seen by keep_raw(), which sets them raw
// again: a keyboard in line mode would hold every key until Enter.
#pragma once

#include <termios.h>

namespace intro {

class RawKeyboard {
  public:
    RawKeyboard() = default;
    ~RawKeyboard() { restore(); }
    RawKeyboard(const RawKeyboard&) = delete;
    RawKeyboard& operator=(const RawKeyboard&) = delete;

    // False when `fd` is no terminal (nothing is changed then).
    bool take(int fd);
    // Gives the settings back (once; later calls do nothing).
    void restore();
    // Gives the settings back for a while (the process stops): is_raw() is false until
    // resume(), which takes the settings as they are then as the ones to give back, and
    // sets raw again. Both do nothing unless the keyboard was taken.
    void suspend();
    bool resume();
    // Sets raw again when the settings were changed from outside; true when it had to.
    bool keep_raw();

    bool is_raw() const { return fd_ >= 0 && !suspended_; }
    // The settings to give back, while taken.
    const termios* saved() const { return fd_ >= 0 ? &saved_ : nullptr; }
    int fd() const { return fd_; }

  private:
    bool set_raw();

    int fd_ = -1;
    bool suspended_ = false;
    termios saved_{};
    termios raw_{};
};

}  // namespace intro
