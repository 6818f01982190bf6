// Standard error pointed at /dev/null for as long as this lives: the libraries behind SDL
// print their failures to find a sound card or a Wayland compositor straight to it, and
// they are no news to the user, who gets a silent intro or none of it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace intro {

class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace intro
