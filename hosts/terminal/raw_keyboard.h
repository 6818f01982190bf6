// SPDX-License-Identifier: MIT
// The terminal's keyboard taken raw for the scene and given back as it was: no echo, no
// line editing, no signal keys (Ctrl-C arrives as a byte, and the host ends the scene as
// ESC does, rather than the process dying with the terminal left raw), reads that return at
// once. Output processing stays as it was.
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
    bool is_raw() const { return fd_ >= 0; }
    // The settings to give back, while raw.
    const termios* saved() const { return fd_ >= 0 ? &saved_ : nullptr; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    termios saved_{};
};

}  // namespace intro
