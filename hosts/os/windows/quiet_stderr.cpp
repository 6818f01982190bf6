// SPDX-License-Identifier: MIT
#include "hosts/os/quiet_stderr.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace intro {

// Sends descriptor 2 to NUL while the object lives, flushing stderr before each switch so that
// buffered text goes where it was meant to.
QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = _dup(2);
    const int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (saved_ >= 0 && null >= 0)
        _dup2(null, 2);
    if (null >= 0)
        _close(null);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        _dup2(saved_, 2);
        _close(saved_);
    }
}

}  // namespace intro
