// SPDX-License-Identifier: MIT
// Standard error pointed at the null device for as long as this lives: the libraries behind
// SDL print their failures to find a sound card or a Wayland compositor straight to it, and
// they are no news to the user, who gets a silent intro or none of it.
#pragma once

namespace intro {

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;  // a copy of the descriptor standard error had
};

}  // namespace intro
